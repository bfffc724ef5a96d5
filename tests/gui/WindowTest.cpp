// The main window driven as a user drives it: tabs, folders, files,
// preview, model textures, opening, drag-out, the information panel,
// options, settings and dropped files.
#include "core/archive/BSAUnit.h"
#include "core/platform/Interrupt.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/BSAInfoFrame.h"
#include "gui/browser/SearchDialog.h"
#include "gui/pages/FileListModel.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PageControl.h"
#include "gui/pages/PictureView.h"
#include "gui/pages/TypeIcons.h"
#include "gui/window/LogWindow.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

// A 512x512 DXT1 texture with 10 levels, 512 down to 1, built once for every test that uses
// Sample.
const QByteArray Dds512 = [] {
    return MakeDDS(TestPattern(512, 512), {TPixelFormat::DXT1, 10, false, false});
}();

// A program folder and an archive in it; the window opens the archive.
struct TWindow {
    TScratch Dir;
    QString Archive;
    std::unique_ptr<TGuiDriver> Gui;
    explicit TWindow(const std::vector<TFixtureEntry>& Entries, const QByteArray& Ini = {}) {
        // Config.ini is written before the driver starts so the window reads it at start-up; an
        // empty Ini writes none.
        if (!Ini.isEmpty()) Dir.Put("prog/Config.ini", Ini);
        ForceFolder(Dir.Path("prog"));
        Archive = Dir.Put("data/a.bsa", BuildArchive(Entries));
        Gui = std::make_unique<TGuiDriver>(Dir.Path("prog"), QStringList{Archive});
    }
    TForm1& Form() { return Gui->Form(); }
    // Every tab caption in tab order, Config included.
    QStringList Tabs() {
        QStringList List;
        for (int i = 0; i < Form().Pages()->Count(); ++i)
            List << Form().Pages()->Caption(i);
        return List;
    }
    // The display text of each row, in view order.
    QStringList Items(QListView& List) {
        QStringList Out;
        for (int Row = 0; Row < List.model()->rowCount(); ++Row)
            Out << List.model()->index(Row, 0).data().toString();
        return Out;
    }
};

// Entries in no sorted order and with mixed case; the model names three .tga textures, of which
// only b has a .dds in the archive and gone has none anywhere.
const std::vector<TFixtureEntry> Sample = {
    {"textures\\b.dds", Dds512},
    {"meshes\\x\\m.nif", MakeNif({"b.tga", "loose.tga", "gone.tga"})},
    {"textures\\A.dds", "not an image"},
    {"readme.txt", "root"},
    {"meshes\\x\\Z.kf", "kf"},
    {"meshes\\x\\a.NIF", MakeNif({})},
};

} // namespace

TEST(Window, TabsFollowTheTopLevelFoldersInFirstSeenOrder) {
    struct TCase {
        std::vector<TFixtureEntry> Entries;
        QStringList Tabs;
    };
    // Tabs follow the first appearance of each top-level folder: textures before meshes, and the
    // root's empty caption for readme.txt last; b before a shows there is no sorting, and an empty
    // archive has Config alone.
    const TCase Cases[] = {
        {Sample, {"Config", "textures\\", "meshes\\", ""}},
        {{{"b\\1", "1"}, {"a\\2", "2"}}, {"Config", "b\\", "a\\"}},
        {{}, {"Config"}},
    };
    for (const TCase& C : Cases) {
        TWindow W(C.Entries);
        EXPECT_EQ(W.Tabs(), C.Tabs);
        EXPECT_EQ(W.Form().windowTitle(), W.Archive);
        // An opened archive leaves the window in browsing mode.
        EXPECT_EQ(W.Form().WorkMode(), TForm1::TWorkMode::Browsing);
        EXPECT_TRUE(W.Gui->Messages.isEmpty()) << W.Gui->Messages.join(' ').toStdString();
    }
}

TEST(Window, AFolderClickListsItsFilesSortedWithTypeIcons) {
    TWindow W(Sample);
    TPage* Meshes = W.Gui->ShowTab("meshes\\");
    ASSERT_TRUE(Meshes);
    // The meshes tab lists its one subfolder by full path with a trailing backslash.
    EXPECT_EQ(W.Items(*Meshes->Folders), QStringList{"meshes\\x\\"});
    ASSERT_TRUE(TGuiDriver::Click(*Meshes->Folders, "meshes\\x\\"));
    // Ignoring case gives a.NIF, m.nif, Z.kf; a code-order sort would put Z.kf first.
    EXPECT_EQ(W.Items(*Meshes->Files), (QStringList{"a.NIF", "m.nif", "Z.kf"}));
    // Both .nif spellings get icon 4, the same index the FileList test below gives .nif.
    EXPECT_EQ(Meshes->FilesModel->Item(0).Icon, 4);
    EXPECT_EQ(Meshes->FilesModel->Item(2).Icon, GenericIcon); // no known type: a plain sheet
    EXPECT_EQ(Meshes->Files->viewMode(), QListView::ListMode);

    TPage* Root = W.Gui->ShowTab("");
    // The root's folder row reads "\\".
    ASSERT_TRUE(TGuiDriver::Click(*Root->Folders, "\\"));
    EXPECT_EQ(W.Items(*Root->Files), QStringList{"readme.txt"});
    ASSERT_TRUE(TGuiDriver::Click(*Root->Files, "readme.txt"));
    // A root entry's path is its bare name, with no folder before it.
    EXPECT_EQ(Root->SelectedBSAFile(), "readme.txt");
}

TEST(Window, PreviewStepsThroughEveryMipmapLevel) {
    TWindow W(Sample);
    TPage* Textures = W.Gui->ShowTab("textures\\");
    TGuiDriver::Click(*Textures->Folders, "textures\\");
    TGuiDriver::Click(*Textures->Files, "b.dds");
    TForm1& F = W.Form();
    EXPECT_EQ(Control<QLabel>(F, "LabDim")->text(), "Dimension: 512x512 pixels");
    // 128 KiB follows from DXT1's 8 bytes per 4x4 block: (512/4)² = 16384 blocks × 8 = 131072
    // bytes.
    EXPECT_EQ(Control<QLabel>(F, "LabDataFormat")->text(),
              "DataFormat: DXT1   (Size in memory: 128 KiB)");
    EXPECT_EQ(Control<QLabel>(F, "LabActImage")->text(), "SubImage: 1/10");
    // A step that goes nowhere is not offered.
    EXPECT_FALSE(Control<QToolButton>(F, "BtnPrev")->isEnabled());
    EXPECT_TRUE(Control<QToolButton>(F, "BtnNext")->isEnabled());
    EXPECT_EQ(Textures->Image->ShownSize(), QSize(512, 512));
    // The tool bar keeps its place whatever the texts say.
    const int ChannelsAt = Control<QComboBox>(F, "ChannelsList")->mapTo(&F, QPoint()).x();
    const int NextAt = Control<QToolButton>(F, "BtnNext")->mapTo(&F, QPoint()).x();
    // Nine steps from level 1 reach level 10; Prev is on after each.
    for (int i = 0; i < 9; ++i) {
        QTest::mouseClick(Control<QToolButton>(F, "BtnNext"), Qt::LeftButton);
        EXPECT_TRUE(Control<QToolButton>(F, "BtnPrev")->isEnabled());
    }
    EXPECT_FALSE(Control<QToolButton>(F, "BtnNext")->isEnabled());
    EXPECT_EQ(Control<QLabel>(F, "LabActImage")->text(), "SubImage: 10/10");
    EXPECT_EQ(Control<QLabel>(F, "LabDim")->text(), "Dimension: 1x1 pixels");
    // A 1x1 level still takes one whole 4x4 block, 8 bytes.
    EXPECT_EQ(Control<QLabel>(F, "LabDataFormat")->text(),
              "DataFormat: DXT1   (Size in memory: 8 B)");
    EXPECT_EQ(Textures->Image->ShownSize(), QSize(1, 1));
    // Pending layout runs before the positions are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(Control<QComboBox>(F, "ChannelsList")->mapTo(&F, QPoint()).x(), ChannelsAt);
    EXPECT_EQ(Control<QToolButton>(F, "BtnNext")->mapTo(&F, QPoint()).x(), NextAt);
    QTest::mouseClick(Control<QToolButton>(F, "BtnPrev"), Qt::LeftButton);
    EXPECT_EQ(Control<QLabel>(F, "LabActImage")->text(), "SubImage: 9/10");
    EXPECT_TRUE(Control<QToolButton>(F, "BtnNext")->isEnabled());

    // A ".dds" that is no image resets the bar, and the picture of the file
    // before goes with it.
    TGuiDriver::Click(*Textures->Files, "A.dds");
    // Without a picture the counter reads "0/0", with no "SubImage:" prefix.
    EXPECT_EQ(Control<QLabel>(F, "LabActImage")->text(), "0/0");
    EXPECT_FALSE(Control<QToolButton>(F, "BtnNext")->isEnabled());
    EXPECT_TRUE(Textures->Image->IsEmpty());
    // Another tab resets it, and the picture it described goes with it.
    TGuiDriver::Click(*Textures->Files, "b.dds");
    EXPECT_FALSE(Textures->Image->IsEmpty());
    W.Gui->ShowTab("meshes\\");
    // Leaving the tab clears the dimension text.
    EXPECT_EQ(Control<QLabel>(F, "LabDim")->text(), "Dimension: ");
    W.Gui->ShowTab("textures\\");
    EXPECT_EQ(Control<QLabel>(F, "LabDim")->text(), "Dimension: ");
    EXPECT_EQ(Control<QLabel>(F, "LabActImage")->text(), "0/0");
    EXPECT_FALSE(Control<QToolButton>(F, "BtnNext")->isEnabled());
    EXPECT_TRUE(Textures->Image->IsEmpty());
    // Fit after the switch paints nothing of the texture before.
    QTest::mouseClick(Control<QToolButton>(F, "FitBtn"), Qt::LeftButton);
    EXPECT_TRUE(Textures->Image->IsEmpty());
    // A second click turns Fit off again.
    QTest::mouseClick(Control<QToolButton>(F, "FitBtn"), Qt::LeftButton);
}

TEST(Window, PreviewTakesTheEntryOfTheListItemNotAnEarlierNamesake) {
    // Two entries named a.dds, the wrong one first in the archive; their sizes, 8x8 and 16x4, tell
    // them apart.
    TWindow W(
        {{"mytextures\\a.dds", MakeDDS(TestPattern(8, 8), {TPixelFormat::DXT1, 1, false, false})},
         {"textures\\a.dds", MakeDDS(TestPattern(16, 4), {TPixelFormat::DXT1, 1, false, false})}});
    TPage* Page = W.Gui->ShowTab("textures\\");
    TGuiDriver::Click(*Page->Folders, "textures\\");
    TGuiDriver::Click(*Page->Files, "a.dds");
    EXPECT_EQ(Control<QLabel>(W.Form(), "LabDim")->text(), "Dimension: 16x4 pixels");
}

TEST(Window, AModelListsItsTexturesInColouredGroups) {
    TWindow W(Sample);
    // loose.dds is put in data/textures, beside the archive, where the folder group finds it.
    W.Dir.Put("data/textures/loose.dds", "loose");
    TPage* Meshes = W.Gui->ShowTab("meshes\\");
    TGuiDriver::Click(*Meshes->Folders, "meshes\\x\\");
    TGuiDriver::Click(*Meshes->Files, "m.nif");
    const QString Folder = QStringLiteral("В папке ") + W.Dir.Path("data/");
    struct TLine {
        QString Text;
        QColor Colour; // invalid: the list's own
    };
    // Three groups: a green heading for names found in the archive, a blue one naming the
    // archive's folder, a red one for what is missing, with empty lines between; missing names
    // come in alphabetical order.
    const TLine Expected[] = {
        {"В архиве", QColor(0, 128, 0)},
        {"b.dds", {}},
        {"", {}},
        {Folder, QColor(0, 0, 255)},
        {"loose.dds", {}},
        {"", {}},
        {"Отсутствует", QColor(255, 0, 0)},
        {"b.tga", {}},
        {"gone.dds", {}},
        {"gone.tga", {}},
        {"loose.tga", {}},
    };
    QTextBlock Block = Meshes->NifTextureList->document()->firstBlock();
    for (const TLine& L : Expected) {
        ASSERT_TRUE(Block.isValid()) << L.Text.toStdString();
        EXPECT_EQ(Block.text(), L.Text);
        // The first fragment's format gives the line's colour and size.
        const QTextCharFormat Format = Block.begin().fragment().charFormat();
        if (L.Colour.isValid()) {
            EXPECT_EQ(Format.foreground().color(), L.Colour) << L.Text.toStdString();
            // Headings are set at 10 points.
            EXPECT_EQ(Format.fontPointSize(), 10);
        } else if (!L.Text.isEmpty()) {
            // NoBrush means the name keeps the list's own colour.
            EXPECT_EQ(Format.foreground().style(), Qt::NoBrush) << L.Text.toStdString();
        }
        Block = Block.next();
    }
    // Nothing follows the last missing name.
    EXPECT_FALSE(Block.isValid());
    // Any other file empties the list.
    TGuiDriver::Click(*Meshes->Files, "Z.kf");
    EXPECT_TRUE(Meshes->NifTextureList->toPlainText().isEmpty());
}

TEST(Window, EnterAndDoubleClickOpenACopyWithTheDesktop) {
    TWindow W(Sample);
    TPage* Textures = W.Gui->ShowTab("textures\\");
    TGuiDriver::Click(*Textures->Folders, "textures\\");
    TGuiDriver::Click(*Textures->Files, "b.dds");
    // Return opens the current file: a copy goes to Temp and is handed to the desktop, which the
    // driver records in Opened.
    QTest::keyClick(Textures->Files, Qt::Key_Return);
    const QString Temp = W.Form().Folder().TempFolder();
    ASSERT_EQ(W.Gui->Opened, QStringList{Temp + "b.dds"});
    QFile Copy(Temp + "b.dds");
    ASSERT_TRUE(Copy.open(QIODevice::ReadOnly));
    // The copy holds the entry's bytes unchanged.
    EXPECT_EQ(Copy.readAll(), Dds512);

    TPage* Meshes = W.Gui->ShowTab("meshes\\");
    TGuiDriver::Click(*Meshes->Folders, "meshes\\x\\");
    TGuiDriver::Click(*Meshes->Files, "m.nif");
    const QRect Item = Meshes->Files->visualRect(Meshes->Files->currentIndex());
    // A click then a double click at the item's centre, as a user does.
    QTest::mouseClick(Meshes->Files->viewport(), Qt::LeftButton, {}, Item.center());
    QTest::mouseDClick(Meshes->Files->viewport(), Qt::LeftButton, {}, Item.center());
    EXPECT_EQ(W.Gui->Opened.value(1), Temp + "m.nif");
    EXPECT_TRUE(QFile::exists(Temp + "b.dds"));    // the model's texture came along
    QTest::keyClick(Meshes->Files, Qt::Key_Space); // other keys open nothing
    EXPECT_EQ(W.Gui->Opened.size(), 2);
    EXPECT_TRUE(W.Gui->Messages.isEmpty());

    // A type the desktop has no program for: the window says so.
    W.Gui->DesktopHasProgram = false;
    QTest::keyClick(Meshes->Files, Qt::Key_Return);
    EXPECT_EQ(W.Gui->Messages, QStringList{"message: «m.nif»: на рабочем столе нет программы, "
                                           "которая открывает файлы этого типа"});
}

TEST(Window, DragOutGivesAFileWithTheEntrysBytes) {
    TWindow W(Sample);
    TPage* Textures = W.Gui->ShowTab("textures\\");
    TGuiDriver::Click(*Textures->Folders, "textures\\");
    TGuiDriver::Click(*Textures->Files, "b.dds");
    // The caller owns what mimeData returns, hence the unique_ptr; the entry is written to a file
    // the URLs point at.
    std::unique_ptr<QMimeData> Data(
        Textures->FilesModel->mimeData({Textures->Files->currentIndex()}));
    ASSERT_TRUE(Data);
    EXPECT_TRUE(Data->hasUrls());
    const QList<QUrl> Urls = Data->urls();
    ASSERT_EQ(Urls.size(), 1);
    // The URL keeps the entry's own file name.
    EXPECT_EQ(Urls.first().fileName(), "b.dds");
    QFile File(Urls.first().toLocalFile());
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), Dds512);
    EXPECT_EQ(Data->urls(), Urls); // asked again: the same file, extracted once
    File.close();
    W.Gui->Close(); // drag-out copies go with the program
    EXPECT_FALSE(QFile::exists(Urls.first().toLocalFile()));
}

TEST(Window, InformationPanelAndExtractAllToEachTarget) {
    TWindow W(Sample);
    TBSAInform* Panel = Control<TBSAInform>(W.Form(), "BSAInform");
    EXPECT_FALSE(Panel->isHidden()); // in its holder while an archive is open
    EXPECT_EQ(Panel->FilesCountLbl->text(), "Всего файлов: 6");
    // The size is shown in whole megabytes, so this small archive reads 0.
    EXPECT_EQ(Panel->FilesSizeLbl->text(), "Размер: 0 mb");
    EXPECT_EQ(Panel->SizeOffsetEdit->text(), "12");
    // The archive's facts are not for editing.
    QTest::keyClicks(Panel->SizeOffsetEdit, "9");
    EXPECT_EQ(Panel->SizeOffsetEdit->text(), "12");
    const QString Output = W.Form().Folder().OutputFolder();
    // The preset targets are folders named after the archive: one under the output folder, one
    // beside the archive.
    EXPECT_EQ(Panel->SavePath1Radio->text(), Output + "a/");
    EXPECT_EQ(Panel->SavePath2Radio->text(), W.Dir.Path("data/a/"));
    const struct {
        QRadioButton* Radio;
        QString Target;
    } Targets[] = {{Panel->SavePath1Radio, Output + "a/"},
                   {Panel->SavePath2Radio, W.Dir.Path("data/a/")},
                   {Panel->CustomSavePathRadio, W.Dir.Path("custom/out")}};
    // Each target in turn is chosen, then everything is extracted there and the root file checked.
    for (const auto& T : Targets) {
        // The third is chosen by typing its folder.
        if (T.Radio == Panel->CustomSavePathRadio)
            QTest::keyClicks(Panel->CustomSaveEdit, T.Target);
        else
            TGuiDriver::Press(*T.Radio);
        EXPECT_TRUE(T.Radio->isChecked());
        QTest::mouseClick(Panel->ExtractBtn, Qt::LeftButton);
        QFile Readme(T.Target + "/readme.txt");
        ASSERT_TRUE(Readme.open(QIODevice::ReadOnly)) << T.Target.toStdString();
        EXPECT_EQ(Readme.readAll(), "root");
        // The progress bar is hidden again once extraction ends.
        EXPECT_FALSE(Control<QProgressBar>(W.Form(), "Progress")->isVisible());
        // The status line names the count and the target.
        EXPECT_EQ(W.Form().statusBar()->currentMessage(), "Извлечено файлов: 6 в " + T.Target);
    }
    EXPECT_TRUE(W.Gui->Messages.isEmpty()) << W.Gui->Messages.join(' ').toStdString();
}

// A target that cannot be made says so on the status bar too, not the
// extraction before it.
TEST(Window, AFailedExtractAllClearsTheLastSuccessFromTheStatusBar) {
    TWindow W({{"ok.txt", "ok"}, {"b.txt", "b"}});
    auto* Panel = Control<TBSAInform>(W.Form(), "BSAInform");
    // Typing a folder chooses the custom target.
    QTest::keyClicks(Panel->CustomSaveEdit, W.Dir.Path("out"));
    QTest::mouseClick(Panel->ExtractBtn, Qt::LeftButton);
    ASSERT_EQ(W.Form().statusBar()->currentMessage(), "Извлечено файлов: 2 в " + W.Dir.Path("out"));
    // A file named blocker stands where the target folder would be created, so the extraction
    // fails.
    W.Dir.Put("blocker", "a file");
    // Ctrl+A selects the old path so the typed one replaces it.
    TGuiDriver::Key(*Panel->CustomSaveEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Panel->CustomSaveEdit, W.Dir.Path("blocker"));
    QTest::mouseClick(Panel->ExtractBtn, Qt::LeftButton);
    ASSERT_EQ(W.Gui->Messages.size(), 1);
    // The earlier success line gives way to one saying no files were extracted.
    EXPECT_EQ(W.Form().statusBar()->currentMessage(), "Файлы не извлечены");
}

TEST(Window, ExtractAllListsWhatItSkippedAndWhatFailed) {
    TWindow W({{"..\\up.txt", "x"}, {"ok.txt", "ok"}, {"a", "file"}, {"a\\b", "below"}});
    QTest::keyClicks(Control<TBSAInform>(W.Form(), "BSAInform")->CustomSaveEdit, W.Dir.Path("out"));
    QTest::mouseClick(Control<TBSAInform>(W.Form(), "BSAInform")->ExtractBtn, Qt::LeftButton);
    ASSERT_EQ(W.Gui->Messages.size(), 2);
    // The failure is listed in the first box, the skipped name in the second.
    EXPECT_THAT(W.Gui->Messages[0].toStdString(), HasSubstr("a\\b"));
    EXPECT_THAT(W.Gui->Messages[1].toStdString(), HasSubstr("..\\up.txt"));
    EXPECT_EQ(W.Dir.Read("out/ok.txt"), "ok");
}

// SIGTERM during "Извлечь всё в": nothing of the extraction is left in the
// target, and the window closes as the signal asks.
TEST(Window, ASignalDuringExtractAllLeavesNothingAndClosesTheWindow) {
    // The handlers go in first so that the SIGTERM below is caught and recorded rather than ending
    // the program.
    InstallInterruptHandlers();
    // Many entries make the extraction long enough to take many progress steps.
    TWindow W(NumberedEntries(20000, 16));
    // The bar moves with the extraction: a signal raised at its first
    // step arrives mid-way, as one from outside would. Once only: a
    // second one would end the test program.
    bool Raised = false;
    QObject::connect(Control<QProgressBar>(W.Form(), "Progress"), &QProgressBar::valueChanged,
                     [&Raised](int Value) {
                         // Value > 0 means the first step has been taken, so the signal comes once
                         // work has begun.
                         if (Value > 0 && !Raised) {
                             Raised = true;
                             ::raise(SIGTERM);
                         }
                     });
    auto* Panel = Control<TBSAInform>(W.Form(), "BSAInform");
    QTest::keyClicks(Panel->CustomSaveEdit, W.Dir.Path("out"));
    QTest::mouseClick(Panel->ExtractBtn, Qt::LeftButton);
    ASSERT_TRUE(Raised);
    // The signal is recorded, then reset so later tests start with none pending.
    EXPECT_EQ(InterruptSignal(), SIGTERM);
    ResetInterrupt();
    // Hidden and system entries are counted too, so nothing at all may be left in the target.
    EXPECT_EQ(QDir(W.Dir.Path("out"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
    // The window closes, as the signal asks, and no box is shown.
    EXPECT_FALSE(W.Form().isVisible());
    EXPECT_TRUE(W.Gui->Messages.isEmpty()) << W.Gui->Messages.join(' ').toStdString();
}

// Names with control characters reach the boxes as "?", as on the command
// line: no escape sequence, no forged line.
TEST(Window, ControlCharactersInNamesAreShownAsQuestionMarksInTheBoxes) {
    // The first name holds ESC, "[2J" and a newline, the second a 0x01 byte; both end up in the
    // one box.
    TWindow W({{"a\x1b[2J\nb.txt", "x"}, {"c\x01.txt", "y"}, {"ok.txt", "ok"}});
    auto* Panel = Control<TBSAInform>(W.Form(), "BSAInform");
    QTest::keyClicks(Panel->CustomSaveEdit, W.Dir.Path("out"));
    QTest::mouseClick(Panel->ExtractBtn, Qt::LeftButton);
    ASSERT_EQ(W.Gui->Messages.size(), 1);
    const QString Box = W.Gui->Messages[0];
    // Each control character becomes one '?': ESC and the newline in the first name, 0x01 in the
    // second.
    EXPECT_TRUE(Box.contains("a?[2J?b.txt")) << Box.toStdString();
    EXPECT_TRUE(Box.contains("c?.txt")) << Box.toStdString();
    // The message's own lines: the heading and one per name.
    EXPECT_EQ(Box.count(u'\n'), 2) << Box.toStdString();
    EXPECT_FALSE(Box.contains(QChar(0x1b)));
    EXPECT_FALSE(Box.contains(QChar(0x01)));
}

TEST(Window, ACorruptArchiveShowsTheErrorAndKeepsTheOpenOne) {
    TWindow W(Sample);
    // Twelve bytes that the loader rejects as an archive.
    const QString Bad =
        W.Dir.Put("bad.bsa", QByteArray("\x00\x01\x00\x00\xff\xff\xff\x7f\x05\x00\x00\x00", 12));
    W.Form().LoadBSA(Bad);
    ASSERT_EQ(W.Gui->Messages.size(), 1);
    EXPECT_THAT(W.Gui->Messages[0].toStdString(), HasSubstr("bad.bsa"));
    EXPECT_EQ(W.Form().windowTitle(), W.Archive);
    EXPECT_EQ(W.Tabs().size(), 4);
    EXPECT_FALSE(Control<QProgressBar>(W.Form(), "Progress")->isVisible());
    // The open archive opened again: closed first, then shown anew.
    W.Form().LoadBSA(W.Archive);
    EXPECT_EQ(W.Gui->Messages.size(), 1);
    EXPECT_EQ(W.Tabs().size(), 4);
}

TEST(Window, DroppedFilesOpenOnlyASingleArchive) {
    TWindow W({});
    // The upper-case extension .BSA counts as an archive; notes.bsa.txt ends in .txt and does not.
    const QString Other = W.Dir.Put("x/Other.BSA", BuildArchive({{"meshes\\a.nif", "a"}}));
    const QString Text = W.Dir.Put("x/notes.bsa.txt", "text");
    struct TCase {
        QList<QUrl> Urls;
        bool Opens;
    };
    // A text file and a drop of two archives are refused; only a single archive opens.
    const TCase Cases[] = {
        {{QUrl::fromLocalFile(Text)}, false},
        {{QUrl::fromLocalFile(Other), QUrl::fromLocalFile(W.Archive)}, false},
        {{QUrl::fromLocalFile(Other)}, true},
    };
    for (const TCase& C : Cases) {
        QMimeData Data;
        Data.setUrls(C.Urls);
        // As the window system delivers a drop: entered, then dropped.
        QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&W.Form(), &Enter);
        QDropEvent Drop(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&W.Form(), &Drop);
        // The archive opens once the drop has ended.
        EXPECT_EQ(QTest::qWaitFor([&] { return W.Form().windowTitle() == Other; }, 200), C.Opens);
    }
    // Other's one top-level folder is now the only tab after Config.
    EXPECT_EQ(W.Tabs(), (QStringList{"Config", "meshes\\"}));

    // An archive that cannot be opened: the drop ends before the message.
    const QString Bad = W.Dir.Put("x/bad.bsa", "not an archive");
    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(Bad)});
    QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&W.Form(), &Enter);
    QDropEvent Drop(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&W.Form(), &Drop);
    // The drop is accepted and no box has appeared yet; the error comes once control is back in
    // the event loop.
    EXPECT_TRUE(Drop.isAccepted());
    EXPECT_TRUE(W.Gui->Messages.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !W.Gui->Messages.isEmpty(); }));
    EXPECT_THAT(W.Gui->Messages[0].toStdString(), HasSubstr("bad.bsa"));
    // The failed open leaves Other open.
    EXPECT_EQ(W.Form().windowTitle(), Other);
}

TEST(Window, OptionControlsShowWhatIsInForceAndActOnTheKeyboard) {
    struct TCase {
        QByteArray Ini;
        bool Paint;
        int Size;
    };
    // With no file, pictures are on at 32; 48 and off are read back; 64 is no choice, so 32 is
    // used.
    const TCase Cases[] = {
        {{}, true, 32},
        {"[Form1]\r\nPaintIcons=0\r\nIconSize=48\r\n", false, 48},
        {"[Form1]\r\nIconSize=64\r\n", true, 32},
    };
    for (const TCase& C : Cases) {
        TWindow W({}, C.Ini);
        TForm1& F = W.Form();
        EXPECT_EQ(Control<QCheckBox>(F, "PaintIconsCheck")->isChecked(), C.Paint);
        EXPECT_EQ(F.Browser()->PaintIcons, C.Paint);
        EXPECT_EQ(Control<QRadioButton>(F, "IconSize48Check")->isChecked(), C.Size == 48);
        EXPECT_EQ(F.Browser()->IconSize, C.Size);
        // Focus then Space: each control must react to the keyboard, not only to clicks.
        Control<QCheckBox>(F, "PaintIconsCheck")->setFocus();
        QTest::keyClick(Control<QCheckBox>(F, "PaintIconsCheck"), Qt::Key_Space);
        EXPECT_EQ(F.Browser()->PaintIcons, !C.Paint);
        (C.Size == 48 ? Control<QRadioButton>(F, "IconSize32Check")
                      : Control<QRadioButton>(F, "IconSize48Check"))
            ->setFocus();
        QTest::keyClick(C.Size == 48 ? Control<QRadioButton>(F, "IconSize32Check")
                                     : Control<QRadioButton>(F, "IconSize48Check"),
                        Qt::Key_Space);
        EXPECT_EQ(F.Browser()->IconSize, C.Size == 48 ? 32 : 48);
    }
}

TEST(Window, TheIconsFolderAsPicturesWithPlaceholdersAndProgress) {
    std::vector<TFixtureEntry> Entries;
    // One 64x64 picture serves every good icon.
    const QByteArray Icon = MakeDDS(TestPattern(64, 64), {TPixelFormat::DXT1, 1, false, false});
    // Forty-nine icons in "many"; in "few" one good, one empty and one that is no picture.
    for (int i = 0; i < 49; ++i)
        Entries.push_back({"icons\\many\\" + QByteArray::number(i) + ".dds", Icon});
    Entries.push_back({"icons\\few\\good.dds", Icon});
    Entries.push_back({"icons\\few\\empty.dds", ""});
    Entries.push_back({"icons\\few\\Text.dds", "no picture"});
    TWindow W(Entries);
    TForm1& F = W.Form();
    TPage* Icons = W.Gui->ShowTab("icons\\");
    // The decoration of a row is its picture, turned into an image for comparison.
    auto Picture = [&](int Row) {
        return Icons->FilesModel->data(Icons->FilesModel->index(Row), Qt::DecorationRole)
            .value<QPixmap>()
            .toImage();
    };
    // A maximum of 100 set by hand shows whether loading a folder used the bar: a load that used
    // it would change the value.
    Control<QProgressBar>(F, "Progress")->setMaximum(100);
    TGuiDriver::Click(*Icons->Folders, "icons\\few\\");
    for (const int Size : {32, 48}) {
        EXPECT_EQ(Icons->Files->viewMode(), QListView::IconMode);
        EXPECT_TRUE(Icons->Files->dragEnabled()); // pictures are dragged out as files are
        // As wide as ever, and at least as high: names take two lines.
        EXPECT_EQ(Icons->Files->gridSize().width(), Size == 32 ? 64 : 84);
        EXPECT_GE(Icons->Files->gridSize().height(), Size == 32 ? 64 : 84);
        // Sorted as the list view sorts.
        EXPECT_EQ(W.Items(*Icons->Files), (QStringList{"empty.dds", "good.dds", "Text.dds"}));
        // The picture is scaled to the chosen icon size.
        EXPECT_EQ(Picture(1).size(), QSize(Size, Size));
        EXPECT_NE(Picture(0), Picture(1)); // no picture is repeated for an entry that has none
        EXPECT_EQ(Picture(0), Picture(2)); // both the placeholder
        EXPECT_EQ(Control<QProgressBar>(F, "Progress")->maximum(),
                  100); // 3 files: the bar is not used
        // 48 chosen on the Config tab: the folder shown is drawn again.
        W.Gui->ShowTab("Config");
        // Clicked near its left edge, on the indicator; the folder shown is then drawn again at
        // 48.
        QTest::mouseClick(Control<QRadioButton>(F, "IconSize48Check"), Qt::LeftButton, {},
                          QPoint(8, Control<QRadioButton>(F, "IconSize48Check")->height() / 2));
        W.Gui->ShowTab("icons\\");
    }
    // Forty-nine pictures use the bar, which is hidden again afterwards.
    TGuiDriver::Click(*Icons->Folders, "icons\\many\\");
    EXPECT_EQ(Control<QProgressBar>(F, "Progress")->maximum(), 48);
    EXPECT_FALSE(Control<QProgressBar>(F, "Progress")->isVisible());
    // Pictures off: the folder shown is a list like any other.
    W.Gui->ShowTab("Config");
    QTest::mouseClick(Control<QCheckBox>(F, "PaintIconsCheck"), Qt::LeftButton, {},
                      QPoint(8, Control<QCheckBox>(F, "PaintIconsCheck")->height() / 2));
    W.Gui->ShowTab("icons\\");
    // With pictures off the icons folder is a list, and its files still drag out.
    EXPECT_EQ(Icons->Files->viewMode(), QListView::ListMode);
    EXPECT_TRUE(Icons->Files->dragEnabled());
    // All 49 files of the folder are listed.
    EXPECT_EQ(Icons->FilesModel->Count(), 49);
}

TEST(Window, LogWindowAndTheHashLine) {
    TWindow W({});
    TForm1& F = W.Form();
    TLogForm& Log = W.Gui->Log();
    EXPECT_FALSE(Log.isVisible());
    // The button writes the hashes of the field's name as a line in the log and shows the log.
    QTest::mouseClick(Control<QPushButton>(F, "sSpeedButton6"), Qt::LeftButton);
    EXPECT_TRUE(Log.isVisible());
    EXPECT_EQ(Log.Memo->toPlainText(), "Hash1=1886218527  Hash2=2244872588");
    // The title is the number of hash lines so far.
    EXPECT_EQ(Log.windowTitle(), "1");
    // Ctrl+A selects the field's text so the typed name replaces it.
    TGuiDriver::Key(*Control<QLineEdit>(F, "CalcHashEdit"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Control<QLineEdit>(F, "CalcHashEdit"), "SIMPLE.DDS");
    QTest::mouseClick(Control<QPushButton>(F, "sSpeedButton6"), Qt::LeftButton);
    EXPECT_EQ(Log.windowTitle(), "2");
    // A name of one letter has no hash: the status bar says why.
    TGuiDriver::Key(*Control<QLineEdit>(F, "CalcHashEdit"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Control<QLineEdit>(F, "CalcHashEdit"), "x");
    QTest::mouseClick(Control<QPushButton>(F, "sSpeedButton6"), Qt::LeftButton);
    // The refused name adds no line, so the count stays at 2.
    EXPECT_EQ(Log.windowTitle(), "2");
    EXPECT_EQ(F.statusBar()->currentMessage(),
              "Хэш не посчитан: в имени должно быть хотя бы два символа");
    // A hash counted then leaves its own line, not the failure before.
    QTest::keyClicks(Control<QLineEdit>(F, "CalcHashEdit"), "y");
    QTest::mouseClick(Control<QPushButton>(F, "sSpeedButton6"), Qt::LeftButton);
    EXPECT_EQ(Log.windowTitle(), "3");
    // The status bar repeats the newest log line.
    EXPECT_EQ(F.statusBar()->currentMessage(), Log.Memo->toPlainText().split('\n').last());
    QTest::mouseClick(Log.ClearButton, Qt::LeftButton);
    EXPECT_TRUE(Log.Memo->toPlainText().isEmpty());
    // Clearing the log also clears the count in its title.
    EXPECT_EQ(Log.windowTitle(), "");
}

TEST(FileList, SortsWithoutRegardToCaseInEveryScriptAndKeepsEqualNamesInOrder) {
    // The model is used alone, with no window.
    TFileListModel Model;
    std::vector<TFileListModel::TItem> Items;
    int Entry = 0;
    // Entry numbers follow input order, so the sorted list shows where each name came from.
    for (const char* Name : {"b.DDS", "Б.nif", "a.tga", "а.jpg", "B.dds", "в.bmp", "ß.kf", "A.TGA"})
        Items.push_back({QString::fromUtf8(Name), Entry++, 0});
    Model.SetList(Items, nullptr);
    QStringList Names;
    QList<int> Icons, Entries;
    for (int Row = 0; Row < Model.Count(); ++Row) {
        Names << Model.Item(Row).Name;
        Icons << Model.Item(Row).Icon;
        Entries << Model.Item(Row).BSAIndex;
    }
    // Latin names first, then ß, then Cyrillic, case ignored in each; equal names keep input
    // order, a.tga (2) before A.TGA (7), b.DDS (0) before B.dds (4).
    EXPECT_EQ(Names,
              QString::fromUtf8("a.tga A.TGA b.DDS B.dds ß.kf а.jpg Б.nif в.bmp").split(' '));
    EXPECT_EQ(Entries, (QList<int>{2, 7, 0, 4, 6, 3, 1, 5}));
    // Icons go by extension whatever its case: .tga 1, .dds 0, .kf generic, .jpg 2, .nif 4, .bmp
    // 3.
    EXPECT_EQ(Icons, (QList<int>{1, 1, 0, 0, GenericIcon, 2, 4, 3}));
}

// The kinds themselves are pinned with the other kind tests; here the list
// holds a sheet for each.
TEST(FileList, EveryKindHasItsSheet) {
    // One icon for each kind index from 0 to GenericIcon.
    EXPECT_EQ(FileTypeIcons().size(), GenericIcon + 1);
    for (const QIcon& Icon : FileTypeIcons())
        EXPECT_FALSE(Icon.isNull());
}

TEST(Window, TheWheelScrollsTheListUnderThePointerNotTheFocusedOne) {
    std::vector<TFixtureEntry> Entries;
    // Three hundred folders make the folder list scroll in a 400-high window.
    for (int i = 0; i < 300; ++i)
        Entries.push_back({"meshes\\f" + QByteArray::number(1000 + i) + "\\a.nif", "a"});
    TWindow W(Entries);
    TPage* Page = W.Gui->ShowTab("meshes\\");
    W.Form().resize(900, 400);
    QCoreApplication::processEvents();
    Page->Files->setFocus(); // the focus elsewhere
    QScrollBar* Bar = Page->Folders->verticalScrollBar();
    // The list must be able to scroll, or the check below proves nothing.
    ASSERT_GT(Bar->maximum(), 0);
    const QPoint At = Page->Folders->viewport()->rect().center();
    // -240 is two notches down at 120 each, sent to the folder list's viewport, the list under the
    // pointer.
    QWheelEvent Wheel(At, Page->Folders->viewport()->mapToGlobal(At), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Page->Folders->viewport(), &Wheel);
    // The folder list moved though the focus was on the file list.
    EXPECT_GT(Bar->value(), 0);
}

TEST(Window, TheAssociationButtonMakesThisProgramTheUsersBsaHandler) {
    TWindow W({});
    // The XDG data and config homes point into the scratch folder while the button runs, so its
    // files land there, and the old values are put back before any check can end the test.
    const QByteArray OldData = qgetenv("XDG_DATA_HOME"), OldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(W.Dir.Path("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(W.Dir.Path("config")));
    QTest::mouseClick(Control<QPushButton>(W.Form(), "sSpeedButton1"), Qt::LeftButton);
    qputenv("XDG_DATA_HOME", OldData);
    qputenv("XDG_CONFIG_HOME", OldConfig);
    EXPECT_TRUE(W.Gui->Messages.isEmpty()) << W.Gui->Messages.join(' ').toStdString();
    EXPECT_EQ(W.Form().statusBar()->currentMessage(),
              "Файлы .bsa теперь открываются этой программой");
    // The desktop entry runs this program by its quoted path with the file as %f.
    EXPECT_THAT(
        W.Dir.Read("data/applications/arcwright.desktop").toStdString(),
        HasSubstr("Exec=\"" + QCoreApplication::applicationFilePath().toStdString() + "\" %f"));
    // The BSA type is mapped to the new entry in mimeapps.list.
    EXPECT_THAT(W.Dir.Read("config/mimeapps.list").toStdString(),
                HasSubstr("application/x-bsa=arcwright.desktop;"));
    // The program's own icon, in the sizes the window loads.
    for (const int Size : {16, 32, 48, 256})
        EXPECT_EQ(QImage(QStringLiteral(":/icons/arcwright-%1.png").arg(Size)).size(),
                  QSize(Size, Size));
}

TEST(Window, MissingTexturesOfTheWholeArchiveGoToTheLog) {
    // The model names there.dds, which the archive has, and gone.dds, which it lacks.
    TWindow W(
        {{"meshes\\a.nif", MakeNif({"there.dds", "gone.dds"})}, {"textures\\there.dds", "t"}});
    QTest::mouseClick(Control<QPushButton>(W.Form(), "MissingTexturesBtn"), Qt::LeftButton);
    TLogForm& Log = W.Gui->Log();
    EXPECT_TRUE(Log.isVisible());
    // The log gives a heading with the archive, then each model with its missing textures indented
    // below it.
    EXPECT_EQ(Log.Memo->toPlainText(),
              "Недостающие текстуры: " + W.Archive + "\nmeshes\\a.nif\n    gone.dds");
}

TEST(Window, CtrlOAndTheRecentArchivesOpenAnArchiveWhileBrowsing) {
    TWindow W(std::vector<TFixtureEntry>{{"meshes\\a.nif", "a"}});
    const QString Other = W.Dir.Put("data/other.bsa", BuildArchive({{"textures\\b.dds", "b"}}));
    // The recent list's rows, newest first.
    auto Recent = [&] { return W.Items(*Control<QListView>(W.Form(), "RecentList")); };
    EXPECT_EQ(Recent(), QStringList{W.Archive});
    // ChooseArchive stands in for the file dialog and returns Other.
    W.Form().ChooseArchive = [&] { return Other; };
    QTest::keyClick(&W.Form(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(W.Form().windowTitle(), Other);
    // Other goes to the top and the earlier archive moves down.
    EXPECT_EQ(Recent(), (QStringList{Other, W.Archive}));

    // The button on the Config tab does what Ctrl+O does.
    W.Form().ChooseArchive = [&] { return W.Archive; };
    W.Gui->ShowTab("Config");
    QTest::mouseClick(Control<QPushButton>(W.Form(), "OpenArcBtn"), Qt::LeftButton);
    EXPECT_EQ(W.Form().windowTitle(), W.Archive);

    // The recent list opens what it names, and keeps it across runs.
    ASSERT_TRUE(TGuiDriver::Click(*Control<QListView>(W.Form(), "RecentList"), W.Archive));
    // Return on a recent row opens it.
    TGuiDriver::Key(*Control<QListView>(W.Form(), "RecentList"), Qt::Key_Return);
    EXPECT_EQ(W.Form().windowTitle(), W.Archive);
    // Close saves the recent list; a second driver on the same folder, with no archive, reads it.
    W.Gui->Close();
    TGuiDriver Again(W.Dir.Path("prog"));
    EXPECT_EQ(W.Items(*Control<QListView>(Again.Form(), "RecentList")),
              (QStringList{W.Archive, Other}));

    // A new archive of no files goes for an archive opened without a word.
    QTest::mouseClick(Control<QToolButton>(Again.Form(), "NewArcBtn"), Qt::LeftButton);
    Again.Form().ChooseArchive = [&] { return Other; };
    QTest::keyClick(&Again.Form(), Qt::Key_O, Qt::ControlModifier);
    // The window is back to browsing.
    EXPECT_EQ(Again.Form().WorkMode(), TForm1::TWorkMode::Browsing);
    EXPECT_EQ(Again.Form().windowTitle(), Other);
    EXPECT_TRUE(Again.Messages.isEmpty());
}

TEST(Window, TheSearchFieldFiltersTheShownFolderAndItemsKeepTheirEntries) {
    TWindow W(
        {{"textures\\a.dds", MakeDDS(TestPattern(8, 8), {TPixelFormat::DXT1, 1, false, false})},
         {"textures\\iron_b.dds",
          MakeDDS(TestPattern(16, 4), {TPixelFormat::DXT1, 1, false, false})},
         {"textures\\iron_c.tga", "c"},
         {"textures\\d.dds", "d"}});
    TPage* Page = W.Gui->ShowTab("textures\\");
    TGuiDriver::Click(*Page->Folders, "textures\\");
    auto Rows = [&] { return W.Items(*Page->Files); };
    // Plain text matches anywhere in the name, case ignored; with * or ? the pattern must match
    // the whole name, so "?.dds" takes only one-letter names, and an empty field lists every file.
    const std::pair<const char*, QStringList> Cases[] = {
        {"IRON", {"iron_b.dds", "iron_c.tga"}},
        {"*.dds", {"a.dds", "d.dds", "iron_b.dds"}},
        {"?.dds", {"a.dds", "d.dds"}},
        {"nothing", {}},
        {"", {"a.dds", "d.dds", "iron_b.dds", "iron_c.tga"}},
    };
    for (const auto& [Filter, Expected] : Cases) {
        // Each filter starts from an empty field.
        Page->FindEdit->clear();
        QTest::keyClicks(Page->FindEdit, QString::fromUtf8(Filter));
        EXPECT_EQ(Rows(), Expected) << Filter;
    }
    // A filtered row is its own entry: the preview shows iron_b, not a.
    QTest::keyClicks(Page->FindEdit, "iron");
    // After "iron" the list starts with iron_b; the preview must use its own entry, not that of
    // the row once in its place.
    TGuiDriver::Click(*Page->Files, "iron_b.dds");
    EXPECT_EQ(Control<QLabel>(W.Form(), "LabDim")->text(), "Dimension: 16x4 pixels");
}

TEST(Window, CtrlFFindsEntriesByPathAndGoesToTheChosenOne) {
    TWindow W({{"meshes\\a.nif", "a"},
               {"textures\\armor\\iron\\cuirass.dds",
                MakeDDS(TestPattern(16, 4), {TPixelFormat::DXT1, 1, false, false})},
               {"textures\\armor\\steel\\cuirass.dds", "s"},
               {"textures\\sky\\clouds.dds", "c"}});
    QTest::keyClick(&W.Form(), Qt::Key_F, Qt::ControlModifier);
    TSearchDialog* Search = Control<TSearchDialog>(W.Form(), "SearchDialog");
    ASSERT_TRUE(Search->isVisible());
    auto Results = [&] { return W.Items(*Search->SearchResults); };
    // Search matches the whole path: plain text anywhere, case ignored; "*\\iron\\*" needs an iron
    // folder; "?" takes one character, here the s of sky.
    const std::pair<const char*, QStringList> Cases[] = {
        {"CUIRASS", {"textures\\armor\\iron\\cuirass.dds", "textures\\armor\\steel\\cuirass.dds"}},
        {"*\\iron\\*", {"textures\\armor\\iron\\cuirass.dds"}},
        {"*.nif", {"meshes\\a.nif"}},
        {"cuirass.dds",
         {"textures\\armor\\iron\\cuirass.dds", "textures\\armor\\steel\\cuirass.dds"}},
        {"textures\\?ky*", {"textures\\sky\\clouds.dds"}},
        {"nothing", {}},
    };
    for (const auto& [Filter, Expected] : Cases) {
        Search->SearchEdit->clear();
        QTest::keyClicks(Search->SearchEdit, QString::fromUtf8(Filter));
        EXPECT_EQ(Results(), Expected) << Filter;
    }
    // The count follows the last search, "nothing".
    EXPECT_EQ(Search->SearchCount->text(), "Найдено: 0");

    // A chosen result: its tab, its folder, its file, its preview.
    Search->SearchEdit->clear();
    QTest::keyClicks(Search->SearchEdit, "iron");
    ASSERT_TRUE(TGuiDriver::Click(*Search->SearchResults, "textures\\armor\\iron\\cuirass.dds"));
    // Return on a result goes to its tab, folder and file.
    TGuiDriver::Key(*Search->SearchResults, Qt::Key_Return);
    EXPECT_EQ(W.Form().Pages()->Caption(W.Form().Pages()->CurrentIndex()), "textures\\");
    TPage* Page = W.Form().Browser()->ActivePage();
    ASSERT_NE(Page, nullptr);
    EXPECT_EQ(Page->SelectedFolder(), "textures\\armor\\iron\\");
    EXPECT_EQ(Page->SelectedBSAFile(), "textures\\armor\\iron\\cuirass.dds");
    EXPECT_EQ(Control<QLabel>(W.Form(), "LabDim")->text(), "Dimension: 16x4 pixels");
}

TEST(Window, ThePreviewFitsZoomsAndShowsColourOrAlphaAlone) {
    // Colour and alpha differ: red where transparent, blue half covered.
    QImage Picture(16, 8, QImage::Format_ARGB32);
    // Left half red with alpha 0, right half blue with alpha 128.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            Picture.setPixel(x, y, x < 8 ? qRgba(255, 0, 0, 0) : qRgba(0, 0, 255, 128));
    TWindow W({{"textures\\t.dds", MakeDDS(Picture, {TPixelFormat::A8R8G8B8, 1, false, false})}});
    TPage* Page = W.Gui->ShowTab("textures\\");
    TGuiDriver::Click(*Page->Folders, "textures\\");
    TGuiDriver::Click(*Page->Files, "t.dds");
    TForm1& F = W.Form();
    auto Shown = [&] { return Page->Image->Shown(); };
    EXPECT_EQ(Shown().pixel(0, 0), qRgb(255, 255, 255)); // the checkerboard under transparency

    // Choice 1 shows colour with alpha ignored; choice 2 shows alpha as grey, 0 black and 128 mid
    // grey.
    const std::pair<int, std::pair<QRgb, QRgb>> Views[] = {
        {1, {qRgb(255, 0, 0), qRgb(0, 0, 255)}},   // colour alone
        {2, {qRgb(0, 0, 0), qRgb(128, 128, 128)}}, // alpha alone, as grey
    };
    for (const auto& [Index, Expected] : Views) {
        TGuiDriver::Key(*Control<QComboBox>(F, "ChannelsList"), Qt::Key_Down); // the next choice
        ASSERT_EQ(Control<QComboBox>(F, "ChannelsList")->currentIndex(), Index);
        EXPECT_EQ(Shown().pixel(0, 0), Expected.first) << Index;
        EXPECT_EQ(Shown().pixel(8, 0), Expected.second) << Index;
    }
    // Channel choices leave the size unchanged.
    EXPECT_EQ(Shown().size(), QSize(16, 8));

    // Ctrl+wheel over the picture zooms by steps of 1.25; 100% goes back.
    QWheelEvent Wheel(QPointF(2, 2), QPointF(2, 2), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // The wheel is sent to the picture's parent widget.
    QCoreApplication::sendEvent(Page->Image->parentWidget(), &Wheel);
    EXPECT_EQ(Shown().size(), QSize(20, 10));
    QTest::mouseClick(Control<QToolButton>(F, "FitBtn"), Qt::LeftButton);
    EXPECT_EQ(Shown().width(), Page->ImageArea().width()); // 2:1, wider than tall
    // A fitted picture is fitted again when its area changes size.
    W.Form().resize(W.Form().width() + 200, W.Form().height());
    // The refit follows the resize events, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown().width() == Page->ImageArea().width(); }));
    // Ctrl+wheel from fitted goes on from the size shown (down: the
    // fitted picture is at more than 16x, the most there is).
    const int Fitted = Shown().width();
    QWheelEvent Down(QPointF(2, 2), QPointF(2, 2), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Page->Image->parentWidget(), &Down);
    // Zooming by wheel turns Fit off.
    EXPECT_FALSE(Control<QToolButton>(F, "FitBtn")->isChecked());
    // Within a pixel of the fitted width divided by 1.25.
    EXPECT_NEAR(Shown().width(), Fitted / 1.25, 1);
    // Actual size shows 16x8 and leaves Fit off.
    QTest::mouseClick(Control<QToolButton>(F, "ActualSizeBtn"), Qt::LeftButton);
    EXPECT_FALSE(Control<QToolButton>(F, "FitBtn")->isChecked());
    EXPECT_EQ(Shown().size(), QSize(16, 8));

    // The choices are kept in Config.ini's "Preview" section.
    TGuiDriver::Key(*Control<QComboBox>(F, "ChannelsList"), Qt::Key_End);
    W.Gui->Close();
    EXPECT_THAT(W.Dir.Read("prog/Config.ini").toStdString(), HasSubstr("[Preview]"));
    EXPECT_THAT(W.Dir.Read("prog/Config.ini").toStdString(), HasSubstr("Channels=2"));
}

TEST(Window, SeveralFilesDragOutTogetherAndAFolderExtractsWithItsSubfolders) {
    TWindow W({{"textures\\a.dds", "aaa"},
               {"textures\\b.dds", "bbbb"},
               {"textures\\c.dds", "c"},
               {"textures\\sub\\d.dds", "dd"},
               {"textures\\..\\up.dds", "up"},
               {"other.txt", "o"}});
    TPage* Page = W.Gui->ShowTab("textures\\");
    TGuiDriver::Click(*Page->Folders, "textures\\");
    // a and c selected, as Ctrl+click does.
    TGuiDriver::Click(*Page->Files, "a.dds");
    TGuiDriver::Click(*Page->Files, "c.dds", Qt::ControlModifier);
    // The Ctrl+click adds c to a, making two selected entries.
    ASSERT_EQ(Page->SelectedEntries().size(), 2);
    std::unique_ptr<QMimeData> Data(
        Page->FilesModel->mimeData(Page->Files->selectionModel()->selectedIndexes()));
    ASSERT_TRUE(Data);
    QStringList Got;
    for (const QUrl& Url : Data->urls()) {
        QFile File(Url.toLocalFile());
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        Got << Url.fileName() + u'=' + QString::fromLatin1(File.readAll());
    }
    // Sorted because only the set of files is checked, not the URL order.
    Got.sort();
    EXPECT_EQ(Got, (QStringList{"a.dds=aaa", "c.dds=c"}));

    // "Копировать путь" and "Извлечь в…" of the file list's selection.
    TBSABrowser* Browser = W.Form().Browser();
    // ContextPaths and ContextEntries with false take the file list's selection; with true, the
    // folder list's.
    EXPECT_EQ(Browser->ContextPaths(Page, false), "textures\\a.dds\ntextures\\c.dds");
    Browser->ExtractEntriesTo(Browser->ContextEntries(Page, false), W.Dir.Path("out1"));
    EXPECT_EQ(W.Dir.Read("out1/textures/a.dds"), "aaa");
    EXPECT_EQ(W.Dir.Read("out1/textures/c.dds"), "c");
    // b was not selected and is not written.
    EXPECT_FALSE(W.Dir.Exists("out1/textures/b.dds"));

    // The folder list: the folder with its subfolders; a name that would
    // leave the target is refused as extract-all refuses it.
    EXPECT_EQ(Browser->ContextPaths(Page, true), "textures\\");
    // Earlier boxes are cleared so only this extraction's are counted.
    W.Gui->Messages.clear();
    Browser->ExtractEntriesTo(Browser->ContextEntries(Page, true), W.Dir.Path("out2/in"));
    EXPECT_EQ(W.Dir.Read("out2/in/textures/b.dds"), "bbbb");
    EXPECT_EQ(W.Dir.Read("out2/in/textures/sub/d.dds"), "dd");
    EXPECT_FALSE(W.Dir.Exists("out2/in/other.txt"));
    // up.dds is written neither above the target nor inside it.
    EXPECT_FALSE(W.Dir.Exists("out2/up.dds"));
    EXPECT_FALSE(W.Dir.Exists("out2/in/up.dds"));
    ASSERT_EQ(W.Gui->Messages.size(), 1);
    EXPECT_THAT(W.Gui->Messages[0].toStdString(), HasSubstr("up.dds"));
}

TEST(Window, AFolderDraggedOutArrivesWithItsFilesAndSubfoldersAndNothingOutside) {
    TWindow W({{"textures\\a.dds", "aaa"},
               {"textures\\sub\\d.dds", "dd"},
               {"textures\\..\\..\\up.dds", "up"},
               {"meshes\\m.nif", "m"}});
    TPage* Page = W.Gui->ShowTab("textures\\");
    ASSERT_TRUE(TGuiDriver::Click(*Page->Folders, "textures\\"));
    QAbstractItemModel* Folders = Page->Folders->model();
    // Folder rows can be dragged.
    EXPECT_TRUE(Folders->flags(Page->Folders->currentIndex()) & Qt::ItemIsDragEnabled);
    std::unique_ptr<QMimeData> Data(Folders->mimeData({Page->Folders->currentIndex()}));
    ASSERT_TRUE(Data);
    const QList<QUrl> Urls = Data->urls();
    ASSERT_EQ(Urls.size(), 1);
    const QString Dropped = Urls.first().toLocalFile();
    // The folder arrives under its own name, without the backslash.
    EXPECT_EQ(QFileInfo(Dropped).fileName(), "textures");
    QStringList Files;
    // Everything under the dropped folder's parent is listed, to catch files put beside it.
    QDirIterator It(QFileInfo(Dropped).path(), QDir::Files, QDirIterator::Subdirectories);
    while (It.hasNext())
        Files << QDir(QFileInfo(Dropped).path()).relativeFilePath(It.next());
    Files.sort();
    EXPECT_EQ(Files,
              (QStringList{"textures/a.dds", "textures/sub/d.dds"})); // nothing else, nowhere else
    QFile A(Dropped + "/a.dds");
    ASSERT_TRUE(A.open(QIODevice::ReadOnly));
    EXPECT_EQ(A.readAll(), "aaa");
    ASSERT_EQ(W.Gui->Messages.size(), 1); // the name that would leave the folder
    EXPECT_THAT(W.Gui->Messages[0].toStdString(), HasSubstr("up.dds"));
    // The whole scratch folder is searched, so up.dds is nowhere.
    QDirIterator Everywhere(W.Dir.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (Everywhere.hasNext())
        EXPECT_FALSE(Everywhere.next().endsWith("up.dds"));

    // "Открыть" on the folder: copied into Temp/ and shown by the desktop.
    W.Gui->Opened.clear();
    // OpenFolder returns the path it gave to the desktop.
    const QString Shown = W.Form().Browser()->OpenFolder(QStringLiteral("textures\\sub\\"));
    EXPECT_EQ(W.Gui->Opened, QStringList{Shown});
    // The copy keeps the folder's archive path under Temp.
    EXPECT_EQ(W.Dir.Read(QStringLiteral("prog/Temp/textures/sub/d.dds")), "dd");
}

TEST(Window, QtsOwnTextsAreRussianToo) {
    // The standard buttons and file choosers that Qt words itself.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Отмена");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), "&Открыть");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Перейти к:");
}
