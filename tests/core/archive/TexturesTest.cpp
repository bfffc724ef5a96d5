/*
 * Checks how texture names are pulled from model data, how names are reported against an archive
 * and the loose files beside it, and how a model is extracted with its textures. Each test builds
 * a scratch folder with TScratch, packs entries with BuildArchive and models with MakeNif, then
 * opens the archive as a TBSA.
 */
#include "core/archive/BSAUnit.h"
#include "core/platform/StringLists.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

// GetNifTexturesList appends the names it finds; SortUniqueIgnoreCase then keeps one entry per
// name regardless of letter case, in case-insensitive order.
QStringList Found(const QByteArray& Model) {
    QStringList List;
    TBSA::GetNifTexturesList(Model, List);
    SortUniqueIgnoreCase(List);
    return List;
}

} // namespace

TEST(ModelTextures, NamesAreFoundSortedAndOnce) {
    EXPECT_EQ(Found(MakeNif({"tx_wood.tga"})), QStringList{"tx_wood.tga"});
    // Two of the four names differ only in case, which leaves three entries; the folder prefix
    // stays part of its name.
    EXPECT_EQ(Found(MakeNif({"b.dds", "A.dds", "a.DDS", "textures\\c.dds"})),
              (QStringList{"A.dds", "b.dds", "textures\\c.dds"}));
    EXPECT_TRUE(Found("no texture blocks in here at all, NiSource only").isEmpty());
    // A name with a zero byte, and a block cut off by the end of the data.
    EXPECT_EQ(Found(MakeNif({QByteArray("bad\0name", 8)})), QStringList{TBSA::NotSupportedText()});
    const QByteArray Whole = MakeNif({"cut_short.dds"});
    const QByteArray Cut =
        Whole.left(Whole.indexOf("NiSourceTexture") + 36); // length, 4 of 13 characters
    // Read without Found so that the raw list is checked: the cut block must give exactly the
    // not-supported text and no fragment of the name.
    QStringList List;
    TBSA::GetNifTexturesList(Cut, List);
    EXPECT_THAT(List, ElementsAre(TBSA::NotSupportedText()));
}

TEST(ModelTextures, StatusReportGroupsEachNameTwice) {
    TScratch Dir;
    Dir.Put("data/textures/Loose/TX_Stone.DDS", "loose"); // found letter case ignored
    TBSA Bsa(Dir.Put("data/a.bsa",
                     BuildArchive({{"textures\\tx_wood.dds", "w"}, {"textures\\tx_a.dds", "a"}})),
             nullptr);
    struct TCase {
        QStringList Names;
        QStringList Report;
    };
    const QString Folder = QStringLiteral("В папке ") + Dir.Path("data/");
    // Each name is reported in its .dds form and as given, so a .dds name appears twice in one
    // group. Found groups end with an empty string, and the missing group comes last without one.
    // tx_wood.tga matches archive entry textures\\tx_wood.dds, so bare names are looked for under
    // textures.
    const TCase Cases[] = {
        {{"tx_wood.tga"}, {"В архиве", "tx_wood.dds", "", "Отсутствует", "tx_wood.tga"}},
        {{"textures\\tx_a.dds"}, {"В архиве", "textures\\tx_a.dds", "textures\\tx_a.dds", ""}},
        {{"loose\\tx_stone.tga"},
         {Folder, "loose\\tx_stone.dds", "", "Отсутствует", "loose\\tx_stone.tga"}},
        {{"..\\..\\escape.dds"}, {"Отсутствует", "..\\..\\escape.dds", "..\\..\\escape.dds"}},
        {{}, {}},
    };
    for (const TCase& C : Cases) {
        QStringList Report;
        Bsa.CheckTexturesInBSA(C.Names, Report);
        EXPECT_EQ(Report, C.Report) << C.Names.join(' ').toStdString();
    }
    QStringList Plain;
    // Names are checked as given, with no .dds swap and no textures prefix; they match regardless
    // of case but are reported in the caller's spelling.
    Bsa.CheckListFilesInBSA({"TEXTURES\\TX_WOOD.DDS", "textures\\loose\\tx_stone.dds", "none.dds"},
                            Plain);
    EXPECT_EQ(Plain, (QStringList{"В архиве", "TEXTURES\\TX_WOOD.DDS", "", Folder,
                                  "textures\\loose\\tx_stone.dds", "", "Отсутствует", "none.dds"}));
}

TEST(ModelTextures, ModelIsCopiedWithItsTexturesAndNothingLeavesTheScratchFolder) {
    TScratch Dir;
    Dir.Put("data/textures/tx_loose.dds", "from disk");
    const QByteArray Model = MakeNif({"tx_wood.tga", "tx_loose.tga", "textures\\tx_b.dds",
                                      "tx_gone.tga", "..\\..\\..\\evil.dds", "tx_wood.TGA"});
    TBSA Bsa(Dir.Put("data/a.bsa", BuildArchive({{"meshes\\m\\chair.nif", Model},
                                                 {"textures\\tx_wood.dds", "wood"},
                                                 {"textures\\tx_b.dds", "bee"},
                                                 {"evil.dds", "x"}})),
             nullptr);
    ForceFolder(Dir.Path("app/Temp"));
    Dir.Put("app/Temp/tx_wood.dds", "old copy");
    Bsa.ExtractNifWithTextures("MESHES\\M\\CHAIR.NIF", Dir.Path("app/Temp"));
    EXPECT_EQ(Dir.Read("app/Temp/CHAIR.NIF"), Model);
    EXPECT_EQ(Dir.Read("app/Temp/tx_wood.dds"), "wood"); // replaced
    EXPECT_EQ(Dir.Read("app/Temp/tx_loose.dds"), "from disk");
    EXPECT_EQ(Dir.Read("app/Temp/textures/tx_b.dds"), "bee");
    EXPECT_FALSE(Dir.Exists("evil.dds"));
    EXPECT_FALSE(Dir.Exists("app/evil.dds"));
    // The four files are the model and three textures: tx_gone makes no file, both spellings of
    // tx_wood make one, and the climbing path writes nothing.
    EXPECT_EQ(Dir.Files().filter("app/").size(), 4);

    Bsa.ExtractNifWithTextures("meshes\\none.nif", Dir.Path("app/Temp")); // nothing happens
    EXPECT_EQ(Dir.Files().filter("app/").size(), 4);
}

TEST(ModelTextures, LooseTexturesAreFoundBesideAnArchiveGivenByARelativePath) {
    TScratch Dir;
    Dir.Put("data/textures/tx_loose.dds", "from disk");
    Dir.Put("data/a.bsa", BuildArchive({{"meshes\\m.nif", MakeNif({"tx_loose.tga"})}}));
    // Restored at the end so that later tests see the working folder they started with.
    const QString Previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dir.Path("data")));
    TBSA Bsa(QStringLiteral("a.bsa"), nullptr);
    ASSERT_TRUE(QDir::setCurrent(Dir.Path())); // elsewhere when the textures are looked for
    // Already absolute even though the archive was opened by a relative name, so moving the
    // working folder afterwards changes nothing.
    EXPECT_EQ(Bsa.DataFilesPath, Dir.Path("data/"));
    QStringList Report;
    Bsa.CheckTexturesInBSA({"tx_loose.tga"}, Report);
    EXPECT_EQ(Report.value(0), QStringLiteral("В папке ") + Dir.Path("data/"));
    Bsa.ExtractNifWithTextures("meshes\\m.nif", Dir.Path("temp"));
    EXPECT_EQ(Dir.Read("temp/tx_loose.dds"), "from disk");
    QDir::setCurrent(Previous);
}
