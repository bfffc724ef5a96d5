// The widget tests run offscreen, inside the program's own application
// object (its error display included).
#include "gui/window/ErrorDisplay.h"
#include "gui/window/QtTranslations.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(argc, argv);
    ApplyLanguage(TLanguage::Russian); // the window's own language, Qt's texts in it too
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
