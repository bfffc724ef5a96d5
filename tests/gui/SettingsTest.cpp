// What the window keeps in Config.ini, and what it does when it cannot.
#include "app/Unit1.h"
#include "browser/BSABrowserUnit.h"
#include "browser/FramePage.h"
#include "browser/PageControl.h"
#include "core/TestSupport.h"
#include "fixtures/ArchiveBuilder.h"
#include "gui/GuiDriver.h"
#include "platform/MemIniFile.h"

#include <QAction>
#include <QListView>
#include <QTextEdit>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testing::HasSubstr;

namespace {

// The keys of a section after a run, in file order.
QStringList Keys(const QByteArray& Ini, const QString& Section) {
    QStringList Out;
    bool In = false;
    for (const QByteArray& Line : Ini.split('\n')) {
        const QString L = QString::fromLatin1(Line).trimmed();
        if (L.startsWith(u'[')) {
            In = L == u'[' + Section + u']';
            continue;
        }
        if (In && L.contains(u'=')) Out << L.left(L.indexOf(u'='));
    }
    return Out;
}

} // namespace

TEST(Settings, AfterARunWithAndWithoutAnArchive) {
    const QStringList Window = {"Maximized", "Top", "Left", "Height", "Width", "LastPageName",
                                "SkinName", "OnTop"};
    for (const bool WithArchive : {false, true}) {
        TScratch Dir;
        const QString Archive = Dir.Put("a.bsa", BuildArchive({{"Meshes\\a.nif", "a"}}));
        {
            TGuiDriver Gui(Dir.Path(), WithArchive ? QStringList{Archive} : QStringList{});
            if (WithArchive) Gui.ShowTab("Meshes\\"); // a page is made when first shown
        }
        const QByteArray Ini = Dir.Read("Config.ini");
        const QStringList Form = Keys(Ini, "Form1");
        if (WithArchive) {
            EXPECT_EQ(Form, (Window + QStringList{"PaintIcons", "IconSize"}));
            EXPECT_EQ(Keys(Ini, "meshes\\"), (QStringList{"NifTextureListVisible",
                                                          "NifTextureList.Height", "ImageVisible",
                                                          "Files.Width"}));
        } else {
            EXPECT_EQ(Form, Window);
            EXPECT_THAT(Ini.toStdString(), HasSubstr("LastPageName=Config\r\n"));
        }
        EXPECT_EQ(Keys(Ini, "LogForm"), (QStringList{"Top", "Left", "Height", "Width"}));
    }
}

TEST(Settings, TheLastPageIsFoundWhateverItsCaseAndLayoutsComeBack) {
    TScratch Dir;
    Dir.Put("Config.ini", "[Form1]\r\nLastPageName=TEXTURES\\\r\n[textures\\]\r\n"
                          "NifTextureListVisible=0\r\nImageVisible=1\r\nFiles.Width=300\r\n");
    const QString Archive =
        Dir.Put("a.bsa", BuildArchive({{"meshes\\a.nif", "a"}, {"textures\\b.dds", "b"}}));
    TGuiDriver Gui(Dir.Path(), {Archive});
    TForm1& F = Gui.Form();
    EXPECT_EQ(F.Pages()->Caption(F.Pages()->CurrentIndex()), "textures\\");
    TPage* Page = F.Browser()->ActivePage();
    ASSERT_TRUE(Page);
    EXPECT_FALSE(Page->NifTextureListVisible());
    EXPECT_FALSE(F.PageOption(0)); // the menu shows the page's options
    EXPECT_TRUE(F.PageOption(1));
    EXPECT_EQ(Page->Files->width(), 300);
    // The menu changes the active page and its stored layout.
    F.PageConfigItems[0]->trigger();
    EXPECT_TRUE(Page->NifTextureListVisible());
    Gui.Close();
    TMemIniFile Ini(Dir.Path("Config.ini"));
    EXPECT_TRUE(Ini.ReadBool("textures\\", "NifTextureListVisible", false));
    EXPECT_EQ(Ini.ReadString("Form1", "LastPageName", ""), "textures\\");
}

TEST(Settings, AnUnwritableFileIsReportedOnceAndStopsNothing) {
    TScratch Dir;
    Dir.Put("Config.ini", "[Form1]\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.Path("Config.ini")).constData(), 0444), 0);
    const QString A = Dir.Put("a.bsa", BuildArchive({{"meshes\\a.nif", "a"}}));
    const QString B = Dir.Put("b.bsa", BuildArchive({{"textures\\b.dds", "b"}}));
    TGuiDriver Gui(Dir.Path(), {A});
    Gui.Form().LoadBSA(B); // saves the settings of the first archive on the way
    Gui.Form().LoadBSA(A);
    EXPECT_EQ(Gui.Form().windowTitle(), A);
    ASSERT_EQ(Gui.Messages.size(), 1);
    EXPECT_THAT(Gui.Messages[0].toStdString(), HasSubstr("Config.ini"));
    Gui.Close(); // at exit the error goes to stderr, not to a box
    EXPECT_EQ(Gui.Messages.size(), 1);
}
