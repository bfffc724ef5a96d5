// Ctrl+F's field walked by keys: Up and Down move the highlight through
// the results while the field keeps the focus, and Enter opens the
// highlighted result, the first when none is.
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/SearchDialog.h"
#include "gui/pages/FramePage.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Every picture is a DXT1 test pattern of the given size, so after opening a result the LabDim
// label's size tells which of the same-named files was shown.
QByteArray Dds(int Width, int Height) {
    return MakeDDS(TestPattern(Width, Height), {TPixelFormat::DXT1, 1, false, false});
}

// Three results for "cuirass", each a picture of its own size.
struct TSearchWindow {
    TScratch Dir;
    std::unique_ptr<TGuiDriver> Gui;
    TSearchDialog* Search = nullptr;
    TSearchWindow() {
        ForceFolder(Dir.Path("prog"));
        // Three textures share the name cuirass.dds in different folders and a mesh shares the
        // stem, so typing cuirass.dds gives three results while cuir also finds the mesh, four in
        // all.
        const QString Archive =
            Dir.Put("data/a.bsa", BuildArchive({{"meshes\\cuirass.nif", "n"},
                                                {"textures\\a\\cuirass.dds", Dds(16, 4)},
                                                {"textures\\b\\cuirass.dds", Dds(8, 8)},
                                                {"textures\\c\\cuirass.dds", Dds(4, 16)},
                                                {"textures\\c\\helm.dds", Dds(4, 4)}}));
        Gui = std::make_unique<TGuiDriver>(Dir.Path("prog"), QStringList{Archive});
        // A constructor cannot use gtest's ASSERT macros, which need a function returning void, so
        // a failed wait throws instead and fails the test that built the fixture.
        if (!QTest::qWaitForWindowActive(&Gui->Form()))
            throw std::logic_error("the window is not active");
        QTest::keyClick(&Gui->Form(), Qt::Key_F, Qt::ControlModifier);
        Search = Control<TSearchDialog>(Gui->Form(), "SearchDialog");
        // Typed keys go to the dialog once the system has made it active.
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == Search; }))
            throw std::logic_error("the search is not active");
    }
    // A key as the user presses it: to the widget that has the focus.
    void Press(Qt::Key Key) {
        // The focused widget is looked up on each press rather than assumed to be the field, so
        // the tests show where a user's keys would land; this ASSERT returns only from Press, not
        // from the calling test.
        QWidget* Focus = QApplication::focusWidget();
        ASSERT_TRUE(Focus);
        QTest::keyClick(Focus, Key);
    }
    QString Highlighted() { return TGuiDriver::Current(*Search->SearchResults); }
    QString Shown() {
        // An empty string stands for no active page, so a result that was never opened shows as a
        // mismatch in the test rather than a crash.
        TPage* Page = Gui->Form().Browser()->ActivePage();
        return Page ? Page->SelectedBSAFile() : QString();
    }
};

} // namespace

TEST(SearchKeys, UpAndDownMoveTheHighlightAndEnterOpensIt) {
    const struct {
        const char* Name;
        std::vector<Qt::Key> Keys;
        QString Highlighted, Opened, Dimension;
    } Cases[] = {
        {"nothing pressed: the first",
         {},
         "",
         "textures\\a\\cuirass.dds",
         "Dimension: 16x4 pixels"},
        {"Up from nothing: still the first",
         {Qt::Key_Up},
         "",
         "textures\\a\\cuirass.dds",
         "Dimension: 16x4 pixels"},
        {"Down: the first",
         {Qt::Key_Down},
         "textures\\a\\cuirass.dds",
         "textures\\a\\cuirass.dds",
         "Dimension: 16x4 pixels"},
        {"Down twice: the second",
         {Qt::Key_Down, Qt::Key_Down},
         "textures\\b\\cuirass.dds",
         "textures\\b\\cuirass.dds",
         "Dimension: 8x8 pixels"},
        {"Down past the end: the last",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down},
         "textures\\c\\cuirass.dds",
         "textures\\c\\cuirass.dds",
         "Dimension: 4x16 pixels"},
        {"Up moves back",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up},
         "textures\\b\\cuirass.dds",
         "textures\\b\\cuirass.dds",
         "Dimension: 8x8 pixels"},
        {"Up before the first: the first",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up},
         "textures\\a\\cuirass.dds",
         "textures\\a\\cuirass.dds",
         "Dimension: 16x4 pixels"},
    };
    // Each case builds its own window and dialog, so no highlight or typed text carries over from
    // the case before.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSearchWindow W;
        ASSERT_TRUE(W.Search->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), W.Search->SearchEdit);
        QTest::keyClicks(W.Search->SearchEdit, "cuirass.dds");
        // Only the three textures match cuirass.dds; the mesh is left out.
        ASSERT_EQ(W.Search->SearchResults->model()->rowCount(), 3);
        for (const Qt::Key Key : C.Keys)
            W.Press(Key);
        EXPECT_EQ(W.Highlighted(), C.Highlighted);
        // The keys moved nothing but the highlight: the field has the focus
        // and its text.
        EXPECT_EQ(QApplication::focusWidget(), W.Search->SearchEdit);
        EXPECT_EQ(W.Search->SearchEdit->text(), "cuirass.dds");
        // The spy is made after the arrows, so it counts only what Enter sends: exactly one choice
        // in every case.
        QSignalSpy Chosen(W.Search, &TSearchDialog::EntryChosen);
        W.Press(Qt::Key_Return);
        EXPECT_EQ(Chosen.size(), 1);
        EXPECT_EQ(W.Shown(), C.Opened);
        EXPECT_EQ(Control<QLabel>(W.Gui->Form(), "LabDim")->text(), C.Dimension);
    }
}

TEST(SearchKeys, TypingGoesOnAfterTheArrowsAndStartsTheHighlightAgain) {
    TSearchWindow W;
    QTest::keyClicks(W.Search->SearchEdit, "cuir");
    // With cuir the mesh is found too and comes first in the list, so the second Down, not the
    // first, reaches textures\a\cuirass.dds.
    ASSERT_EQ(W.Search->SearchResults->model()->rowCount(), 4);
    W.Press(Qt::Key_Down);
    W.Press(Qt::Key_Down);
    EXPECT_EQ(W.Highlighted(), "textures\\a\\cuirass.dds");
    // The letters go on into the field: fewer results, none highlighted.
    QTest::keyClicks(QApplication::focusWidget(), "ass.dds");
    EXPECT_EQ(W.Search->SearchEdit->text(), "cuirass.dds");
    EXPECT_EQ(W.Search->SearchResults->model()->rowCount(), 3);
    // Typing more letters clears the highlight, so the next Down starts again from the first
    // result.
    EXPECT_EQ(W.Highlighted(), "");
    W.Press(Qt::Key_Down);
    W.Press(Qt::Key_Down);
    W.Press(Qt::Key_Enter); // the keypad's
    // Two Downs from no highlight land on the second result, and the keypad's Enter opens it just
    // as Return does.
    EXPECT_EQ(W.Shown(), "textures\\b\\cuirass.dds");
    // No results: the arrows and Enter do nothing.
    QTest::keyClicks(QApplication::focusWidget(), "zz");
    QSignalSpy Chosen(W.Search, &TSearchDialog::EntryChosen);
    W.Press(Qt::Key_Down);
    W.Press(Qt::Key_Return);
    // With nothing listed, Return has no first result to fall back on, so no EntryChosen is sent.
    EXPECT_EQ(Chosen.size(), 0);
    EXPECT_EQ(W.Highlighted(), "");
}
