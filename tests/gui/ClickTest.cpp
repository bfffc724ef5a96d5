// Every list of the window acts on what the user clicked: tables of input
// sequences, driven through real mouse and key events, and the state the
// window shows after them.
#include "core/platform/FileLayer.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/SearchDialog.h"
#include "gui/pages/FileListModel.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PageControl.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Later tests call this again to build expected bytes and sizes, which they compare with what was
// extracted or dragged out.
QByteArray Dds(int Width, int Height) {
    return MakeDDS(TestPattern(Width, Height), {TPixelFormat::DXT1, 1, false, false});
}

// Each texture has its own size, so the Dimension label tells which file is shown: cuirass 16x4,
// helmet 8x8, boots 4x4, glow 4x8. helmet.nif names one texture that exists and "gone.dds", which
// does not. The meshes folder also holds a texture, so one file list mixes models and a picture.
const std::vector<TFixtureEntry> Entries = {
    {"textures\\armor\\iron\\cuirass.dds", Dds(16, 4)},
    {"textures\\armor\\iron\\helmet.dds", Dds(8, 8)},
    {"textures\\armor\\iron\\boots.dds", Dds(4, 4)},
    {"textures\\clutter\\bucket.dds", Dds(32, 32)},
    {"textures\\clutter\\label.dds", Dds(12, 4)},
    {"meshes\\armor\\iron\\cuirass.nif", MakeNif({"armor\\iron\\cuirass.dds"})},
    {"meshes\\armor\\iron\\helmet.nif", MakeNif({"armor\\iron\\helmet.dds", "gone.dds"})},
    {"meshes\\armor\\iron\\glow.dds", Dds(4, 8)},
    {"sound\\fx\\bell.wav", "RIFF"},
    {"readme.txt", "root"},
};

// A window on the archive of Entries, driven by clicks and keys.
struct TClicks {
    TScratch Dir;
    QString Archive;
    std::unique_ptr<TGuiDriver> Gui;
    TPage* Page = nullptr; // the page of the tab clicked last

    // Every TClicks builds its own scratch folder, archive and window, so no table row sees state
    // left by an earlier one.
    TClicks() {
        ForceFolder(Dir.Path("prog"));
        Archive = Dir.Put("data/a.bsa", BuildArchive(Entries));
        // The archive is passed in the list handed to TGuiDriver at start.
        Gui = std::make_unique<TGuiDriver>(Dir.Path("prog"), QStringList{Archive});
    }
    TForm1& Form() { return Gui->Form(); }

    // One step of a sequence: "tab:CAPTION", "folder:PATH", "file:NAME",
    // "ctrl:NAME", "shift:NAME", "folderkey:KEY" or "filekey:KEY".
    void Do(const QString& Step) {
        // section(u':', 1) takes everything after the first colon, so "tab:textures\\" gives Kind
        // "tab" and Arg "textures\\".
        const QString Kind = Step.section(u':', 0, 0), Arg = Step.section(u':', 1);
        if (Kind == u"tab") {
            // Page is read from the browser's active page rather than looked up by caption, so it
            // is whatever the tab click actually showed.
            ASSERT_TRUE(TGuiDriver::Click(*Form().Pages()->TabStrip(), Arg)) << qPrintable(Step);
            Page = Form().Browser()->ActivePage();
            ASSERT_TRUE(Page) << qPrintable(Step);
            return;
        }
        // Every later kind acts on Page, so a sequence must begin with a tab step.
        ASSERT_TRUE(Page) << "no tab clicked before " << qPrintable(Step);
        const std::pair<const char*, Qt::KeyboardModifiers> Clicks[] = {
            {"file", Qt::NoModifier}, {"ctrl", Qt::ControlModifier}, {"shift", Qt::ShiftModifier}};
        // "file", "ctrl" and "shift" all click the file list by name and differ only in the
        // modifier held.
        for (const auto& [Name, Modifiers] : Clicks)
            if (Kind == QLatin1String(Name)) {
                ASSERT_TRUE(TGuiDriver::Click(*Page->Files, Arg, Modifiers)) << qPrintable(Step);
                return;
            }
        if (Kind == u"folder") {
            ASSERT_TRUE(TGuiDriver::Click(*Page->Folders, Arg)) << qPrintable(Step);
        } else if (Kind == u"folderkey" || Kind == u"filekey") {
            const std::pair<const char*, int> Keys[] = {{"Down", Qt::Key_Down},
                                                        {"Up", Qt::Key_Up},
                                                        {"Home", Qt::Key_Home},
                                                        {"End", Qt::Key_End},
                                                        {"Space", Qt::Key_Space}};
            // Key stays 0 for any name missing from Keys, and the ASSERT below catches that.
            int Key = 0;
            for (const auto& [Name, Code] : Keys)
                if (Arg == QLatin1String(Name)) Key = Code;
            ASSERT_NE(Key, 0) << qPrintable(Step);
            TGuiDriver::Key(Kind == u"folderkey" ? *Page->Folders : *Page->Files, Key);
        } else {
            FAIL() << "unknown step " << qPrintable(Step);
        }
    }
    // Reads column 0 of the model in row order, so the expected lists must be in the order the
    // view shows them.
    QStringList Files() const {
        QStringList Out;
        for (int Row = 0; Row < Page->Files->model()->rowCount(); ++Row)
            Out << Page->Files->model()->index(Row, 0).data().toString();
        return Out;
    }
};

// Optional fields left at their defaults are not checked. A null QString means "not given", while
// an explicit "" is compared, as in the row where clicking a texture after a model must empty the
// texture list.
struct TRow {
    const char* Name;
    QStringList Steps;
    QStringList Files;         // the file list afterwards
    QString Dimension = {};    // the information bar's first label, when given
    QStringList Selected = {}; // the selected files, when given
    QString Textures = {};     // the model's texture list, when given
};

} // namespace

TEST(Clicks, EveryListShowsWhatWasClicked) {
    const QStringList Iron = {"boots.dds", "cuirass.dds", "helmet.dds"};
    const QStringList Clutter = {"bucket.dds", "label.dds"};
    // In the Shift row, helmet and then Shift on boots selects rows 0 to 2, all of Iron, while the
    // label shows 4x4 for boots, the file clicked. In the Down and Up row, boots goes Down to
    // cuirass, Down to helmet, then Up to cuirass, which gives 16x4.
    const TRow Rows[] = {
        {"the first click on a page", {"tab:textures\\", "folder:textures\\armor\\iron\\"}, Iron},
        {"folder A, then folder B",
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "folder:textures\\clutter\\"},
         Clutter},
        {"folder B, then back to A",
         {"tab:textures\\", "folder:textures\\clutter\\", "folder:textures\\armor\\iron\\"},
         Iron},
        {"a page of one folder, clicked", {"tab:sound\\", "folder:sound\\fx\\"}, {"bell.wav"}},
        {"the root page of one folder, clicked", {"tab:\\", "folder:\\"}, {"readme.txt"}},
        {"a page of one folder, Space", {"tab:sound\\", "folderkey:Space"}, {"bell.wav"}},
        {"a page of one folder, Down", {"tab:sound\\", "folderkey:Down"}, {"bell.wav"}},
        {"a page of one folder, End", {"tab:\\", "folderkey:End"}, {"readme.txt"}},
        {"Down and Up in the folder list",
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "folderkey:Down", "folderkey:Up"},
         Iron},
        {"the first click on a file",
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "file:helmet.dds"},
         Iron,
         "Dimension: 8x8 pixels",
         {"helmet.dds"}},
        {"file A, then file B",
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "file:helmet.dds",
          "file:cuirass.dds"},
         Iron,
         "Dimension: 16x4 pixels",
         {"cuirass.dds"}},
        {"file A, B, then A again",
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "file:helmet.dds", "file:cuirass.dds",
          "file:helmet.dds"},
         Iron,
         "Dimension: 8x8 pixels",
         {"helmet.dds"}},
        {"Down and Up in the file list",
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "file:boots.dds", "filekey:Down",
          "filekey:Down", "filekey:Up"},
         Iron,
         "Dimension: 16x4 pixels",
         {"cuirass.dds"}},
        {"Ctrl+click adds a file and shows it",
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "file:boots.dds", "ctrl:helmet.dds"},
         Iron,
         "Dimension: 8x8 pixels",
         {"boots.dds", "helmet.dds"}},
        {"Shift+click takes the range and shows the file clicked",
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "file:helmet.dds", "shift:boots.dds"},
         Iron,
         "Dimension: 4x4 pixels",
         Iron},
        {"a click on the current file that Ctrl+click took out",
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "file:boots.dds", "ctrl:helmet.dds",
          "ctrl:helmet.dds", "file:cuirass.dds", "ctrl:cuirass.dds", "file:cuirass.dds"},
         Iron,
         "Dimension: 16x4 pixels",
         {"cuirass.dds"}},
        {"a model, then another",
         {"tab:meshes\\", "folder:meshes\\armor\\iron\\", "file:cuirass.nif", "file:helmet.nif"},
         {"cuirass.nif", "glow.dds", "helmet.nif"},
         "Dimension: ",
         {"helmet.nif"},
         "В "
         "архиве\narmor\\iron\\helmet.dds\narmor\\iron\\helmet.dds\n\nОтсутствует\ngone.dds\ngone."
         "dds"},
        {"a model, then a texture",
         {"tab:meshes\\", "folder:meshes\\armor\\iron\\", "file:helmet.nif", "file:glow.dds"},
         {"cuirass.nif", "glow.dds", "helmet.nif"},
         "Dimension: 4x8 pixels",
         {"glow.dds"},
         ""},
        {"a texture, then a model: the model stands in the picture's place",
         {"tab:meshes\\", "folder:meshes\\armor\\iron\\", "file:glow.dds", "file:cuirass.nif"},
         {"cuirass.nif", "glow.dds", "helmet.nif"},
         "Dimension: ",
         {"cuirass.nif"},
         "В архиве\narmor\\iron\\cuirass.dds\narmor\\iron\\cuirass.dds\n"},
        {"a file, then another folder: nothing of the file stays",
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "file:helmet.dds",
          "folder:textures\\clutter\\"},
         Clutter,
         "Dimension: "},
        {"a file clicked again after a tab switch is shown again",
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "file:helmet.dds", "tab:meshes\\",
          "tab:textures\\", "file:helmet.dds"},
         Iron,
         "Dimension: 8x8 pixels",
         {"helmet.dds"}},
    };
    for (const TRow& R : Rows) {
        SCOPED_TRACE(R.Name);
        // Each row gets a new window, so its steps start from Config with nothing selected.
        TClicks W;
        for (const QString& Step : R.Steps) {
            W.Do(Step);
            // An ASSERT inside Do returns only from Do, so the loop checks for a fatal failure
            // itself and stops the row's steps there.
            if (testing::Test::HasFatalFailure()) break;
        }
        // Page is null only when a tab step failed, and that failure has already been reported.
        if (!W.Page) continue;
        EXPECT_EQ(W.Files(), R.Files);
        // isNull rather than isEmpty, because "Dimension: " with nothing after it is a value some
        // rows expect.
        if (!R.Dimension.isNull()) {
            EXPECT_EQ(Control<QLabel>(W.Form(), "LabDim")->text(), R.Dimension);
        }
        if (!R.Selected.isEmpty()) {
            EXPECT_EQ(TGuiDriver::SelectedTexts(*W.Page->Files), R.Selected);
        }
        if (!R.Textures.isNull()) {
            EXPECT_EQ(W.Page->NifTextureList->toPlainText(), R.Textures);
        }
    }
}

// Boots and helmet are selected with Ctrl and cuirass is not, so the drag, the extraction and the
// absent cuirass can all be checked against that pair.
TEST(Clicks, SeveralFilesClickedDragOutAndExtractTogether) {
    TClicks W;
    for (const char* Step :
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "file:boots.dds", "ctrl:helmet.dds"})
        W.Do(QString::fromUtf8(Step));
    TPage* Page = W.Page;
    ASSERT_TRUE(Page);
    // The drag's data is what the list hands a drag of its selection.
    std::unique_ptr<QMimeData> Data(
        Page->Files->model()->mimeData(Page->Files->selectionModel()->selectedIndexes()));
    ASSERT_TRUE(Data);
    QStringList Dragged;
    for (const QUrl& Url : Data->urls())
        Dragged << Url.fileName() + u'=' + QString::number(QFileInfo(Url.toLocalFile()).size());
    Dragged.sort();
    EXPECT_EQ(Dragged, (QStringList{"boots.dds=" + QString::number(Dds(4, 4).size()),
                                    "helmet.dds=" + QString::number(Dds(8, 8).size())}));

    // "Извлечь в…" from the menu of the item right-clicked among them.
    W.Form().Browser()->ChooseFolder = [&] { return W.Dir.Path("out"); };
    ASSERT_TRUE(TGuiDriver::ContextMenu(*Page->Files, "helmet.dds", "Извлечь в…"));
    // Extraction recreates the archive's folder path under the chosen folder, and only the two
    // selected files are written.
    EXPECT_EQ(W.Dir.Read("out/textures/armor/iron/boots.dds"), Dds(4, 4));
    EXPECT_EQ(W.Dir.Read("out/textures/armor/iron/helmet.dds"), Dds(8, 8));
    EXPECT_FALSE(W.Dir.Exists("out/textures/armor/iron/cuirass.dds"));

    // A Shift+click range, right-clicked outside it: the menu is about the
    // file right-clicked, which a right press selects alone.
    W.Do("file:boots.dds");
    W.Do("shift:cuirass.dds");
    EXPECT_EQ(TGuiDriver::SelectedTexts(*Page->Files), (QStringList{"boots.dds", "cuirass.dds"}));
    W.Form().Browser()->ChooseFolder = [&] { return W.Dir.Path("out2"); };
    ASSERT_TRUE(TGuiDriver::ContextMenu(*Page->Files, "helmet.dds", "Извлечь в…"));
    EXPECT_TRUE(W.Dir.Exists("out2/textures/armor/iron/helmet.dds"));
    EXPECT_FALSE(W.Dir.Exists("out2/textures/armor/iron/boots.dds"));
}

TEST(Clicks, ASearchResultClickedAndEnteredGoesToItsFile) {
    struct TCase {
        const char* Name;
        QStringList Before; // steps before Ctrl+F
        const char* Typed;
        const char* Result;
        QString Dimension;
    };
    // Each case types only part of a path; the last one types "/" where the archive path has "\\",
    // and it must still find glow.dds under meshes.
    const TCase Cases[] = {
        {"from the Config tab",
         {},
         "helmet.d",
         "textures\\armor\\iron\\helmet.dds",
         "Dimension: 8x8 pixels"},
        {"into the folder just clicked",
         {"tab:textures\\", "folder:textures\\armor\\iron\\", "file:boots.dds"},
         "helmet.d",
         "textures\\armor\\iron\\helmet.dds",
         "Dimension: 8x8 pixels"},
        {"into another tab",
         {"tab:textures\\", "folder:textures\\clutter\\", "file:label.dds"},
         "glow",
         "meshes\\armor\\iron\\glow.dds",
         "Dimension: 4x8 pixels"},
        {"typed with / between folders",
         {},
         "iron/glow",
         "meshes\\armor\\iron\\glow.dds",
         "Dimension: 4x8 pixels"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TClicks W;
        for (const QString& Step : C.Before)
            W.Do(Step);
        QTest::keyClick(&W.Form(), Qt::Key_F, Qt::ControlModifier);
        TSearchDialog* Search = Control<TSearchDialog>(W.Form(), "SearchDialog");
        // Ctrl+F must have shown the dialog before text is typed into its field.
        ASSERT_TRUE(Search->isVisible());
        QTest::keyClicks(Search->SearchEdit, QString::fromUtf8(C.Typed));
        ASSERT_TRUE(TGuiDriver::Click(*Search->SearchResults, QString::fromUtf8(C.Result)));
        // Return on the clicked result must switch to the tab that holds the file, select its
        // folder and select only the file itself.
        TGuiDriver::Key(*Search->SearchResults, Qt::Key_Return);
        TPage* Page = W.Form().Browser()->ActivePage();
        ASSERT_TRUE(Page);
        EXPECT_EQ(Page->SelectedBSAFile(), QString::fromUtf8(C.Result));
        EXPECT_EQ(TGuiDriver::SelectedTexts(*Page->Files),
                  QStringList{QString::fromUtf8(C.Result).section(u'\\', -1)});
        EXPECT_EQ(Control<QLabel>(W.Form(), "LabDim")->text(), C.Dimension);
    }
}

TEST(Clicks, ARecentArchiveClickedAndEnteredOpens) {
    TClicks W;
    const QString Other =
        W.Dir.Put("data/other.bsa", BuildArchive({{"textures\\b.dds", Dds(8, 8)}}));
    // Loading a second archive makes the window show Other, so both archives can then be picked
    // from the recent list.
    W.Form().LoadBSA(Other);
    ASSERT_TRUE(TGuiDriver::Click(*W.Form().Pages()->TabStrip(), "Config"));
    ASSERT_TRUE(TGuiDriver::Click(*Control<QListView>(W.Form(), "RecentList"), W.Archive));
    TGuiDriver::Key(*Control<QListView>(W.Form(), "RecentList"), Qt::Key_Return);
    // The window title is the path of the open archive, so it shows which archive Return opened.
    EXPECT_EQ(W.Form().windowTitle(), W.Archive);
    // A double click must open an archive just as a click followed by Return does.
    ASSERT_TRUE(TGuiDriver::DoubleClick(*Control<QListView>(W.Form(), "RecentList"), Other));
    EXPECT_EQ(W.Form().windowTitle(), Other);
}
