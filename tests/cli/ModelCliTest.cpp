// Models on the command line: model-info, model-image and the thumbnail of
// a model file, each from an archive, a data set and a loose file.
#include "cli/CliCommands.h"
#include "tests/cli/CliRun.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/NifBuilder.h"
#include "tests/fixtures/TexturedQuad.h"
#include "tests/support/TestSupport.h"

#include <QColor>
#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

// A pixel counts as red when red is above 100 and green and blue are below 60. That is loose
// enough for shading, but the archive's blue and the checkerboard's magenta still fail it.
bool Reddish(QRgb P) {
    return qRed(P) > 100 && qGreen(P) < 60 && qBlue(P) < 60;
}

} // namespace

TEST(ModelCli, InfoNamesBlocksShapesAndWhereEachTextureIs) {
    TScratch Dir;
    // The texture red.tga named by quad.nif is found as the entry textures\red.dds, while the
    // gone.tga named by gone.nif has no entry at all.
    const QString Archive =
        Dir.Put("a.bsa", BuildArchive({{"meshes\\quad.nif", MakeQuadNif("red.tga")},
                                       {"meshes\\gone.nif", MakeQuadNif("gone.tga")},
                                       {"textures\\red.dds", MakeSolidDds(Qt::red)}}));
    // The entry is stored with backslashes but asked for here with forward slashes, and it is
    // still found; the second run below asks with backslashes.
    const TRun R = Cli({"model-info", Archive, "meshes/quad.nif"});
    EXPECT_EQ(R.Status, 0) << R.Err.toStdString();
    // Block types are counted in alphabetical order. A texture line gives the texture's name in
    // the model, the entry it resolved to, and the archive that holds it.
    EXPECT_EQ(R.Out.toStdString(), QStringLiteral("blocks: 6\n"
                                                  "\tNiNode\t1\n"
                                                  "\tNiSourceTexture\t1\n"
                                                  "\tNiStencilProperty\t1\n"
                                                  "\tNiTexturingProperty\t1\n"
                                                  "\tNiTriShape\t1\n"
                                                  "\tNiTriShapeData\t1\n"
                                                  "shapes: 1\n"
                                                  "\tquad (block 1): 4 vertices, 2 triangles\n"
                                                  "textures: 1 found, 0 missing\n"
                                                  "\tred.tga\ttextures\\red.dds\t%1\n")
                                       .arg(Archive)
                                       .toStdString());
    const TRun Gone = Cli({"model-info", Archive, "meshes\\gone.nif"});
    EXPECT_THAT(Gone.Out.toStdString(),
                HasSubstr("textures: 0 found, 1 missing\n\tgone.tga\tmissing\n"));
    // Not a model of this version, and not a model at all: status 1, named.
    TNifBuilder Later;
    // The refusal prints 0x14000005 byte by byte as 20.0.0.5.
    Later.Version = 0x14000005;
    const QString LaterFile = Dir.Put("later.nif", Later.Finish({}));
    const TRun Refused = Cli({"model-info", LaterFile});
    EXPECT_EQ(Refused.Status, 1);
    EXPECT_THAT(Refused.Err.toStdString(), HasSubstr("20.0.0.5"));
    EXPECT_EQ(Cli({"model-info", Dir.Put("text.nif", "not a model")}).Status, 1);
}

TEST(ModelCli, ImagesDrawTheModelWithTexturesFromEachKindOfSource) {
    TScratch Dir;
    const QString Archive =
        Dir.Put("a.bsa", BuildArchive({{"meshes\\quad.nif", MakeQuadNif("red.tga")},
                                       {"textures\\red.dds", MakeSolidDds(Qt::blue)}}));
    // The set's loose file wins over the archive's copy.
    Dir.Put("data/Textures/RED.dds", MakeSolidDds(Qt::red));
    // A loose model finds its textures in the data folder that holds it.
    const QString Loose = Dir.Put("game/Data Files/Meshes/x/quad.nif", MakeQuadNif("red.tga"));
    Dir.Put("game/Data Files/textures/red.dds", MakeSolidDds(Qt::red));
    const QString Missing = Dir.Put("elsewhere/quad.nif", MakeQuadNif("red.tga"));
    // Red says what the centre must show: the set and the loose model reach a red texture, the
    // archive alone has only blue, and the model far from any data folder gets the checkerboard.
    const struct {
        const char* Name;
        QStringList Args;
        bool Red;
    } Cases[] = {
        {"set", {"--archive", Archive, "--data", Dir.Path("data"), "meshes\\quad.nif"}, true},
        {"loose", {Loose}, true},
        {"archive", {Archive, "meshes\\quad.nif"}, false},
        {"missing", {Missing}, false},
    };
    for (const auto& C : Cases) {
        // Each case writes its own PNG named after it, so missing.png is still there for the
        // checkerboard check after the loop.
        const QString Out = Dir.Path(QStringLiteral("%1.png").arg(QLatin1String(C.Name)));
        const TRun R = Cli(QStringList{"model-image"} + C.Args +
                           QStringList{Out, "-s", "64", "--yaw", "0", "--pitch", "0"});
        ASSERT_EQ(R.Status, 0) << C.Name << R.Err.toStdString();
        const QImage Picture(Out);
        ASSERT_EQ(Picture.size(), QSize(64, 64)) << C.Name;
        // Equal opposite corners mean a uniform background, and a centre unlike the corner shows
        // the model was drawn there.
        const QRgb Corner = Picture.pixel(0, 0);
        EXPECT_EQ(Picture.pixel(63, 63), Corner) << C.Name;
        EXPECT_EQ(Reddish(Picture.pixel(32, 32)), C.Red) << C.Name;
        EXPECT_NE(Picture.pixel(32, 32), Corner) << C.Name;
    }
    // Found nowhere: the checkerboard of magenta and black.
    const QImage Checker(Dir.Path("missing.png"));
    // Whatever the size of the checker cells, the middle 32 by 32 square needs only one magenta
    // and one black pixel.
    bool Magenta = false, Black = false;
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x) {
            const QRgb P = Checker.pixel(x, y);
            Magenta = Magenta || (qRed(P) > 100 && qBlue(P) > 100 && qGreen(P) < 60);
            Black = Black || (qRed(P) < 30 && qGreen(P) < 30 && qBlue(P) < 30);
        }
    EXPECT_TRUE(Magenta && Black);
    // A size of zero gives status 2, unlike the status 1 of a model that cannot be read.
    EXPECT_EQ(Cli({"model-image", Loose, Dir.Path("x.png"), "-s", "0"}).Status, 2);
}

TEST(ModelCli, AModelFileGetsAThumbnail) {
    TScratch Dir;
    // The extension is upper case, and the texture is found through the Data folder that holds
    // Meshes.
    const QString Model = Dir.Put("Data/Meshes/quad.NIF", MakeQuadNif("red.tga"));
    Dir.Put("Data/textures/red.dds", MakeSolidDds(Qt::red));
    // The output exists first as an empty file, and the size check below shows the command
    // replaced it.
    const QString Out = Dir.Put("thumb.png", "");
    const TRun R = Cli({"thumbnail", Model, Out, "96"});
    ASSERT_EQ(R.Status, 0) << R.Err.toStdString();
    const QImage Picture(Out);
    ASSERT_EQ(Picture.size(), QSize(96, 96));
    EXPECT_EQ(qAlpha(Picture.pixel(0, 0)), 0); // the file manager's background shows
    EXPECT_TRUE(Reddish(Picture.pixel(48, 48)));
}
