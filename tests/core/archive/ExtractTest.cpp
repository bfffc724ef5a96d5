/*
 * Tests extracting entries from an opened TBSA: single entries by name or index, to a byte array
 * or the preview buffer, an entry below a folder, and the whole archive with ExtractAll. TOpened
 * writes a built archive to in/a.bsa in a scratch folder, so every listing of its files includes
 * that archive. The ExtractAll tests check its contract across many cases. Unsafe names are
 * skipped and returned, and entries that cannot be written are collected into one error after the
 * rest are written. A staging folder beginning .arcwright is never left or named, and signals stop
 * the work.
 */
#include "core/archive/BSAUnit.h"
#include "core/platform/Interrupt.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// Dir is declared before Bsa, so members are destroyed in reverse order: the archive closes before
// the scratch folder goes.
struct TOpened {
    TScratch Dir;
    std::unique_ptr<TBSA> Bsa;
    explicit TOpened(const std::vector<TFixtureEntry>& Entries, IProgress* Progress = nullptr) {
        // The progress object, when given, also hears from opening, which is why callers clear or
        // disarm it afterwards.
        Bsa = std::make_unique<TBSA>(Dir.Put("in/a.bsa", BuildArchive(Entries)), Progress);
    }
};

// Index order matters to the index tests. c.dds is 3 << 20 = 3,145,728 bytes, larger than the copy
// block and the 1 MiB window, and empty.txt is zero-length.
const std::vector<TFixtureEntry> Sample = {{"meshes\\a.nif", "model"},
                                           {"meshes\\x\\b.nif", "bee"},
                                           {"textures\\c.dds", QByteArray(3 << 20, 'c')},
                                           {"empty.txt", ""}};

} // namespace

TEST(Extract, ByNameIgnoresCaseAndMakesFolders) {
    TOpened A(Sample);
    // Name lookup ignores case, and missing folders up to the target (out/deep) are made.
    EXPECT_TRUE(A.Bsa->ExtractFile(QStringLiteral("MESHES\\A.NIF"), A.Dir.Path("out/deep/a.nif")));
    EXPECT_EQ(A.Dir.Read("out/deep/a.nif"), "model");
    // An unknown name returns false and creates nothing.
    EXPECT_FALSE(A.Bsa->ExtractFile(QStringLiteral("meshes\\none.nif"), A.Dir.Path("out/none")));
    EXPECT_FALSE(A.Dir.Exists("out/none"));
}

TEST(Extract, ByIndexNeedsItsFolderAndReplacesFiles) {
    TOpened A(Sample);
    // A negative index returns false. A valid index into a missing folder throws instead, because
    // this form makes no folders.
    EXPECT_FALSE(A.Bsa->ExtractFile(-1, A.Dir.Path("x")));
    EXPECT_THROW(A.Bsa->ExtractFile(0, A.Dir.Path("missing/a.nif")), TFileError);
    A.Dir.Put("out/a.nif", "old contents that are longer");
    // The existing file is longer than the entry, so the reading proves it was truncated, not
    // overwritten in place.
    EXPECT_TRUE(A.Bsa->ExtractFile(0, A.Dir.Path("out/a.nif")));
    EXPECT_EQ(A.Dir.Read("out/a.nif"), "model");
    EXPECT_TRUE(A.Bsa->ExtractFile(3, A.Dir.Path("out/empty.txt")));
    EXPECT_EQ(A.Dir.Read("out/empty.txt"), "");
    // A large entry crosses the copy block size intact.
    EXPECT_TRUE(A.Bsa->ExtractFile(2, A.Dir.Path("out/c.dds")));
    EXPECT_EQ(A.Dir.Read("out/c.dds"), Sample[2].Data);
}

TEST(Extract, ToStreamAndPreviewBuffer) {
    TOpened A(Sample);
    QByteArray Stream("previous");
    // A miss leaves the array untouched, while a hit replaces its contents, down to empty for the
    // empty entry.
    EXPECT_FALSE(A.Bsa->ExtractFileToStream(Stream, QStringLiteral("nothing")));
    EXPECT_EQ(Stream, "previous");
    EXPECT_TRUE(A.Bsa->ExtractFileToStream(Stream, QStringLiteral("Meshes\\X\\B.nif")));
    EXPECT_EQ(Stream, "bee");
    EXPECT_TRUE(A.Bsa->ExtractFileToStream(Stream, 3));
    EXPECT_TRUE(Stream.isEmpty());

    // The preview text is matched case-sensitively within entry names, and the first matching
    // entry in table order fills PreviewBuffer. On a miss it keeps its old contents.
    EXPECT_TRUE(A.Bsa->SetPreviewBuffer(QStringLiteral("b.nif")));
    EXPECT_EQ(A.Bsa->PreviewBuffer, "bee");
    EXPECT_FALSE(A.Bsa->SetPreviewBuffer(QStringLiteral("B.NIF"))); // case significant
    EXPECT_EQ(A.Bsa->PreviewBuffer, "bee");
    EXPECT_TRUE(A.Bsa->SetPreviewBuffer(QStringLiteral(".nif"))); // the earlier entry wins
    EXPECT_EQ(A.Bsa->PreviewBuffer, "model");
}

TEST(ExtractAll, WritesEveryEntryBelowTheFolderWithProgress) {
    TRecordingProgress Progress;
    TOpened A(Sample, &Progress);
    // Opening reported progress too; cleared so only the extraction's calls are compared.
    Progress.Calls.clear();
    A.Bsa->ExtractAll(A.Dir.Path("out")); // no trailing separator: one is added
    EXPECT_EQ(A.Dir.Files(), (QStringList{"in/a.bsa", "out/empty.txt", "out/meshes/a.nif",
                                          "out/meshes/x/b.nif", "out/textures/c.dds"}));
    EXPECT_EQ(A.Dir.Read("out/meshes/x/b.nif"), "bee");
    // SetMax with the entry count, a position of 0, then one step per entry.
    EXPECT_THAT(Progress.Calls, ElementsAre("max 4", "pos 0", "pos 1", "pos 2", "pos 3", "pos 4"));
}

TEST(ExtractAll, OfEqualNamesTheLastInTableOrderWins) {
    std::vector<TFixtureEntry> Entries = NumberedEntries(300, 3);
    Entries[10] = {"dup\\same.txt", "first"};
    // The duplicate is at 10 and 290, and the later one in table order must win however work is
    // split.
    Entries[290] = {"dup\\same.txt", "last"}; // far apart: handled by different workers
    TOpened A(Entries);
    A.Bsa->ExtractAll(A.Dir.Path("out"));
    EXPECT_EQ(A.Dir.Read("out/dup/same.txt"), "last");
    // Three hundred entries, one name repeated, give 299 files plus in/a.bsa.
    EXPECT_EQ(A.Dir.Files().size(), 1 + 299);
}

TEST(ExtractAll, EmptyArchiveMakesOnlyTheFolder) {
    TRecordingProgress Progress;
    TOpened A({}, &Progress);
    A.Bsa->ExtractAll(A.Dir.Path("out/"));
    EXPECT_TRUE(QFileInfo(A.Dir.Path("out")).isDir());
    EXPECT_EQ(A.Dir.Files(), QStringList{"in/a.bsa"});
    // Even with no entries the target folder is made and progress reports max 0 then position 0.
    EXPECT_THAT(Progress.Calls, ElementsAre("max 0", "pos 0"));
}

TEST(ExtractAll, UnsafeNamesAreSkippedAndReturned) {
    // Covers a parent escape, one after a folder, roots with either separator, a drive letter, and
    // forward slashes.
    const QStringList Unsafe = {"..\\escape.txt", "meshes\\..\\..\\up.txt",
                                "\\rooted.txt",   "/rooted2.txt",
                                "C:\\drive.txt",  "meshes/../../slash.txt"};
    std::vector<TFixtureEntry> Entries;
    for (const QString& Name : Unsafe)
        Entries.push_back({Name.toLatin1(), "x"});
    Entries.push_back({"good\\one.txt", "1"});
    Entries.push_back({"good/two.txt", "2"});
    TOpened A(Entries);
    // The unsafe names come back in table order, while both separators work in safe names.
    EXPECT_EQ(A.Bsa->ExtractAll(A.Dir.Path("out/in")), Unsafe); // skipped, not failed
    EXPECT_EQ(A.Dir.Files(),
              (QStringList{"in/a.bsa", "out/in/good/one.txt", "out/in/good/two.txt"}));
}

TEST(ExtractAll, MergesIntoAnExistingTreeWithoutFollowingLinks) {
    TOpened A({{"meshes\\a.nif", "new a"},
               {"meshes\\x\\b.nif", "bee"},
               {"textures\\c.dds", "cee"},
               {"linked\\d.txt", "dee"}});
    A.Dir.Put("out/meshes/a.nif", "old a");
    A.Dir.Put("out/meshes/keep.nif", "kept");
    A.Dir.Put("elsewhere/.keep", "");
    ASSERT_EQ(::symlink(A.Dir.Path("elsewhere").toUtf8().constData(),
                        A.Dir.Path("out/linked").toUtf8().constData()),
              0);
    // The link where the linked folder goes is reported as an error naming it, thrown after the
    // other entries are written.
    try {
        A.Bsa->ExtractAll(A.Dir.Path("out"));
        FAIL() << "the link went unreported";
    } catch (const TFileError& E) {
        EXPECT_THAT(E.what(), HasSubstr("out/linked"));
        EXPECT_THAT(E.what(), HasSubstr("in the way"));
    }
    EXPECT_EQ(A.Dir.Read("out/meshes/a.nif"), "new a");
    EXPECT_EQ(A.Dir.Read("out/meshes/keep.nif"), "kept");
    EXPECT_EQ(A.Dir.Read("out/meshes/x/b.nif"), "bee");
    EXPECT_EQ(A.Dir.Read("out/textures/c.dds"), "cee");
    // Nothing lands in elsewhere, and no staging folder is left anywhere.
    EXPECT_FALSE(A.Dir.Exists("elsewhere/d.txt")); // nothing written through the link
    for (const QString& File : A.Dir.Files())
        EXPECT_FALSE(File.contains(".arcwright")) << File.toStdString();
}

TEST(ExtractAll, EveryEntryThatCanBeWrittenIsWrittenWhateverTheThreads) {
    // Enough entries for several runs of both workers; one bad entry in the
    // middle, whose data lies past the end of the file.
    std::vector<TFixtureEntry> Entries = NumberedEntries(400, 5);
    QByteArray Bytes = BuildArchive(Entries);
    // Patches a value at an offset derived from entry 200 to 1 << 24, putting that entry's data
    // past the end of the file.
    PatchInt(Bytes, 12 + 8 * 200 + 4, 1 << 24);
    TScratch Dir;
    TBSA Bsa(Dir.Put("a.bsa", Bytes), nullptr);
    // The same archive object is extracted three times, to show the single failure and 399 written
    // files each run.
    for (int Run = 0; Run < 3; ++Run) {
        const QString Out = Dir.Path(QStringLiteral("out%1").arg(Run));
        try {
            Bsa.ExtractAll(Out);
            FAIL() << "the bad entry went unreported";
        } catch (const TExtractError& E) {
            ASSERT_EQ(E.Failures().size(), 1u);
            EXPECT_EQ(E.Failures()[0].Entry, QString::fromLatin1(Entries[200].Name));
            EXPECT_THAT(E.Failures()[0].Target.toStdString(),
                        HasSubstr(QStringLiteral("out%1/").arg(Run).toStdString()));
            EXPECT_THAT(E.Failures()[0].Reason.toStdString(), HasSubstr("past the end"));
            EXPECT_THAT(E.what(), HasSubstr("a.bsa"));
            EXPECT_THAT(E.what(), Not(HasSubstr(".arcwright"))); // never the staging folder
        }
        // Hidden entries are listed too, so a leftover staging folder would be seen.
        EXPECT_TRUE(
            QDir(Out).entryList({".arcwright*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
        int Written = 0;
        for (QDirIterator It(Out, QDir::Files, QDirIterator::Subdirectories); It.hasNext();
             It.next())
            ++Written;
        EXPECT_EQ(Written, 399);
    }
}

TEST(ExtractAll, AFileInTheWayOfAFolderFailsWithItsName) {
    TOpened A(Sample);
    // A plain file where a folder must go fails with an error naming that path.
    A.Dir.Put("out/meshes", "a file, not a folder");
    try {
        A.Bsa->ExtractAll(A.Dir.Path("out"));
        FAIL();
    } catch (const TFileError& E) {
        EXPECT_THAT(E.what(), HasSubstr("out/meshes"));
    }
}

TEST(ExtractAll, NamesThatDifferOnlyInSeparatorsAreOnePathAndTheLastWins) {
    TOpened A({{"a\\b.txt", "first b"},
               {"a\\\\b.txt", "last b"},
               {"a\\.\\c.txt", "first c"},
               {"a\\c.txt", "last c"}});
    // An empty list means no name was unsafe. The doubled separator and ".\" make each pair one
    // path, and the later entry wins.
    EXPECT_TRUE(A.Bsa->ExtractAll(A.Dir.Path("out")).isEmpty());
    EXPECT_EQ(A.Dir.Read("out/a/b.txt"), "last b");
    EXPECT_EQ(A.Dir.Read("out/a/c.txt"), "last c");
    // Two extracted files plus in/a.bsa.
    EXPECT_EQ(A.Dir.Files().size(), 3);
}

TEST(ExtractAll, OfAFileAndAFolderOfOnePathTheEarlierEntryWins) {
    struct TCase {
        std::vector<TFixtureEntry> Entries;
        const char* Written; // path of the winner, below out/
        const char* Loser;   // the entry reported
        const char* Named;   // the winner, named in the report
    };
    // Whichever entry comes first in table order is written, file or folder. The later one is the
    // failure, and its reason names the winner.
    const TCase Cases[] = {
        {{{"a\\b", "file"}, {"a\\b\\c.txt", "below"}, {"ok.txt", "ok"}},
         "a/b",
         "a\\b\\c.txt",
         "a\\b"},
        {{{"a\\b\\c.txt", "below"}, {"a\\b", "file"}, {"ok.txt", "ok"}},
         "a/b/c.txt",
         "a\\b",
         "a\\b\\c.txt"},
        {{{"a", "file"}, {"a\\b", "below"}, {"ok.txt", "ok"}}, "a", "a\\b", "a"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Loser);
        TOpened A(C.Entries);
        try {
            A.Bsa->ExtractAll(A.Dir.Path("out"));
            ADD_FAILURE() << "the clash went unreported";
        } catch (const TExtractError& E) {
            ASSERT_EQ(E.Failures().size(), 1u);
            EXPECT_EQ(E.Failures()[0].Entry, C.Loser);
            EXPECT_THAT(E.Failures()[0].Reason.toStdString(), HasSubstr(C.Named));
            EXPECT_THAT(E.what(), Not(HasSubstr(".arcwright")));
        }
        // The earlier entry is on disk and ok.txt is still written.
        EXPECT_TRUE(QFileInfo(A.Dir.Path("out/") + C.Written).isFile());
        EXPECT_EQ(A.Dir.Read("out/ok.txt"), "ok");
    }
}

TEST(ExtractAll, NamesTooLongAreReportedAndTheRestWritten) {
    const QByteArray Long = "deep\\" + QByteArray(300, 'n') + ".txt";
    // Long has a 305-character name component; Longer is 2100 × 2 + 5 = 4,205 characters in all.
    const QByteArray Longer = QByteArray("x\\").repeated(2100) + "y.txt"; // past PATH_MAX
    TOpened A({{Long, "1"}, {Longer, "2"}, {"ok.txt", "ok"}});
    try {
        A.Bsa->ExtractAll(A.Dir.Path("out"));
        FAIL();
    } catch (const TExtractError& E) {
        // Both are reported in table order while ok.txt is written.
        ASSERT_EQ(E.Failures().size(), 2u);
        EXPECT_EQ(E.Failures()[0].Entry, QString::fromLatin1(Long));
        EXPECT_THAT(E.Failures()[0].Reason.toStdString(), HasSubstr("too long"));
        EXPECT_EQ(E.Failures()[1].Entry, QString::fromLatin1(Longer));
    }
    EXPECT_EQ(A.Dir.Read("out/ok.txt"), "ok");
}

// One rule for extracting everything and for single names: a link where a
// file goes is replaced, a link where a folder goes is in the way and never
// followed, a read-only file is reported with its name.
TEST(Extract, WhatStandsInTheTargetIsTreatedAlikeByBothWays) {
    // Runs the same setup through ExtractAll and through ExtractFileBelow per entry, which must
    // report the same two entries.
    for (const bool All : {true, false}) {
        SCOPED_TRACE(All ? "extract all" : "one by one");
        TOpened A({{"linkedfile.txt", "new"},
                   {"linkedfolder\\x.txt", "x"},
                   {"locked.txt", "new"},
                   {"plain\\y.txt", "y"}});
        const QString Out = A.Dir.Path("out");
        A.Dir.Put("elsewhere/linkedfile.txt", "not ours");
        A.Dir.Put("elsewhere/folder/.keep", "");
        A.Dir.Put("out/locked.txt", "precious");
        // Mode 0444 makes the existing file read-only, so replacing it must be reported, not
        // forced.
        ASSERT_EQ(::chmod(QFile::encodeName(Out + "/locked.txt").constData(), 0444), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(A.Dir.Path("elsewhere/linkedfile.txt")).constData(),
                            QFile::encodeName(Out + "/linkedfile.txt").constData()),
                  0);
        ASSERT_EQ(::symlink(QFile::encodeName(A.Dir.Path("elsewhere/folder")).constData(),
                            QFile::encodeName(Out + "/linkedfolder").constData()),
                  0);
        QStringList Reported;
        if (All) {
            try {
                A.Bsa->ExtractAll(Out);
            } catch (const TExtractError& E) {
                for (const TExtractFailure& F : E.Failures())
                    Reported << F.Entry + ": " + F.Reason;
            }
        } else {
            for (int i = 0; i < A.Bsa->Count(); ++i) {
                try {
                    A.Bsa->ExtractFileBelow(i, Out);
                } catch (const TFileError& E) {
                    Reported << A.Bsa->EntryName(i) + ": " + E.Reason();
                }
            }
        }
        ASSERT_EQ(Reported.size(), 2) << Reported.join(" | ").toStdString();
        EXPECT_THAT(Reported[0].toStdString(), HasSubstr("linkedfolder\\x.txt: "));
        EXPECT_THAT(Reported[0].toStdString(), HasSubstr("link"));
        EXPECT_THAT(Reported[0].toStdString(), HasSubstr("in the way"));
        EXPECT_EQ(Reported[1], "locked.txt: the file is read-only");
        // The link where a file goes is replaced by a regular file, and its target keeps its
        // contents.
        EXPECT_EQ(A.Dir.Read("out/linkedfile.txt"), "new");
        EXPECT_FALSE(QFileInfo(Out + "/linkedfile.txt").isSymLink());
        EXPECT_EQ(A.Dir.Read("elsewhere/linkedfile.txt"), "not ours");
        EXPECT_EQ(A.Dir.Read("out/locked.txt"), "precious");
        EXPECT_EQ(A.Dir.Read("out/plain/y.txt"), "y");
        // Only the two files put there exist in elsewhere: nothing was written through either
        // link.
        EXPECT_EQ(A.Dir.Files().filter("elsewhere/").size(), 2); // nothing written through links
    }
}

TEST(ExtractAll, AnEmptyTargetIsAnError) {
    TOpened A(Sample);
    // An empty target throws rather than extracting into the current folder.
    EXPECT_THROW(A.Bsa->ExtractAll(QString()), TFileError);
}

TEST(ExtractAll, StagingLeftByProcessesThatAreGoneIsRemoved) {
    TOpened A(Sample);
    // The child exits at once and is reaped, so its pid belongs to no running process of ours.
    const pid_t Gone = ::fork();
    if (Gone == 0) ::_exit(0);
    ASSERT_GT(Gone, 0);
    ASSERT_EQ(::waitpid(Gone, nullptr, 0), Gone);
    // Staging folders carry the owning pid in their names. The parent's pid names a live process,
    // so its folder must be left alone.
    const QString Stale = QStringLiteral("out/.arcwright-%1-3.part").arg(Gone);
    const QString Alive = QStringLiteral("out/.arcwright-%1-0.part").arg(::getppid());
    A.Dir.Put(Stale + "/meshes/half.nif", "half");
    A.Dir.Put(Alive + "/x", "someone else's, at work");
    A.Bsa->ExtractAll(A.Dir.Path("out"));
    EXPECT_FALSE(A.Dir.Exists(Stale));
    EXPECT_TRUE(A.Dir.Exists(Alive + "/x"));
}

TEST(ExtractAll, ASignalStopsItAndLeavesNothingBehind) {
    // The handlers record the signal for InterruptSignal and make the extraction throw
    // TInterrupted.
    InstallInterruptHandlers();
    // The progress bar is driven on the extracting thread: a signal raised
    // there arrives mid-way, as Ctrl+C would.
    class TSignalling final : public IProgress {
    public:
        void SetMax(int) override {}
        void SetPosition(int Position) override {
            // Raised at position 100 of 1000, in the middle of the work.
            if (Position == 100) ::raise(SIGINT);
        }
        void SetVisible(bool) override {}
    } Progress;
    TScratch Dir;
    TBSA Bsa(Dir.Put("a.bsa", BuildArchive(NumberedEntries(1000, 10))), &Progress);
    EXPECT_THROW(Bsa.ExtractAll(Dir.Path("out")), TInterrupted);
    EXPECT_EQ(InterruptSignal(), SIGINT);
    // Cleared so the recorded signal does not stop later tests.
    ResetInterrupt();
    // Not even the out folder remains after the interruption.
    EXPECT_EQ(Dir.Files(), QStringList{"a.bsa"});
}

// A signal while the finished tree is put in place (which can take long
// over a folder that holds it already) is not lost: the tree is whole, no
// staging is left, and the caller hears of the signal.
TEST(ExtractAll, ASignalAfterTheLastEntryStillEndsIt) {
    InstallInterruptHandlers();
    class TSignallingAtTheEnd final : public IProgress {
    public:
        void SetMax(int Max) override { FMax = Max; }
        void SetPosition(int Position) override {
            if (Armed && FMax > 0 && Position == FMax) ::raise(SIGTERM);
        }
        void SetVisible(bool) override {}
        // Armed after opening, because opening drives progress too and would otherwise raise
        // before extraction.
        bool Armed = false; // not while the archive is read

    private:
        int FMax = 0;
    } Progress;
    TScratch Dir;
    TBSA Bsa(Dir.Put("a.bsa", BuildArchive(NumberedEntries(50, 10))), &Progress);
    Progress.Armed = true;
    EXPECT_THROW(Bsa.ExtractAll(Dir.Path("out")), TInterrupted);
    EXPECT_EQ(InterruptSignal(), SIGTERM);
    ResetInterrupt();
    QStringList Files = Dir.Files();
    Files.removeAll("a.bsa");
    // All 50 files are in place and none keeps a .part name, though the caller still gets
    // TInterrupted.
    EXPECT_EQ(Files.size(), 50) << Files.join(' ').toStdString();
    for (const QString& File : Files)
        EXPECT_TRUE(File.startsWith("out/") && !File.contains(".part")) << File.toStdString();
}

TEST(ExtractAll, BytesNotInAFileAreCopiedThroughMemory) {
    // The kernel copies from an archive file; an archive in memory (and a
    // file system that cannot copy) takes the path through a buffer.
    TScratch Dir;
    // The archive lives in memory, so there is no archive file to copy from.
    TBSA Bsa(std::make_unique<TMemorySource>(BuildArchive(Sample), QStringLiteral("mem.bsa")),
             nullptr);
    EXPECT_TRUE(Bsa.ExtractAll(Dir.Path("out")).isEmpty());
    EXPECT_EQ(Dir.Read("out/textures/c.dds"), Sample[2].Data); // past the 1 MiB window
    EXPECT_EQ(Dir.Read("out/meshes/x/b.nif"), "bee");
    // Four files only, since the archive was never written to the scratch folder.
    EXPECT_EQ(Dir.Files().size(), 4);
}
