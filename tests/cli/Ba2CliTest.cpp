#include "core/archive/DdsHeader.h"
#include "tests/cli/CliRun.h"
#include "tests/fixtures/Ba2Builder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// The command line reads "BTDX" archives through the same archive as any
// other: their names listed as stored, each entry extracted unpacked and a
// texture as a whole DDS file.
TEST(Cli, ListsAndExtractsBa2Archives) {
    TScratch Dir;
    QByteArray Text;
    for (int i = 0; i < 100; ++i)
        Text += "a line that packs well\n";
    const QString General = Dir.Put(
        "general.ba2",
        BuildBa2General({{"meshes\\Iron.nif", Text, true}, {"sound/step.wav", "stored bytes"}}, 1));
    const QByteArray Surfaces =
        MakeDDS(TestPattern(16, 8), {TPixelFormat::DXT1, 2, false, false}).mid(128);
    const QString Textures = Dir.Put(
        "textures.ba2",
        BuildBa2Textures(
            {{"textures\\iron.dds", 16, 8, 2, 71, false, Surfaces, {{0, 0, true}, {1, 1, false}}}},
            8));

    const TRun ListGeneral = Cli({"list", General});
    EXPECT_EQ(ListGeneral.Status, 0) << ListGeneral.Err.toStdString();
    EXPECT_EQ(ListGeneral.Out, "meshes\\Iron.nif\nsound\\step.wav\n");
    const TRun ListTextures = Cli({"list", Textures});
    EXPECT_EQ(ListTextures.Status, 0) << ListTextures.Err.toStdString();
    EXPECT_EQ(ListTextures.Out, "textures\\iron.dds\n");

    EXPECT_EQ(Cli({"extract", General, "-o", Dir.Path("general")}).Status, 0);
    EXPECT_EQ(Dir.Read("general/meshes/Iron.nif"), Text);
    EXPECT_EQ(Dir.Read("general/sound/step.wav"), "stored bytes");
    EXPECT_EQ(Cli({"extract", Textures, "-o", Dir.Path("textures"), "TEXTURES/IRON.DDS"}).Status,
              0);
    EXPECT_EQ(Dir.Read("textures/textures/iron.dds"), DdsHeaderFor(16, 8, 2, 71, false) + Surfaces);
}

// info and list -l tell a later archive by its own facts: what each entry
// unpacks to beside what the file stores for it.
TEST(Cli, InfoAndLongListsOfTheLaterFormats) {
    TScratch Dir;
    QByteArray Text;
    for (int i = 0; i < 100; ++i)
        Text += "a line that packs well\n";
    const QString General = Dir.Put(
        "general.ba2", BuildBa2General({{"meshes\\a.nif", Text, true}, {"b.txt", "stored"}}, 1));
    const TRun Info = Cli({"info", General});
    EXPECT_EQ(Info.Status, 0) << Info.Err.toStdString();
    EXPECT_TRUE(Info.Out.contains("Type: GNRL\n")) << Info.Out.toStdString();
    EXPECT_TRUE(Info.Out.endsWith(QStringLiteral("TotalSize: %1\n").arg(Text.size() + 6)));
    EXPECT_FALSE(Info.Out.contains("VersionNumber"));
    const TRun Long = Cli({"list", "-l", General});
    const QStringList Lines = Long.Out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 2) << Long.Out.toStdString();
    const QStringList First = Lines[0].split('\t');
    ASSERT_EQ(First.size(), 5);
    EXPECT_EQ(First[0], "0");
    EXPECT_EQ(First[1].toLongLong(), Text.size());
    EXPECT_LT(First[2].toLongLong(), Text.size()); // packed
    EXPECT_EQ(First[3], "compressed");
    EXPECT_EQ(First[4], "meshes\\a.nif");
    EXPECT_EQ(Lines[1], "1\t6\t6\tstored\tb.txt");

    // A texture is compressed when a chunk of it is: the DDS header it is
    // handed out with does not make a stored one compressed.
    const QStringList Textures =
        Cli({"list", "-l", Dir.Put("t.ba2", Ba2OfUndecodedTextures())}).Out.split('\n');
    ASSERT_GE(Textures.size(), 3);
    EXPECT_EQ(Textures[0].section('\t', 3), "compressed\ttextures\\moss.dds");
    EXPECT_EQ(Textures[1].section('\t', 2), "64\tstored\ttextures\\sky.dds");
}

// The picture commands take an archive's entry as they take a file: the
// thumbnail of a texture inside a BA2; a texture whose format is named but
// not decoded, or not known, fails naming the entry and the format.
TEST(Cli, PicturesOfTexturesInsideAnArchive) {
    TScratch Dir;
    const QString Archive = Dir.Put("t.ba2", Ba2OfUndecodedTextures());
    const QString Out = Dir.Path("thumb.png");
    const TRun Thumb = Cli({"thumbnail", Archive, "TEXTURES\\MOSS.DDS", Out, "32"});
    ASSERT_EQ(Thumb.Status, 0) << Thumb.Err.toStdString();
    EXPECT_EQ(QImage(Out).size(), QSize(32, 16));

    const struct {
        QStringList Args;
        const char* Says;
    } Refused[] = {
        {{"thumbnail", Archive, "textures\\sky.dds", Dir.Path("a.png"), "32"},
         "textures\\sky.dds: the picture cannot be decoded: BC6H_UF16 (HDR) pictures are not "
         "decoded"},
        {{"image-export", Archive, "textures\\sky.dds", Dir.Path("b.png")},
         "textures\\sky.dds: the picture cannot be decoded: BC6H_UF16 (HDR) pictures are not "
         "decoded"},
        {{"thumbnail", Archive, "textures\\hdr.dds", Dir.Path("c.png"), "32"},
         "textures\\hdr.dds: unsupported format R16G16B16A16_FLOAT (DXGI 10)"},
        {{"image-info", Archive, "textures\\hdr.dds"}, "unsupported format R16G16B16A16_FLOAT"},
        {{"image-export", Archive, "textures\\hdr.dds", Dir.Path("e.png")},
         "t.ba2 textures\\hdr.dds: unsupported format R16G16B16A16_FLOAT"},
        {{"thumbnail", Archive, "textures\\none.dds", Dir.Path("d.png"), "32"},
         "no entry named textures\\none.dds"},
    };
    for (const auto& [Args, Says] : Refused) {
        const TRun R = Cli(Args);
        EXPECT_EQ(R.Status, 1) << Args.join(' ').toStdString();
        EXPECT_TRUE(R.Err.contains(QLatin1String(Says)) && R.Err.contains("t.ba2"))
            << R.Err.toStdString();
    }
    for (const char* Png : {"a.png", "b.png", "c.png", "d.png", "e.png"})
        EXPECT_FALSE(QFile::exists(Dir.Path(Png))) << Png;
    // image-info gives the information bar's texts, the format named.
    EXPECT_TRUE(Cli({"image-info", Archive, "textures\\hdr.dds"})
                    .Out.startsWith(
                        "Dimension: 8x8 pixels\nDataFormat: R16G16B16A16_FLOAT (DXGI 10)\n0/0\n"));
}
