// The later archive formats in the window: opened as any archive, browsed
// by top-level folder, a texture previewed from a compressed entry, the
// format's own facts in the information panel.
#include "core/platform/FileLayer.h"
#include "gui/browser/BSAInfoFrame.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PictureView.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/Ba2Builder.h"
#include "tests/fixtures/Bsa10xBuilder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStatusBar>
#include <gtest/gtest.h>

TEST(LaterFormatsWindow, EachOpensBrowsesAndPreviewsATexture) {
    const QByteArray Dds = MakeDDS(TestPattern(64, 32), {TPixelFormat::DXT1, 1, false, false});
    const struct {
        const char* Name;
        QByteArray Archive;
        const char* Fact;
    } Formats[] = {
        {"BSA 104",
         BuildBsa10x({{"textures\\rocks", "moss.dds", Dds}, {"meshes", "a.nif", "nif"}},
                     {104, 0x3, true, true}),
         "Имена в данных файлов: да"},
        {"BSA 105",
         BuildBsa10x({{"textures\\rocks", "moss.dds", Dds}, {"meshes", "a.nif", "nif"}},
                     {105, 0x3, false, true}),
         "Версия: 105"},
        {"BA2 general",
         BuildBa2General(
             {{"textures\\rocks\\moss.dds", Dds, true}, {"meshes\\a.nif", "nif", false}}),
         "Тип: GNRL"},
        // A texture archive hands its texture out as a DDS file of its own.
        {"BA2 textures",
         BuildBa2Textures(
             {{"textures\\rocks\\moss.dds", 64, 32, 1, 71, false, Dds.mid(128), {{0, 0, true}}},
              {"textures\\sky.dds", 4, 4, 1, 98, false, QByteArray(16, 'c'), {{0, 0, false}}}},
             8),
         "Тип: DX10"},
    };
    for (const auto& F : Formats) {
        SCOPED_TRACE(F.Name);
        TScratch Dir;
        ForceFolder(Dir.Path("prog"));
        const QString Archive = Dir.Put("data/a.bsa", F.Archive);
        TGuiDriver Gui(Dir.Path("prog"), {Archive});
        EXPECT_TRUE(Gui.Messages.isEmpty()) << Gui.Messages.join('\n').toStdString();
        EXPECT_GE(Gui.Tab("textures\\"), 1);
        if (!QByteArray(F.Name).endsWith("textures")) {
            EXPECT_GE(Gui.Tab("meshes\\"), 1);
        }
        // The format's facts stand where the version-256 sections would.
        Gui.ShowTab("Config");
        auto* Facts = Control<QLabel>(Gui.Form(), "FormatFactsLbl");
        EXPECT_TRUE(Facts->isVisible());
        EXPECT_TRUE(Facts->text().contains(F.Fact)) << Facts->text().toStdString();
        EXPECT_FALSE(Control<QLineEdit>(Gui.Form(), "SizeOffsetEdit")->isVisible());

        TPage* Textures = Gui.ShowTab("textures\\");
        ASSERT_TRUE(TGuiDriver::Click(*Textures->Folders, "textures\\rocks\\"));
        ASSERT_TRUE(TGuiDriver::Click(*Textures->Files, "moss.dds"));
        EXPECT_EQ(Control<QLabel>(Gui.Form(), "LabDim")->text(), "Dimension: 64x32 pixels");
        EXPECT_FALSE(Textures->Image->IsEmpty());
    }
}

// A texture the decoder names but does not draw (BC6H) or does not know
// (a float format), or that cannot be read, leaves no picture of another
// file behind: the information bar names its format and the status bar
// says why, or a box does.
TEST(LaterFormatsWindow, APictureThatCannotBeShownSaysWhy) {
    TScratch Dir;
    ForceFolder(Dir.Path("prog"));
    const QString Archive = Dir.Put("data/t.ba2", Ba2OfUndecodedTextures());
    TGuiDriver Gui(Dir.Path("prog"), {Archive});
    TPage* Textures = Gui.ShowTab("textures\\");
    ASSERT_TRUE(TGuiDriver::Click(*Textures->Folders, "textures\\"));
    ASSERT_TRUE(TGuiDriver::Click(*Textures->Files, "moss.dds"));
    EXPECT_FALSE(Textures->Image->IsEmpty());
    ASSERT_TRUE(TGuiDriver::Click(*Textures->Files, "sky.dds"));
    EXPECT_TRUE(Textures->Image->IsEmpty());
    EXPECT_EQ(Control<QLabel>(Gui.Form(), "LabDataFormat")->text().contains("BC6H"), true)
        << Control<QLabel>(Gui.Form(), "LabDataFormat")->text().toStdString();
    EXPECT_TRUE(Gui.Form().statusBar()->currentMessage().startsWith("Картинка не показана: "))
        << Gui.Form().statusBar()->currentMessage().toStdString();

    ASSERT_TRUE(TGuiDriver::Click(*Textures->Files, "moss.dds"));
    ASSERT_TRUE(TGuiDriver::Click(*Textures->Files, "hdr.dds"));
    EXPECT_EQ(Gui.Messages, QStringList{});
    EXPECT_TRUE(Textures->Image->IsEmpty());
    EXPECT_EQ(Control<QLabel>(Gui.Form(), "LabDataFormat")->text(),
              "DataFormat: R16G16B16A16_FLOAT (DXGI 10)");
    EXPECT_EQ(Control<QLabel>(Gui.Form(), "LabDim")->text(), "Dimension: 8x8 pixels");
    EXPECT_EQ(Gui.Form().statusBar()->currentMessage(),
              "Картинка не показана: unsupported format R16G16B16A16_FLOAT (DXGI 10)");

    // A picture shown again takes the place of the line about the one before.
    ASSERT_TRUE(TGuiDriver::Click(*Textures->Files, "moss.dds"));
    EXPECT_FALSE(Textures->Image->IsEmpty());
    EXPECT_EQ(Gui.Form().statusBar()->currentMessage(), "");
    // A texture that cannot be read says so in a box; the picture and the
    // bar of the file before go.
    ASSERT_TRUE(TGuiDriver::Click(*Textures->Files, "bad.dds"));
    ASSERT_EQ(Gui.Messages.size(), 1);
    EXPECT_TRUE(
        Gui.Messages[0].contains("данные файла повреждены, он не читается: textures\\bad.dds"))
        << Gui.Messages[0].toStdString();
    EXPECT_TRUE(Textures->Image->IsEmpty());
    EXPECT_EQ(Control<QLabel>(Gui.Form(), "LabDataFormat")->text(), "DataFormat: ");
}
