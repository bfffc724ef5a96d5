// What the window shows and leaves behind: names at their whole width and
// tooltips for those cut, the picture's share of a narrow window, the skin's
// colours in every field, lists in the order the file lists use, and the
// copies in Temp/ that opening makes.
#include "core/platform/FileLayer.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/BSAInfoFrame.h"
#include "gui/browser/SearchDialog.h"
#include "gui/pack/BSAPackInfoFrame.h"
#include "gui/pack/BSAPackUnit.h"
#include "gui/pages/FileListModel.h"
#include "gui/pages/FramePage.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A single-level DXT1 texture of the test pattern at the given size.
QByteArray Dds(int Width, int Height) {
    return MakeDDS(TestPattern(Width, Height), {TPixelFormat::DXT1, 1, false, false});
}

// Builds prog/ with an optional Config.ini and data/a.bsa, then starts the driver on prog/ with
// that archive; the driver is held by pointer so it is built only after the files are written.
struct TShown {
    TScratch Dir;
    QString Archive;
    std::unique_ptr<TGuiDriver> Gui;
    explicit TShown(const std::vector<TFixtureEntry>& Entries, const QByteArray& Ini = {}) {
        ForceFolder(Dir.Path("prog"));
        // An empty Ini writes no file, as on a first run.
        if (!Ini.isEmpty()) Dir.Put("prog/Config.ini", Ini);
        Archive = Dir.Put("data/a.bsa", BuildArchive(Entries));
        Gui = std::make_unique<TGuiDriver>(Dir.Path("prog"), QStringList{Archive});
    }
    TForm1& Form() { return Gui->Form(); }
    // The display text of each row's first column, in the order the view shows.
    static QStringList Rows(const QListView& List) {
        QStringList Out;
        for (int r = 0; r < List.model()->rowCount(); ++r)
            Out << List.model()->index(r, 0).data().toString();
        return Out;
    }
};

} // namespace

TEST(Shown, NamesShowWholeAndACutNameShowsAsATooltip) {
    std::vector<TFixtureEntry> Entries;
    // Seventeen long text names beside short image names test that each item is sized to its own
    // name, not to a shared width.
    for (int i = 0; i < 17; ++i)
        Entries.push_back(
            {"textures\\t\\a_very_long_name_for_a_text_file_" + QByteArray::number(i) + ".txt",
             "t"});
    Entries.push_back({"textures\\t\\bucket.dds", Dds(4, 4)});
    Entries.push_back({"textures\\t\\label.jpg", "j"});
    Entries.push_back({"icons\\i\\a_name_far_too_long_for_its_icon.dds", Dds(8, 8)});
    Entries.push_back({"icons\\i\\b.dds", Dds(8, 8)});
    TShown W(Entries);
    W.Form().resize(1400, 700);
    TPage* Page = W.Gui->ShowTab("textures\\");
    ASSERT_TRUE(TGuiDriver::Click(*Page->Folders, "textures\\t\\"));
    // Lets the resize and the folder click finish their layout before item rectangles are
    // measured.
    QCoreApplication::processEvents();
    const QFontMetrics Metrics(Page->Files->font());
    for (int r = 0; r < Page->FilesModel->Count(); ++r) {
        const QModelIndex Index = Page->FilesModel->index(r, 0);
        const QString Name = Index.data().toString();
        // Room for the icon and every letter, whatever the other names are.
        EXPECT_GE(Page->Files->visualRect(Index).width(), Metrics.horizontalAdvance(Name) + 16)
            << qPrintable(Name);
        // With every name whole, no item needs a tooltip giving its full name.
        EXPECT_FALSE(TGuiDriver::TooltipShowsWhole(*Page->Files, Name)) << qPrintable(Name);
    }

    // The icon view cuts what its grid cannot hold, and tells the whole name.
    TPage* Icons = W.Gui->ShowTab("icons\\");
    ASSERT_TRUE(TGuiDriver::Click(*Icons->Folders, "icons\\i\\"));
    // The long icon name is cut by the grid and its tooltip shows it whole; "b.dds" fits and gets
    // none.
    EXPECT_TRUE(
        TGuiDriver::TooltipShowsWhole(*Icons->Files, "a_name_far_too_long_for_its_icon.dds"));
    EXPECT_FALSE(TGuiDriver::TooltipShowsWhole(*Icons->Files, "b.dds"));
}

TEST(Shown, ThePictureKeepsAThirdOfTheNarrowestWindow) {
    // A stored Files.Width of 561 leaves the picture little room in an 842-wide window, the
    // narrowest tried.
    TShown W({{"textures\\a.dds", Dds(64, 64)}},
             "[textures\\]\r\nFiles.Width=561\r\nImageVisible=1\r\n");
    TPage* Page = W.Gui->ShowTab("textures\\");
    for (const int Width : {842, 1000, 1600}) {
        W.Form().resize(Width, 600);
        QCoreApplication::processEvents();
        // Eight pixels of slack cover frames and the splitter handle; even at 842 the page must
        // give the picture about a third of its width.
        EXPECT_GE(Page->ImageArea().width() + 8, Page->width() / 3) << Width;
    }
}

TEST(Shown, APathFieldTakesTheSkinsColours) {
    TScratch Dir;
    ForceFolder(Dir.Path("prog"));
    // The edit background #202020 differs from the general #303030, so a field left on the general
    // colour shows up at its centre pixel.
    Dir.Put("prog/Skins/Dark.qss", "QWidget { background: #303030; color: #d0d0d0; }\n"
                                   "QLineEdit { background: #202020; color: #e0e0e0; }\n"
                                   "/* edit: #202020 #e0e0e0 */\n");
    Dir.Put("prog/Config.ini", "[Form1]\r\nSkinName=Dark\r\n");
    const QString Archive = Dir.Put("a.bsa", BuildArchive({{"readme.txt", "r"}}));
    TGuiDriver Gui(Dir.Path("prog"), {Archive});
    for (QLineEdit* Edit : {Control<TBSAInform>(Gui.Form(), "BSAInform")->CustomSaveEdit,
                            Control<TBSAPackInform>(Gui.Form(), "BSAPackInform")->CustomSaveEdit}) {
        // A known size puts (60, 12) at the field's centre, away from its frame.
        Edit->resize(120, 24);
        const QImage Shot = Edit->grab().toImage();
        // The parent's object name in the failure message tells which panel's field kept the wrong
        // colour.
        EXPECT_EQ(QColor(Shot.pixel(60, 12)), QColor("#202020"))
            << qPrintable(Edit->parent()->objectName());
    }
}

TEST(Shown, SearchResultsComeSortedAndPathsAreCopiedInTheOrderShown) {
    // Out of order, with an upper-case folder B: a case-sensitive order would put
    // "textures\\B\\a.dds" before "textures\\a.dds", so the expected list shows that case is
    // ignored.
    TShown W({{"textures\\z.dds", "z"},
              {"textures\\B\\a.dds", "a"},
              {"meshes\\b.dds", "b"},
              {"textures\\a.dds", "a"},
              {"textures\\c.dds", "c"}});
    QTest::keyClick(&W.Form(), Qt::Key_F, Qt::ControlModifier);
    TSearchDialog* Search = Control<TSearchDialog>(W.Form(), "SearchDialog");
    // Typing character by character updates the results as a user's typing does.
    QTest::keyClicks(Search->SearchEdit, ".dds");
    EXPECT_EQ(TShown::Rows(*Search->SearchResults),
              (QStringList{"meshes\\b.dds", "textures\\a.dds", "textures\\B\\a.dds",
                           "textures\\c.dds", "textures\\z.dds"}));
    Search->hide();

    TPage* Page = W.Gui->ShowTab("textures\\");
    ASSERT_TRUE(TGuiDriver::Click(*Page->Folders, "textures\\"));
    // z is clicked first and a added with Ctrl, yet the copy lists a before z: paths follow the
    // list's order, not the order of selection.
    ASSERT_TRUE(TGuiDriver::Click(*Page->Files, "z.dds"));
    ASSERT_TRUE(TGuiDriver::Click(*Page->Files, "a.dds", Qt::ControlModifier));
    ASSERT_TRUE(TGuiDriver::ContextMenu(*Page->Files, "a.dds", "Копировать путь"));
    EXPECT_EQ(QApplication::clipboard()->text(), "textures\\a.dds\ntextures\\z.dds");
    // The status bar gives the number of paths copied.
    EXPECT_EQ(W.Form().statusBar()->currentMessage(), "Скопировано путей: 2");
}

TEST(Shown, ThePacksFoldersAreSorted) {
    TScratch Dir;
    ForceFolder(Dir.Path("prog"));
    // Mixed-case folders, dropped in two batches, test that the pack's folder list is sorted
    // across drops and without regard to case.
    Dir.Put("src/Zeta/z.nif", "z");
    Dir.Put("src/alpha/a.nif", "a");
    Dir.Put("src/Mid/m.nif", "m");
    TGuiDriver Gui(Dir.Path("prog"));
    QTest::mouseClick(Control<QToolButton>(Gui.Form(), "NewArcBtn"), Qt::LeftButton);
    TPage* Meshes = Gui.ShowPackTab("Meshes\\");
    ASSERT_TRUE(
        TGuiDriver::DropFiles(*Meshes->Folders, {Dir.Path("src/Zeta"), Dir.Path("src/alpha")}));
    ASSERT_TRUE(TGuiDriver::DropFiles(*Meshes->Folders, {Dir.Path("src/Mid")}));
    // alpha, Mid and Zeta follow the "meshes\\" row in case-insensitive order, although Mid was
    // dropped last.
    EXPECT_EQ(TShown::Rows(*Meshes->Folders),
              (QStringList{"meshes\\", "Meshes\\alpha\\", "Meshes\\Mid\\", "Meshes\\Zeta\\"}));
}

TEST(Shown, OpeningReplacesTheCopiesBeforeAndExitRemovesThoseUnchanged) {
    TShown W({{"textures\\b.dds", "b bytes"},
              {"meshes\\x\\m.nif", MakeNif({"sub\\t.dds"})},
              {"textures\\sub\\t.dds", "t bytes"},
              {"meshes\\x\\z.kf", "z bytes"},
              {"readme.txt", "r"}});
    // TempFolder ends with a separator, so names are appended to it directly.
    const QString Temp = W.Form().Folder().TempFolder();
    // ASSERT in the lambda returns only from the lambda, so a failed step does not stop the test.
    auto Open = [&](const QString& Tab, const QString& Folder, const QString& File) {
        TPage* Page = W.Gui->ShowTab(Tab);
        ASSERT_TRUE(Page);
        ASSERT_TRUE(TGuiDriver::Click(*Page->Folders, Folder));
        ASSERT_TRUE(TGuiDriver::DoubleClick(*Page->Files, File));
    };
    Open("meshes\\", "meshes\\x\\", "m.nif");
    EXPECT_TRUE(QFile::exists(Temp + "m.nif"));
    EXPECT_TRUE(QFile::exists(Temp + "sub/t.dds")); // the model's texture came along
    // Opening b.dds clears the copies from the earlier open before writing its own.
    Open("textures\\", "textures\\", "b.dds");
    // The model and its texture went, with the folder that held it.
    EXPECT_FALSE(QFile::exists(Temp + "m.nif"));
    EXPECT_FALSE(QFile::exists(Temp + "sub"));
    // Temp is prog/Temp, so the scratch folder reads the copy by its relative path.
    EXPECT_EQ(W.Dir.Read(QStringLiteral("prog/Temp/b.dds")), "b bytes");

    // A copy edited in another program stays, with its edits.
    Open("meshes\\", "meshes\\x\\", "z.kf");
    // Overwriting the copy stands for an edit made in another program.
    W.Dir.Put("prog/Temp/z.kf", "edited");
    Open("", "\\", "readme.txt");
    EXPECT_EQ(W.Dir.Read("prog/Temp/z.kf"), "edited");
    // readme.txt, the last file opened, still has its copy until exit.
    EXPECT_TRUE(QFile::exists(Temp + "readme.txt"));
    W.Gui->Close();
    // On exit the unchanged copies go, while the edited z.kf stays.
    EXPECT_FALSE(QFile::exists(Temp + "readme.txt"));
    EXPECT_FALSE(QFile::exists(Temp + "b.dds"));
    EXPECT_EQ(W.Dir.Read("prog/Temp/z.kf"), "edited");
}

TEST(Shown, TheBuiltInSkinComesBackWhole) {
    TScratch Dir;
    ForceFolder(Dir.Path("prog"));
    // The dark skin changes font weight, font size and label padding, so any of them left on the
    // label after going back would change its font or size hint.
    Dir.Put("prog/Skins/Dark.qss",
            "QWidget { background: #303030; color: #d0d0d0; font-weight: normal;"
            " font-size: 13px; }\nQLabel { padding: 4px; }\n");
    TGuiDriver Gui(Dir.Path("prog"));
    TForm1& F = Gui.Form();
    // The label's font and size hint before any skin was chosen are the reference.
    auto* Label = Control<TBSAInform>(F, "BSAInform")->FilesCountLbl;
    const QFont Before = Label->font();
    const QSize HintBefore = Label->sizeHint();
    // Chosen from the list as a user does: the dark skin, then back.
    QComboBox* Skins = F.findChild<QComboBox*>(QStringLiteral("SkinList"));
    ASSERT_TRUE(Skins);
    // End picks the last entry, Dark; Home goes back to the first, the built-in skin.
    TGuiDriver::Key(*Skins, Qt::Key_End);
    ASSERT_EQ(Skins->currentText(), "Dark");
    TGuiDriver::Key(*Skins, Qt::Key_Home);
    ASSERT_EQ(Skins->currentText(), "Light Board (internal)");
    EXPECT_EQ(Label->font().weight(), Before.weight());
    EXPECT_EQ(Label->font().pointSize(), Before.pointSize());
    EXPECT_EQ(Label->sizeHint(), HintBefore);
}

// An archive of many top-level folders: the strip's scroll bar comes below
// the tabs, never over them.
TEST(Shown, ManyTabsStayWholeAboveTheirScrollBar) {
    std::vector<TFixtureEntry> Entries;
    // Forty top-level folders, dir10 to dir49, make as many tabs, more than a 900-wide window can
    // show, so the strip scrolls.
    for (int i = 0; i < 40; ++i)
        Entries.push_back({"dir" + QByteArray::number(10 + i) + "\\a.txt", "a"});
    TShown W(Entries);
    W.Form().resize(900, 600);
    QCoreApplication::processEvents();
    auto* Strip = Control<QListView>(W.Form(), "PageTabs");
    // Without a visible scroll bar the checks below would prove nothing, so the test stops here.
    ASSERT_TRUE(Strip->horizontalScrollBar()->isVisible());
    // Row 1 is the first tab after Config.
    const QRect Tab = Strip->visualRect(Strip->model()->index(1, 0));
    // A tab ending inside the viewport means the scroll bar lies below it, not across it.
    EXPECT_LE(Tab.bottom(), Strip->viewport()->rect().bottom());
    EXPECT_GE(Strip->viewport()->height(), Tab.height());
}
