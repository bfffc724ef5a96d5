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
