// What the window keeps in Config.ini, and what it does when it cannot.
#include "core/platform/MemIniFile.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PageControl.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QSplitter>
#include <QTest>
#include <QTextEdit>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testing::HasSubstr;

namespace {

// The keys of a section after a run, in file order.
QStringList Keys(const QByteArray& Ini, const QString& Section) {
    QStringList Out;
    // In stays true from a header that names Section exactly up to the next header; the comparison
    // is case-sensitive, so "[form1]" would not match "Form1".
    bool In = false;
    for (const QByteArray& Line : Ini.split('\n')) {
        // Latin-1 turns each byte into one character, so no byte is lost; trimming removes the \r
        // of the CRLF lines the window writes, without which "[Form1]\r" would never equal
        // "[Form1]".
        const QString L = QString::fromLatin1(Line).trimmed();
        // Any line opening with '[' ends the current section, even one without a closing ']',
        // which then only turns In off.
        if (L.startsWith(u'[')) {
            In = L == u'[' + Section + u']';
            continue;
        }
        // Lines without '=' are skipped; the key is the text before the first '=', so
        // "LastPageName=\\" gives "LastPageName", and a key written twice appears twice, in file
        // order.
        if (In && L.contains(u'=')) Out << L.left(L.indexOf(u'='));
    }
    return Out;
}

// The sections of a settings file, sorted.
QStringList Sections(const QByteArray& Ini) {
    QStringList Out;
    for (const QByteArray& Line : Ini.split('\n')) {
        const QString L = QString::fromLatin1(Line).trimmed();
        // Only lines with both brackets count; mid(1, size-2) strips them, so "[\\]" yields "\\"
        // and "[]" yields an empty name.
        if (L.startsWith(u'[') && L.endsWith(u']')) Out << L.mid(1, L.size() - 2);
    }
    // The default sort compares character codes, so "\\" (0x5C) comes after "Recent" (0x52), which
    // is why the expected lists below put it last.
    Out.sort();
    return Out;
}

// Moves the file column's splitter as a user drags it.
void DragFilesSplitter(TPage& Page, int By) {
    // ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on without
    // the drag.
    auto* Splitter = Page.findChild<QSplitter*>(QStringLiteral("SplitterFiles"));
    ASSERT_TRUE(Splitter);
    // QSplitter never shows handle 0, so handle 1 is the one between the first and second panes.
    QSplitterHandle* Handle = Splitter->handle(1);
    const QPoint From = Handle->rect().center();
    // Press, move and release all go to the handle in its own coordinates, so the boundary moves
    // By pixels sideways; a negative By moves it left.
    QTest::mousePress(Handle, Qt::LeftButton, {}, From);
    QTest::mouseMove(Handle, From + QPoint(By, 0));
    QTest::mouseRelease(Handle, Qt::LeftButton, {}, From + QPoint(By, 0));
}

} // namespace

TEST(Settings, AfterARunOnlyWhatWasChangedIsWritten) {
    // Form1's keys in the order the window writes them; with an archive open, PaintIcons and
    // IconSize follow at the end.
    const QStringList Window = {"Maximized", "Top",          "Left",     "Height",
                                "Width",     "LastPageName", "SkinName", "OnTop"};
    // The keys of a page section, written only once that page's layout has been changed, here by
    // the drag.
    const QStringList Layout = {"NifTextureListVisible", "NifTextureList.Height", "ImageVisible",
                                "Files.Width"};
    struct TCase {
        const char* Name;
        bool WithArchive;
        bool Drag; // the root page's splitter moved
        QStringList Sections;
        const char* LastPage;
    };
    // Without an archive no Recent section appears and LastPageName stays Config; with one,
    // showing the root tab last makes it "\\", and only the drag adds the root's own section.
    const TCase Cases[] = {
        {"no archive", false, false, {"Form1", "LogForm"}, "Config"},
        {"pages shown, left as they were", true, false, {"Form1", "LogForm", "Recent"}, "\\"},
        {"a splitter moved on the root page",
         true,
         true,
         {"Form1", "LogForm", "Recent", "\\"},
         "\\"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A fresh folder per case keeps one case's Config.ini from reaching the next.
        TScratch Dir;
        const QString Archive =
            Dir.Put("a.bsa", BuildArchive({{"Meshes\\a.nif", "a"}, {"readme.txt", "r"}}));
        {
            // The driver lives in this inner block so that its end writes Config.ini before the
            // file is read below.
            TGuiDriver Gui(Dir.Path(), C.WithArchive ? QStringList{Archive} : QStringList{});
            if (C.WithArchive) {
                // Meshes is shown first and the root last, so LastPageName must follow the most
                // recent tab; showing pages alone writes no page section.
                Gui.ShowTab("Meshes\\");
                TPage* Root = Gui.ShowTab("");
                ASSERT_TRUE(Root);
                if (C.Drag) DragFilesSplitter(*Root, -60);
            }
        }
        const QByteArray Ini = Dir.Read("Config.ini");
        EXPECT_EQ(Sections(Ini), C.Sections);
        EXPECT_EQ(Keys(Ini, "Form1"),
                  (C.WithArchive ? Window + QStringList{"PaintIcons", "IconSize"} : Window));
        // The \r\n in the pattern pins the value's end, so "LastPageName=\\" cannot pass by being
        // the start of a longer name.
        EXPECT_THAT(Ini.toStdString(),
                    HasSubstr(std::string("LastPageName=") + C.LastPage + "\r\n"));
        if (C.WithArchive) {
            EXPECT_EQ(Keys(Ini, "Recent"), QStringList{"File1"}); // no empty places
        }
        if (C.Drag) {
            EXPECT_EQ(Keys(Ini, "\\"), Layout);
        }
        // LogForm keeps only its four geometry keys in each case.
        EXPECT_EQ(Keys(Ini, "LogForm"), (QStringList{"Top", "Left", "Height", "Width"}));
    }
}

TEST(Settings, TheWindowOpensOnTheStoredPageOrOnConfig) {
    // Each pair is the stored LastPageName and the caption expected on the current tab; a null
    // stored value writes no Config.ini at all.
    const std::pair<const char*, const char*> Cases[] = {
        {nullptr, "Config"},      // a first run
        {"", "Config"},           // no name stored
        {"nothing\\", "Config"},  // a name no tab has
        {"\\", "\\"},             // the root's tab, as it shows
        {"MESHES\\", "meshes\\"}, // letter case ignored
        {"Config", "Config"},
    };
    for (const auto& [Stored, Shown] : Cases) {
        SCOPED_TRACE(Stored ? Stored : "(no file)");
        TScratch Dir;
        if (Stored) Dir.Put("Config.ini", QByteArray("[Form1]\r\nLastPageName=") + Stored + "\r\n");
        const QString Archive =
            Dir.Put("a.bsa", BuildArchive({{"meshes\\a.nif", "a"}, {"readme.txt", "r"}}));
        TGuiDriver Gui(Dir.Path(), {Archive});
        TPageControl* Pages = Gui.Form().Pages();
        // The shown caption is compared, not the stored text: "MESHES\\" resolves to the archive's
        // own "meshes\\".
        EXPECT_EQ(Pages->ShownCaption(Pages->CurrentIndex()), QString::fromUtf8(Shown));
        // The page shown is the active one, or none for Config.
        TPage* Active = Gui.Form().Browser()->ActivePage();
        EXPECT_EQ(Active == nullptr, QString::fromUtf8(Shown) == u"Config");
    }
}

TEST(Settings, AnOldSectionOfNoNameIsTheRootPagesLayoutReadOnce) {
    TScratch Dir;
    // The section named "[]" is where older files keep the root's layout; LastPageName points at
    // the root, so the root page is active at start.
    Dir.Put("Config.ini", "[Form1]\r\nLastPageName=\\\r\n[]\r\nImageVisible=0\r\n");
    const QString Archive = Dir.Put("a.bsa", BuildArchive({{"readme.txt", "r"}}));
    {
        TGuiDriver Gui(Dir.Path(), {Archive});
        TPage* Root = Gui.Form().Browser()->ActivePage();
        ASSERT_TRUE(Root);
        EXPECT_FALSE(Root->ImageVisible());
        // The drag changes the root's layout, which makes the window write that page's section on
        // close.
        DragFilesSplitter(*Root, -40);
    }
    const QByteArray Ini = Dir.Read("Config.ini");
    // Only "\\" is written back; the empty-named section is dropped, so it is read in this one
    // run.
    EXPECT_EQ(Sections(Ini), (QStringList{"Form1", "LogForm", "Recent", "\\"}));
    // The default true would come back if the key were missing, so false shows that ImageVisible=0
    // moved from "[]" into "\\".
    EXPECT_EQ(TMemIniFile(Dir.Path("Config.ini")).ReadBool("\\", "ImageVisible", true), false);
}

TEST(Settings, TheLastPageIsFoundWhateverItsCaseAndLayoutsComeBack) {
    TScratch Dir;
    // The stored page name is upper case and its section lower case; Files.Width=300 checks that
    // the splitter position comes back too.
    Dir.Put("Config.ini", "[Form1]\r\nLastPageName=TEXTURES\\\r\n[textures\\]\r\n"
                          "NifTextureListVisible=0\r\nImageVisible=1\r\nFiles.Width=300\r\n");
    const QString Archive =
        Dir.Put("a.bsa", BuildArchive({{"meshes\\a.nif", "a"}, {"textures\\b.dds", "b"}}));
    TGuiDriver Gui(Dir.Path(), {Archive});
    TForm1& F = Gui.Form();
    // The caption is the archive's lower-case folder, not the stored "TEXTURES\\".
    EXPECT_EQ(F.Pages()->Caption(F.Pages()->CurrentIndex()), "textures\\");
    TPage* Page = F.Browser()->ActivePage();
    ASSERT_TRUE(Page);
    EXPECT_FALSE(Page->NifTextureListVisible());
    EXPECT_FALSE(F.PageOption(0)); // the menu shows the page's options
    EXPECT_TRUE(F.PageOption(1));
    EXPECT_EQ(Page->Files->width(), 300);
    // The menu changes the active page and its stored layout.
    Gui.PageOption(0);
    EXPECT_TRUE(Page->NifTextureListVisible());
    // Close writes the settings; TMemIniFile then reads them from disk, not from the window.
    Gui.Close();
    TMemIniFile Ini(Dir.Path("Config.ini"));
    EXPECT_TRUE(Ini.ReadBool("textures\\", "NifTextureListVisible", false));
    // LastPageName is saved as the tab's own caption, so the stored upper case is replaced.
    EXPECT_EQ(Ini.ReadString("Form1", "LastPageName", ""), "textures\\");
}

TEST(Settings, AnUnwritableFileIsReportedOnceAndStopsNothing) {
    TScratch Dir;
    Dir.Put("Config.ini", "[Form1]\r\n");
    // Mode 0444 leaves the file readable but not writable, so the window can read its settings
    // while every save fails.
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.Path("Config.ini")).constData(), 0444), 0);
    const QString A = Dir.Put("a.bsa", BuildArchive({{"meshes\\a.nif", "a"}}));
    const QString B = Dir.Put("b.bsa", BuildArchive({{"textures\\b.dds", "b"}}));
    TGuiDriver Gui(Dir.Path(), {A});
    Gui.Form().LoadBSA(B); // saves the settings of the first archive on the way
    // Opening A again brings another failing save; the title shows that loading went on
    // regardless.
    Gui.Form().LoadBSA(A);
    EXPECT_EQ(Gui.Form().windowTitle(), A);
    // Two failed saves, one box: the error is reported once.
    ASSERT_EQ(Gui.Messages.size(), 1);
    EXPECT_THAT(Gui.Messages[0].toStdString(), HasSubstr("Config.ini"));
    Gui.Close(); // at exit the error goes to stderr, not to a box
    EXPECT_EQ(Gui.Messages.size(), 1);
}

// A skin named in Config.ini that is no style sheet: the window still
// appears, on the built-in skin, and says which file it refused.
TEST(Settings, ABadSkinIsRefusedWithAMessageAndTheBuiltInOneUsed) {
    struct TCase {
        const char* Name;
        const char* Said; // part of the message
    };
    const TCase Cases[] = {
        {"Pipe", "это не обычный файл"}, {"../Outside", "имя выводит за пределы папки"},
        {"Huge", "больше 1 МиБ"},        {"Gone", "файл не найден"},
        {"Broken", "её не разобрать"},   {"Latin1", "не в UTF-8"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TScratch Dir;
        // Every case builds all the bad skins in its own folder; only the one Config.ini names is
        // tried.
        ForceFolder(Dir.Path("prog/Skins"));
        // mkfifo makes a named pipe called Pipe.qss: the name exists but is no regular file.
        ASSERT_EQ(::mkfifo(QFile::encodeName(Dir.Path("prog/Skins/Pipe.qss")).constData(), 0600),
                  0);
        // Outside.qss sits in prog/, one level above Skins, and is reached by the name
        // "../Outside".
        Dir.Put("prog/Outside.qss", "QWidget { background: red; }");
        // 2 << 20 is 2097152 bytes of spaces, twice the 1 MiB the message cites.
        Dir.Put("prog/Skins/Huge.qss", QByteArray(2 << 20, ' '));
        // The braces are left open, so the sheet cannot be parsed.
        Dir.Put("prog/Skins/Broken.qss", "QWidget { background: red; \n QLabel { color");
        // The lone byte 0xE9 is a Latin-1 letter and not valid UTF-8.
        Dir.Put("prog/Skins/Latin1.qss", "/* caf\xe9 */ QWidget { background: red; }");
        Dir.Put("prog/Config.ini", QByteArray("[Form1]\r\nSkinName=") + C.Name + "\r\n");
        TGuiDriver Gui(Dir.Path("prog"));
        // One message per case; on failure every message is printed.
        ASSERT_EQ(Gui.Messages.size(), 1) << Gui.Messages.join('\n').toStdString();
        EXPECT_THAT(Gui.Messages[0].toStdString(), HasSubstr(C.Said));
        EXPECT_THAT(Gui.Messages[0].toStdString(), HasSubstr(".qss"));
        // The list falls back to the built-in entry, and the application's style sheet is empty,
        // so the built-in skin uses no sheet.
        EXPECT_EQ(Control<QComboBox>(Gui.Form(), "SkinList")->currentText(),
                  "Light Board (internal)");
        EXPECT_TRUE(qApp->styleSheet().isEmpty());
        Gui.Close();
        // The fallback is what gets saved, so the refused name is not tried again on the next run.
        EXPECT_THAT(Dir.Read("prog/Config.ini").toStdString(),
                    HasSubstr("SkinName=Light Board (internal)"));
    }
}
