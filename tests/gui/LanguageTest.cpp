// The window in English: chosen on the Config tab, kept in the settings,
// every text of the window and Qt's own in English from the next start;
// Russian as written by default and after going back.
#include "core/platform/FileLayer.h"
#include "gui/window/ErrorWording.h"
#include "gui/window/MainWindow.h"
#include "gui/window/QtTranslations.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Chooses a language in the box as a user does: the box focused, the
// arrow keys.
void Choose(TGuiDriver& Gui, int Key) {
    Gui.ShowTab("Config");
    auto* Box = Control<QComboBox>(Gui.Form(), "LanguageList");
    QTest::mouseClick(Box, Qt::LeftButton); // opens its list
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(Key));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

struct TShown {
    QString OpenArc, NewArc, Recent, Status, QtCancel, Yes, Reason;
};

TShown Shown(TGuiDriver& Gui) {
    TForm1& F = Gui.Form();
    Gui.ShowTab("Config");
    return {Control<QPushButton>(F, "OpenArcBtn")->text(),
            Control<QToolButton>(F, "NewArcBtn")->text(),
            Control<QListView>(F, "RecentList")->accessibleName(),
            F.statusBar()->currentMessage(),
            QCoreApplication::translate("QPlatformTheme", "Cancel"),
            QCoreApplication::translate("ErrorDisplay", "Да"),
            WindowMessage(TFileError(TFileAction::Open, "x.bsa",
                                     TReason{TFailure::NotFound, "No such file"}))};
}

} // namespace

TEST(Language, EnglishIsChosenKeptAndUndone) {
    TScratch Dir;
    ForceFolder(Dir.Path("prog"));
    const TShown Russian{"Открыть архив…",
                         "Новый архив",
                         "Недавние архивы",
                         "",
                         "Отмена",
                         "Да",
                         "Не удалось открыть «x.bsa»: файл не найден"};
    const TShown English{"Open archive…",
                         "New archive",
                         "Recent archives",
                         "",
                         "Cancel",
                         "Yes",
                         "Cannot open \"x.bsa\": file not found"};
    auto Same = [](const TShown& A, const TShown& B) {
        EXPECT_EQ(A.OpenArc, B.OpenArc);
        EXPECT_EQ(A.NewArc, B.NewArc);
        EXPECT_EQ(A.Recent, B.Recent);
        EXPECT_EQ(A.QtCancel, B.QtCancel);
        EXPECT_EQ(A.Yes, B.Yes);
        EXPECT_EQ(A.Reason, B.Reason);
    };
    {
        TGuiDriver Gui(Dir.Path("prog"));
        EXPECT_EQ(Control<QComboBox>(Gui.Form(), "LanguageList")->currentText(), "Русский");
        Same(Shown(Gui), Russian);
        Choose(Gui, Qt::Key_Down);
        EXPECT_EQ(Control<QComboBox>(Gui.Form(), "LanguageList")->currentText(), "English");
        // Nothing changes under the user's hands: the next start is English.
        EXPECT_EQ(Gui.Form().statusBar()->currentMessage(),
                  "Язык сменится при следующем запуске программы / The language will change "
                  "the next time Arcwright starts");
        Same(Shown(Gui), Russian);
    }
    EXPECT_NE(Dir.Read("prog/Config.ini").indexOf("Language=en"), -1);
    {
        TGuiDriver Gui(Dir.Path("prog"));
        EXPECT_EQ(Control<QComboBox>(Gui.Form(), "LanguageList")->currentText(), "English");
        Same(Shown(Gui), English);
        // The bilingual label and the texts that were English stay as they are.
        EXPECT_EQ(Control<QLabel>(Gui.Form(), "LanguageLabel")->text(), "Язык / Language:");
        EXPECT_EQ(Control<QLabel>(Gui.Form(), "LabDim")->text(), "Dimension: ");
        Choose(Gui, Qt::Key_Up);
    }
    TGuiDriver Gui(Dir.Path("prog"));
    Same(Shown(Gui), Russian);
}
