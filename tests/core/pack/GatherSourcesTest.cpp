/*
 * Checks how GatherSources turns the paths it is given into a TGathered result for a pack, with
 * names relative to a base folder or a prefix. That result keeps the gathered files, the folders
 * met, the entries skipped on purpose and the problems found. Each test builds a scratch tree,
 * sets TGatherOptions and compares the backslash archive names with what it expects. The options
 * set the rule for repeats, the naming style, a file to leave out, and whether a path that cannot
 * be read fails the whole call or only adds a problem.
 */
#include "core/pack/GatherSources.h"
#include "core/platform/FileLayer.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Lists the archive name of each gathered file in gather order, so the tests compare against names
// like "textures\\a.dds" and not against disk paths.
QStringList Names(const TGathered& Found) {
    QStringList Out;
    for (const TGatheredFile& File : Found.Files)
        Out << Found.ArchiveName(File);
    return Out;
}

// The command line and the window gather alike and part only where their
// rule for a name given twice differs.
TEST(GatherSources, ANameGivenTwiceIsKeptOnceOrEachTimeAsTheFrontEndAsks) {
    TScratch Dir;
    Dir.Put("data/textures/b.dds", "b");
    Dir.Put("data/textures/a.dds", "a");
    struct TCase {
        TGatherOptions::TRepeats Repeats;
        QStringList Expected;
    };
    const TCase Cases[] = {
        {TGatherOptions::TRepeats::KeepFirst, {"textures\\a.dds", "textures\\b.dds"}},
        {TGatherOptions::TRepeats::KeepEach,
         {"textures\\a.dds", "textures\\b.dds", "textures\\a.dds"}},
    };
    for (const TCase& C : Cases) {
        TGatherOptions Options;
        Options.Base = Dir.Path("data");
        Options.Repeats = C.Repeats;
        TGathered Found;
        // "textures" is walked as a folder and yields a.dds and b.dds, then "textures/a.dds" names
        // a.dds again. KeepFirst drops that repeat, while KeepEach appends it after the walk's two
        // entries.
        GatherSources({"textures", "textures/a.dds"}, Options, Found);
        QStringList Got = Names(Found);
        if (C.Repeats == TGatherOptions::TRepeats::KeepEach)
            std::sort(Got.begin(), Got.begin() + 2); // a walk's order is the disk's
        EXPECT_EQ(Got, C.Expected);
    }
}

TEST(GatherSources, ADroppedFolderIsNamedByItsLastComponentBelowThePrefix) {
    TScratch Dir;
    Dir.Put("mods/Armor/iron/cuirass.nif", "n");
    TGatherOptions Options;
    Options.Naming = TGatherOptions::TNaming::Dropped;
    Options.Prefix = QStringLiteral("meshes\\");
    TGathered Found;
    // No Base is set and the path is absolute. With Dropped naming the folder's own name "Armor"
    // follows the prefix, and the levels below it keep their place.
    GatherSources({Dir.Path("mods/Armor")}, Options, Found);
    EXPECT_EQ(Names(Found), QStringList{"meshes\\Armor\\iron\\cuirass.nif"});
    // Folders holds each folder met, with a trailing backslash, the dropped folder before the ones
    // below it.
    EXPECT_EQ(Found.Folders, (QStringList{"meshes\\Armor\\", "meshes\\Armor\\iron\\"}));
}

TEST(GatherSources, APathOutsideTheBaseIsRefusedAndTheArchiveItselfSkipped) {
    TScratch Dir;
    Dir.Put("data/a.dds", "a");
    Dir.Put("data/out.bsa", "old archive");
    Dir.Put("elsewhere.dds", "e");
    TGatherOptions Options;
    Options.Base = Dir.Path("data");
    Options.Leave = Dir.Path("data/out.bsa");
    TGathered Found;
    // "." walks the whole base. out.bsa matches Leave and is recorded in Skipped instead of being
    // gathered, and elsewhere.dds lies above the base, so the walk never reaches it.
    GatherSources({"."}, Options, Found);
    EXPECT_EQ(Names(Found), QStringList{"a.dds"});
    ASSERT_EQ(Found.Skipped.size(), 1u);
    EXPECT_EQ(Found.Skipped[0].Kind, TWalkProblem::TKind::Other);
    // A relative path that climbs above the base throws; it is not recorded as a problem.
    EXPECT_THROW(GatherSources({"../elsewhere.dds"}, Options, Found), TFileError);
}

// Outside strict mode, what cannot be examined is one problem among what
// was gathered, not a failure of the whole.
TEST(GatherSources, AMissingPathIsAProblemOrAFailureByStrictness) {
    TScratch Dir;
    Dir.Put("data/a.dds", "a");
    TGatherOptions Options;
    Options.Base = Dir.Path("data");
    TGathered Found;
    // The missing name becomes one CannotExamine problem, and a.dds is still gathered.
    GatherSources({"a.dds", "gone.dds"}, Options, Found);
    EXPECT_EQ(Names(Found), QStringList{"a.dds"});
    ASSERT_EQ(Found.Problems.size(), 1u);
    EXPECT_EQ(Found.Problems[0].Kind, TWalkProblem::TKind::CannotExamine);
    Options.Strict = true;
    TGathered Strict;
    EXPECT_THROW(GatherSources({"gone.dds"}, Options, Strict), TFileError);
}

} // namespace
