// The name hash of "BSA\0" archives against values worked by hand from the
// format's description: the stem's last, last but one, length and first
// bytes in the low half; the rolled middle plus the rolled extension in the
// high half; the marks of ".kf", ".nif", ".dds" and ".wav".
#include "core/archive/BSA10xHash.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
    const char* Name;
    bool Folder;
    quint64 Hash;
};

void PrintTo(const TCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class Bsa10xHash : public testing::TestWithParam<TCase> {};

TEST_P(Bsa10xHash, MatchesTheHandWorkedValue) {
    const TCase& C = GetParam();
    EXPECT_EQ(C.Folder ? Bsa10xFolderHash(C.Name) : Bsa10xFileHash(C.Name), C.Hash);
}

INSTANTIATE_TEST_SUITE_P(Names, Bsa10xHash,
                         testing::Values(
                             // 's' 'e' 6 'm'; high: the rolled "esh"
                             TCase{"meshes", true, 0x322F3A9A'6D066573},
                             // a dot in a folder's path is no extension
                             TCase{"facetint\\skyrim.esm", true, 0x3B917A2A'6613736D},
                             // letter case and '/' do not count
                             TCase{"Facetint/Skyrim.ESM", true, 0x3B917A2A'6613736D},
                             // a stem of three has no middle; of two, no last but one
                             TCase{"abc", true, 0x00000000'61036263},
                             TCase{"ab", true, 0x00000000'61020062}, TCase{"", true, 0},
                             // 's' 's' 7 'c' marked 0x8000; high: rolled "uira" + rolled ".nif"
                             TCase{"cuirass.nif", false, 0x0A9125A0'6307F373},
                             TCase{"CUIRASS.NIF", false, 0x0A9125A0'6307F373},
                             TCase{"walk.kf", false, 0x1711E44A'77046CEB},
                             TCase{"iron_helmet.dds", false, 0xDD104BB1'690BE5F4},
                             TCase{"hit.wav", false, 0x9733CF9E'E8036974},
                             TCase{"readme.txt", false, 0xC7EDDCEA'72066D65},
                             TCase{"ab.dds", false, 0x8DDBA9C5'610280E2},
                             // no extension: the whole name is the stem
                             TCase{"meshes", false, 0x322F3A9A'6D066573}));

} // namespace
