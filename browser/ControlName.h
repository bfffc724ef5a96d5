#pragma once

#include <QLatin1String>

// A control under its name: the objectName that the code and the tests find
// it by, and the accessible name that screen readers announce for controls
// without a caption of their own.
template <typename T> T* Named(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    Widget->setAccessibleName(QLatin1String(Name));
    return Widget;
}
