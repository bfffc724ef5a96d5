/*
 * Feeds the archive reader archives that BuildArchive wrote and PatchInt then damaged, and checks
 * how each kind of damage is handled. Damage to the header or tables must make the TBSA
 * constructor throw a TFileError that names the file and gives the reason. Damage confined to
 * entry ranges lets the archive open, and only extraction of the affected entries fails. Tests use
 * a TScratch file when locks or on-disk paths matter, and a TMemorySource otherwise.
 * TFixtureLayout tells where the name offsets and the data begin.
 */
#include "core/archive/BSAUnit.h"
#include "core/archive/BSAVerify.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

// Three entries with data sizes 4, 2 and 6, so the name offset table has enough slots for the
// ascending-order mutations to break at entry 1 or 2.
const std::vector<TFixtureEntry> Three = {
    {"meshes\\a.nif", "aaaa"}, {"meshes\\x\\b.nif", "bb"}, {"textures\\c.dds", "cccccc"}};

// One header mutation: a label that becomes the test name, an edit applied to an intact archive,
// and text that the refusal must contain.
struct TMutation {
    const char* What;
    std::function<void(QByteArray&, const TFixtureLayout&)> Apply;
    const char* Error; // a part of the refusal's text
};
void PrintTo(const TMutation& M, std::ostream* Os) {
    *Os << M.What;
}

} // namespace

class HostileHeader : public testing::TestWithParam<TMutation> {};

// Each case starts from an intact archive on disk, so the mutation is the only possible cause of
// the refusal.
TEST_P(HostileHeader, IsRefusedWithAReasonBeforeAnyLargeAllocation) {
    TScratch Dir;
    TFixtureLayout L;
    QByteArray Bytes = BuildArchive(Three, &L);
    GetParam().Apply(Bytes, L);
    const QString Path = Dir.Put("bad.bsa", Bytes);
    try {
        TBSA Bsa(Path, nullptr);
        FAIL() << GetParam().What << ": opened";
    } catch (const TFileError& E) {
        EXPECT_THAT(E.what(), HasSubstr("bad.bsa"));
        EXPECT_THAT(E.what(), HasSubstr(GetParam().Error));
    }
    TLockedFile Again(Path); // the failed open kept no lock
}

// As these edits use them, the version sits at header offset 0, the names section field at 4 and
// the entry count at 8; the name offsets are four bytes apiece from L.NameOffsets.
INSTANTIATE_TEST_SUITE_P(
    Mutations, HostileHeader,
    testing::Values(
        TMutation{"negative count", [](QByteArray& B, auto&) { PatchInt(B, 8, -1); },
                  "negative entry count"},
        TMutation{"huge count", [](QByteArray& B, auto&) { PatchInt(B, 8, 0x7FFFFFFF); },
                  "beyond 2 GiB"},
        TMutation{"count beyond the file", [](QByteArray& B, auto&) { PatchInt(B, 8, 100000); },
                  "100000 entries need"},
        TMutation{"negative names section", [](QByteArray& B, auto&) { PatchInt(B, 4, -100); },
                  "before it starts"},
        TMutation{"names section beyond the file",
                  [](QByteArray& B, auto&) { PatchInt(B, 4, 1 << 20); },
                  "past the end of the file"},
        TMutation{"names section shorter than its names",
                  [](QByteArray& B, auto&) { PatchInt(B, 4, PeekInt(B, 4) - 20); },
                  "lies beyond the names section"},
        TMutation{"name offsets do not ascend",
                  [](QByteArray& B, const TFixtureLayout& L) { PatchInt(B, L.NameOffsets + 8, 3); },
                  "do not ascend at entry 2"},
        TMutation{"equal name offsets",
                  [](QByteArray& B, const TFixtureLayout& L) {
                      // Copies entry 0's name offset into entry 1, so the check must demand
                      // strictly ascending offsets and fail at entry 1.
                      PatchInt(B, L.NameOffsets + 4, PeekInt(B, L.NameOffsets));
                  },
                  "do not ascend at entry 1"},
        TMutation{"first name before the names section",
                  [](QByteArray& B, const TFixtureLayout& L) { PatchInt(B, L.NameOffsets, -4); },
                  "before the names section"}),
    [](const auto& Info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so every
        // other character becomes '_'; for example, "huge count" becomes "huge_count".
        std::string Name = Info.param.What;
        for (char& C : Name)
            if (!isalnum(static_cast<unsigned char>(C))) C = '_';
        return Name;
    });

// Opening and verifying tell a file that is no archive of this kind for
// what it is, with what was found, and never take it for an empty archive.
TEST(HostileArchive, FilesOfAnotherKindAreNoArchives) {
    // Replaces only the first four bytes, the version, of an intact archive, so nothing but the
    // version can be at fault.
    auto WithVersion = [](const QByteArray& Version) {
        return Version + BuildArchive(Three).mid(4);
    };
    QByteArray Version101 = BuildArchive(Three);
    PatchInt(Version101, 0, 0x101);
    struct TCase {
        const char* What;
        QByteArray Bytes;
        const char* Reason;
    };
    // Sizes 0, 5 and 11 all fall short of the 12-byte header, and the reason reports the size
    // found; the text case shows that a printable version is quoted as well as given in hex.
    const TCase Cases[] = {
        {"empty", QByteArray(), "too short for an archive header (0 bytes)"},
        {"five bytes", QByteArray("\x00\x01\x00\x00\x00", 5),
         "too short for an archive header (5 bytes)"},
        // The version in place does not make a header of what is left of one.
        {"one byte short", BuildArchive({}).left(11), "too short for an archive header (11 bytes)"},
        {"another version", Version101,
         "not an archive of this kind: its version is 0x101, this program reads 0x100"},
        {"version 0", WithVersion(QByteArray(4, '\0')),
         "not an archive of this kind: its version is 0x0, this program reads 0x100"},
        {"text", "Hi there, not an archive\n",
         "not an archive of this kind: its version is \"Hi t\" (0x74206948), this program reads "
         "0x100"},
    };
    TScratch Dir;
    // Each case is checked twice: the constructor must give NotArchive with the full message, and
    // VerifyArchive must report the same reason as its only finding.
    for (const TCase& C : Cases) {
        const QString Path = Dir.Put("other.bsa", C.Bytes);
        const QString Reason = QString::fromUtf8(C.Reason);
        try {
            TBSA Bsa(Path, nullptr);
            ADD_FAILURE() << C.What << ": opened with " << Bsa.Count() << " entries";
        } catch (const TFileError& E) {
            EXPECT_EQ(E.Message(),
                      QStringLiteral("not a valid archive: \"%1\": %2").arg(Path, Reason))
                << C.What;
            EXPECT_EQ(E.Failure(), TFailure::NotArchive) << C.What;
        }
        EXPECT_EQ(VerifyArchive(TLockedFile(Path)),
                  QStringList{QStringLiteral("header: ") + Reason})
            << C.What;
    }
}

// Cuts the archive at every length from a bare header to one byte short of whole. Opening must
// fail exactly while the cut reaches into the tables, below L.Data. Once it opens, an entry yields
// its original bytes only if its range ends within the cut, and otherwise it must throw.
TEST(HostileArchive, TruncatedTablesFailAndTruncatedDataOnlyFailsItsEntry) {
    TFixtureLayout L;
    const QByteArray Whole = BuildArchive(Three, &L);
    for (qint64 Length = 12; Length < Whole.size(); ++Length) {
        const QByteArray Cut = Whole.left(Length);
        std::unique_ptr<TBSA> Bsa;
        try {
            Bsa = std::make_unique<TBSA>(std::make_unique<TMemorySource>(Cut, "cut.bsa"), nullptr);
        } catch (const TFileError& E) {
            EXPECT_LT(Length, L.Data) << "refused although the tables are whole";
            EXPECT_THAT(E.what(), HasSubstr("cut.bsa"));
            continue;
        }
        ASSERT_GE(Length, L.Data) << "opened with cut tables at " << Length;
        ASSERT_EQ(Bsa->Count(), 3);
        for (int i = 0; i < 3; ++i) {
            QByteArray Stream;
            const TFileData& E = Bsa->Items(i);
            if (E.FilePosInBlob + E.FileSize <= Length) {
                EXPECT_TRUE(Bsa->ExtractFileToStream(Stream, i));
                EXPECT_EQ(Stream, Three[size_t(i)].Data);
            } else {
                EXPECT_THROW(Bsa->ExtractFileToStream(Stream, i), TFileError) << Length << " " << i;
            }
        }
    }
}

// Damages entry records instead of the header; as the edits use them, records are eight bytes each
// from offset 12, size first and offset four bytes later. The archive still opens, and TotalSize
// adds the sizes as stored: -5 + 2 + 6 = 3. Every entry must still fail with a read error naming
// the file.
TEST(HostileArchive, BadEntryRangesOpenButFailToExtract) {
    TFixtureLayout L;
    QByteArray Bytes = BuildArchive(Three, &L);
    PatchInt(Bytes, 12, -5);                 // entry 0: negative size
    PatchInt(Bytes, 12 + 8 + 4, 0x7FFFFFF0); // entry 1: offset far past the end
    PatchInt(Bytes, 12 + 16 + 4, -1000);     // entry 2: before the start of the file
    TScratch Dir;
    TBSA Bsa(Dir.Put("bad.bsa", Bytes), nullptr);
    EXPECT_EQ(Bsa.Count(), 3);
    EXPECT_EQ(Bsa.TotalSize(), -5 + 2 + 6);
    for (int i = 0; i < 3; ++i) {
        QByteArray Stream("old");
        try {
            Bsa.ExtractFileToStream(Stream, i);
            FAIL() << "entry " << i << " extracted";
        } catch (const TFileError& E) {
            EXPECT_THAT(E.what(), HasSubstr("read error"));
            EXPECT_THAT(E.what(), HasSubstr("bad.bsa"));
        }
        EXPECT_THROW(Bsa.ExtractFile(i, Dir.Path("out.bin")), TFileError);
        // A failed extraction must leave no output file behind.
        EXPECT_FALSE(Dir.Exists("out.bin"));
    }
    EXPECT_THROW(Bsa.ExtractFile(QStringLiteral("meshes\\a.nif"), Dir.Path("sub/out.bin")),
                 TFileError);
    EXPECT_FALSE(Dir.Exists("sub")); // nothing is made before the read fails
}

// An empty last entry has its offset equal to the file size; that zero-length range must count as
// valid, empty the stream and write an empty file.
TEST(HostileArchive, AnEmptyEntryAtTheEndOfTheFileExtractsEmpty) {
    TScratch Dir;
    TFixtureLayout L;
    const QByteArray Bytes = BuildArchive({{"a\\full", "x"}, {"a\\empty", ""}}, &L);
    TBSA Bsa(Dir.Put("end.bsa", Bytes), nullptr);
    ASSERT_EQ(Bsa.Items(1).FilePosInBlob, Bytes.size());
    QByteArray Stream("old");
    EXPECT_TRUE(Bsa.ExtractFileToStream(Stream, 1));
    EXPECT_TRUE(Stream.isEmpty());
    Bsa.ExtractFile(1, Dir.Path("empty.bin"));
    EXPECT_EQ(Dir.Read("empty.bin"), QByteArray());
}

// Three stored sizes of 0x7FFFFFFF add up to 6442450941, past any 32-bit total, so TotalSize must
// sum in 64 bits.
TEST(HostileArchive, TotalsDoNotWrap) {
    std::vector<TFixtureEntry> Entries(3, TFixtureEntry{"a\\b", ""});
    TFixtureLayout L;
    QByteArray Bytes = BuildArchive(Entries, &L);
    for (int i = 0; i < 3; ++i)
        PatchInt(Bytes, 12 + 8 * i, 0x7FFFFFFF);
    auto Bsa = std::make_unique<TBSA>(std::make_unique<TMemorySource>(Bytes, "big.bsa"), nullptr);
    EXPECT_EQ(Bsa->TotalSize(), 3 * qint64(0x7FFFFFFF));
}
