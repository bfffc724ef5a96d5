/*
 * Checks what opening an intact archive yields: the header, the section offsets derived from it,
 * each entry's record, name and hash, the folder index and the name lookups. Archives come from
 * BuildArchive and open either from a TScratch file or, through OpenBytes, from a TMemorySource.
 * The last tests cover the reader's file locks: readers share them, an exclusive holder elsewhere
 * causes a refusal, and a missing file gives its own error.
 */
#include "core/archive/BSAUnit.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Wraps the bytes as an archive named mem.bsa; the optional progress sink receives the reader's
// calls.
std::unique_ptr<TBSA> OpenBytes(const QByteArray& Bytes, IProgress* Progress = nullptr) {
    return std::make_unique<TBSA>(std::make_unique<TMemorySource>(Bytes, QStringLiteral("mem.bsa")),
                                  Progress);
}

} // namespace

// Two entries lay out as a 12-byte header, two 8-byte records ending at 28, two 4-byte name
// offsets ending at 36, names of 13 and 15 bytes including terminators ending at 64, and two
// 8-byte hashes ending at 80. So the second name starts at 36 + 13, its data at 80 + 100 = 180,
// and DataSectionSize is 64 - 12 = 52.
TEST(Reader, ReadsRecordsSectionsAndPathParts) {
    TScratch Dir;
    TFixtureLayout L;
    const QString Path =
        Dir.Put("data/a.bsa", BuildArchive({{"meshes\\a.nif", QByteArray(100, 'a')},
                                            {"textures\\b.dds", QByteArray(50, 'b')}},
                                           &L));
    TBSA Bsa(Path, nullptr);
    EXPECT_EQ(Bsa.BSAPathFileName, Path);
    EXPECT_EQ(Bsa.BSAFileName, "a.bsa");
    // The data folder is the archive's own folder, with a trailing separator.
    EXPECT_EQ(Bsa.DataFilesPath, Dir.Path("data/"));
    EXPECT_EQ(Bsa.Header.VersionNumber, 256);
    EXPECT_EQ(Bsa.Header.DataSectionSize, 52);
    EXPECT_EQ(Bsa.Count(), 2);
    EXPECT_EQ(Bsa.SectionPos.OffsetForFileName3, 28);
    EXPECT_EQ(Bsa.SectionPos.FileNames4, 36);
    EXPECT_EQ(Bsa.SectionPos.HashTable5, 64);
    EXPECT_EQ(Bsa.SectionPos.BlodData6, 80);

    const TFileData& B = Bsa.Items(1);
    EXPECT_EQ(B.FileName, "textures\\b.dds");
    EXPECT_EQ(B.FileSize, 50);
    EXPECT_EQ(B.FilePosInBlob, 180);
    EXPECT_EQ(B.FileNamePos, 36 + 13);
    // The stored hashes must equal CalcHash of the decoded name.
    quint32 H1 = 0, H2 = 0;
    CalcHash(B.FileName, H1, H2);
    EXPECT_EQ(B.Hash1, H1);
    EXPECT_EQ(B.Hash2, H2);
    EXPECT_EQ(Bsa.TotalSize(), 150);
    EXPECT_EQ(Bsa.Root().Count(), 2);
}

// With 250 entries and three passes the maximum is 750. After an initial 0, each pass reports its
// first entry, every 100 entries after that and its end, so the second pass gives 251, 351, 451
// and 500.
TEST(Reader, ProgressFollowsTheThreePasses) {
    TRecordingProgress Progress;
    OpenBytes(BuildArchive(NumberedEntries(250, 1)), &Progress);
    EXPECT_EQ(Progress.Calls.front(), "max 750");
    EXPECT_EQ(Progress.Calls[2], "show");
    EXPECT_THAT(Progress.Positions(), ElementsAre("0", "1", "101", "201", "250", "251", "351",
                                                  "451", "500", "501", "601", "701", "750"));
    EXPECT_EQ(Progress.Calls.back(), "hide");
}

// Files too short for a header are refused (HostileArchiveTest).
TEST(Reader, AnArchiveWithoutEntriesOpensEmpty) {
    // An empty table must open without any call to the progress sink, and every lookup must report
    // that the name is absent.
    TRecordingProgress Progress;
    auto Bsa = OpenBytes(BuildArchive({}), &Progress);
    EXPECT_EQ(Bsa->Count(), 0);
    EXPECT_EQ(Bsa->Root().Count(), 0);
    EXPECT_TRUE(Progress.Calls.empty()); // the bar is neither shown nor moved
    EXPECT_EQ(Bsa->GetBSAIndex("a"), -1);
    EXPECT_EQ(Bsa->GetBSAIndexIgnoreCase("a"), -1);
    EXPECT_FALSE(Bsa->BSAFileExists("a"));
}

// With one entry, the name's end comes from where the hash table starts; a name without a
// backslash falls in the root folder whose path is empty.
TEST(Reader, SingleEntryNameEndsAtTheHashTable) {
    auto Bsa = OpenBytes(BuildArchive({{"readme.txt", "hi"}}));
    EXPECT_EQ(Bsa->Items(0).FileName, "readme.txt");
    EXPECT_EQ(Bsa->Root().GetRootFolder(0)->Path(), "");
}

TEST(Reader, EmptyNameAndCyrillicName) {
    // The first name is empty; each of the second name's two non-ASCII bytes decodes to one
    // Cyrillic letter, and the case-ignoring lookup folds those letters too.
    auto Bsa = OpenBytes(BuildArchive({{"", "x"}, {"textures\\\xC4\xF0.dds", "y"}}));
    EXPECT_EQ(Bsa->Items(0).FileName, "");
    EXPECT_EQ(Bsa->Items(1).FileName, QStringLiteral("textures\\Др.dds"));
    EXPECT_EQ(Bsa->GetBSAIndexIgnoreCase(QStringLiteral("TEXTURES\\ДР.DDS")), 1);
}

TEST(Reader, LookupsFollowTheirComparisonRules) {
    // Entry 0 also contains "a.nif", and entries 1 and 2 differ only in case, so each lookup rule
    // picks a different index.
    auto Bsa = OpenBytes(BuildArchive({{"meshes\\xa.nif", ""},
                                       {"meshes\\a.nif", ""},
                                       {"Meshes\\A.nif", ""},
                                       {"textures\\a.dds", ""}}));
    EXPECT_EQ(Bsa->GetBSAIndex("a.nif"), 0);                   // substring, first in table order
    EXPECT_EQ(Bsa->GetBSAIndex("A.nif"), 2);                   // case significant
    EXPECT_EQ(Bsa->GetBSAIndexIgnoreCase("MESHES\\A.NIF"), 1); // whole name, first of equals
    EXPECT_EQ(Bsa->GetBSAIndexIgnoreCase("a.nif"), -1);
    EXPECT_EQ(Bsa->GetBSAIndexIgnoreCase("meshes\\a.ni"), -1);
    EXPECT_TRUE(Bsa->BSAFileExists("TEXTURES\\A.DDS"));
    EXPECT_FALSE(Bsa->BSAFileExists("textures\\b.dds"));
}

TEST(Reader, LookupTableHoldsManyNames) {
    // Looks up every 37th of 5000 names in upper case; each must map back to its own position.
    const auto Entries = NumberedEntries(5000, 0);
    auto Bsa = OpenBytes(BuildArchive(Entries));
    for (int i = 0; i < 5000; i += 37)
        EXPECT_EQ(
            Bsa->GetBSAIndexIgnoreCase(QString::fromLatin1(Entries[size_t(i)].Name).toUpper()), i);
}

// Four readers open one archive, two by its path, one by a hard link and one by a symlink; all
// must read it, and an exclusive lock taken while they are open must fail.
TEST(Reader, ReadersShareAnArchiveByEveryNameItHas) {
    TScratch Dir;
    const QString Path = Dir.Put("a.bsa", BuildArchive({{"a.txt", "abc"}}));
    const QString Hard = Dir.Path("hard.bsa"), Soft = Dir.Path("soft.bsa");
    ASSERT_EQ(::link(QFile::encodeName(Path).constData(), QFile::encodeName(Hard).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(Path).constData(), QFile::encodeName(Soft).constData()),
              0);
    TBSA First(Path, nullptr);
    TBSA Second(Path, nullptr);
    TBSA ByHardLink(Hard, nullptr);
    TBSA BySymLink(Soft, nullptr);
    for (TBSA* Bsa : {&First, &Second, &ByHardLink, &BySymLink}) {
        QByteArray Bytes;
        ASSERT_TRUE(Bsa->ExtractFileToStream(Bytes, 0)) << Bsa->BSAPathFileName.toStdString();
        EXPECT_EQ(Bytes, "abc");
    }
    // The readers' locks are shared ones: a writer is still kept out.
    EXPECT_FALSE(TExclusiveLock(Path).Held());
}

// While another holder has the file exclusively, opening fails with InUse and a fixed message; the
// same path opens once that holder's scope ends.
TEST(Reader, AnArchiveHeldExclusivelyElsewhereIsRefusedAsInUse) {
    TScratch Dir;
    const QString Path = Dir.Put("a.bsa", BuildArchive({{"a.txt", "a"}}));
    {
        const TExclusiveLock Writer(Path);
        ASSERT_TRUE(Writer.Held());
        try {
            TBSA Bsa(Path, nullptr);
            FAIL() << "an archive held exclusively was opened";
        } catch (const TFileError& E) {
            EXPECT_EQ(E.Failure(), TFailure::InUse);
            EXPECT_EQ(E.Message(),
                      QStringLiteral("cannot open \"%1\": the file is in use by another process")
                          .arg(Path));
        }
    }
    TBSA Again(Path, nullptr); // the writer let go
    EXPECT_EQ(Again.Count(), 1);
}

// The message must name the path and carry the system's reason for the missing file.
TEST(Reader, MissingFileNamesTheFile) {
    TScratch Dir;
    try {
        TBSA Bsa(Dir.Path("none.bsa"), nullptr);
        FAIL();
    } catch (const TFileError& E) {
        EXPECT_THAT(E.what(), HasSubstr("none.bsa"));
        EXPECT_THAT(E.what(), HasSubstr("No such file"));
    }
}
