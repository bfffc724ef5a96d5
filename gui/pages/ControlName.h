#pragma once

#include <QCoreApplication>
#include <QLatin1String>
#include <QLineEdit>
#include <QString>
#include <QToolButton>

// A control under its name: the objectName that the code, the skins and
// the tests find it by. A control with a caption is read by screen readers
// by that caption, which stays current as its text changes; one without a
// caption gets a short Russian name that says what it is.
template <typename T> T* Named(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

// The clear button a field shows (its only button), named for screen
// readers.
inline void NameClearButton(QLineEdit* Edit) {
    for (QToolButton* Button : Edit->findChildren<QToolButton*>())
        Button->setAccessibleName(QCoreApplication::translate("ControlName", "Очистить"));
}

template <typename T> T* Named(T* Widget, const char* Name, const QString& Spoken) {
    Widget->setObjectName(QLatin1String(Name));
    Widget->setAccessibleName(Spoken);
    return Widget;
}
