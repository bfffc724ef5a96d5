// How files are put in place: the settings file and new archives the safe
// way (through a final link, permissions kept, read-only refused), extracted
// files the extraction way (a link replaced, never written through).
#include "core/platform/AtomicFile.h"
#include "core/platform/EntryTarget.h"
#include "core/platform/FileLayer.h"
#include "core/platform/MemIniFile.h"
#include "core/platform/SaveFile.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::HasSubstr;

namespace {

QByteArray Native(const QString& Path) {
    return QFile::encodeName(Path);
}

// Keeps the permission and special bits from lstat, so on a link it reports the link itself, not
// its target.
mode_t Mode(const QString& Path) {
    struct stat St {};
    EXPECT_EQ(::lstat(Native(Path).constData(), &St), 0);
    return St.st_mode & 07777;
}

void Symlink(const QString& Target, const QString& Path) {
    ASSERT_EQ(::symlink(Native(Target).constData(), Native(Path).constData()), 0);
}

// Every way of writing one file: the safe save, and extraction with and
// without unnamed temporary files.
struct TWriter {
    const char* Label;
    std::function<void(const QString&, const QByteArray&)> Write;
};

// Writes and commits through TAtomicFile, the way an extracted entry is written.
void Extract(const QString& Path, const QByteArray& Data) {
    TAtomicFile File(Path);
    File.Write(Data);
    File.Commit();
}

// Each case in the test below runs once for every entry here. The entries are WriteWholeFile, the
// extraction path, and the extraction path with unnamed temporary files switched off.
const TWriter Writers[] = {
    {"save", [](const QString& P, const QByteArray& D) { WriteWholeFile(P, D); }},
    {"extract", [](const QString& P, const QByteArray& D) { Extract(P, D); }},
    {"extract without unnamed files",
     [](const QString& P, const QByteArray& D) {
         // The setting is switched back on both when Extract returns and when it throws, so later
         // writers and tests see it on.
         SetUnnamedTemporaryFiles(false);
         try {
             Extract(P, D);
         } catch (...) {
             SetUnnamedTemporaryFiles(true);
             throw;
         }
         SetUnnamedTemporaryFiles(true);
     }},
};

} // namespace

TEST(ReplaceFile, EveryWayCreatesReplacesKeepsModesAndRefusesReadOnlyFiles) {
    for (const TWriter& W : Writers) {
        SCOPED_TRACE(W.Label);
        TScratch Dir;
        W.Write(Dir.Path("new.txt"), "new");
        EXPECT_EQ(Dir.Read("new.txt"), "new");

        // The old contents are longer than the new, so a write that kept the old file's tail fails
        // the comparison. Mode 0640 must survive the replacement.
        Dir.Put("kept.txt", "old contents, longer");
        ASSERT_EQ(::chmod(Native(Dir.Path("kept.txt")).constData(), 0640), 0);
        W.Write(Dir.Path("kept.txt"), "replaced");
        EXPECT_EQ(Dir.Read("kept.txt"), "replaced");
        EXPECT_EQ(Mode(Dir.Path("kept.txt")), 0640u);

        // Read-only even for the superuser, as the read-only attribute is.
        Dir.Put("locked.txt", "precious");
        ASSERT_EQ(::chmod(Native(Dir.Path("locked.txt")).constData(), 0444), 0);
        try {
            // Reaching the next line means no error was raised. The catch checks that the error
            // names the file and gives read-only as its reason.
            W.Write(Dir.Path("locked.txt"), "lost");
            ADD_FAILURE() << "a read-only file was replaced";
        } catch (const TFileError& E) {
            EXPECT_EQ(E.FileName(), Dir.Path("locked.txt"));
            EXPECT_THAT(E.Reason().toStdString(), HasSubstr("read-only"));
        }
        // The refused write leaves both the contents and mode 0444 as they were.
        EXPECT_EQ(Dir.Read("locked.txt"), "precious");
        EXPECT_EQ(Mode(Dir.Path("locked.txt")), 0444u);

        ForceFolder(Dir.Path("folder"));
        // A folder in the file's place, and a path whose parent folder is missing, both raise
        // TFileError.
        EXPECT_THROW(W.Write(Dir.Path("folder"), "x"), TFileError);
        EXPECT_THROW(W.Write(Dir.Path("missing/x.txt"), "x"), TFileError);
        // Nothing temporary is left behind, whatever happened.
        EXPECT_EQ(Dir.Files(), (QStringList{"kept.txt", "locked.txt", "new.txt"}));
    }
}

// The settings save keeps the link and changes the file it points at. Extraction puts a regular
// file where the link stood and leaves the link's target untouched.
TEST(ReplaceFile, SavingWritesThroughALinkAndExtractingReplacesIt) {
    TScratch Dir;
    Dir.Put("real/Config.ini", "old settings");
    Symlink(Dir.Path("real/Config.ini"), Dir.Path("Config.ini"));
    WriteWholeFile(Dir.Path("Config.ini"), "new settings");
    EXPECT_TRUE(QFileInfo(Dir.Path("Config.ini")).isSymLink());
    EXPECT_EQ(Dir.Read("real/Config.ini"), "new settings");

    Dir.Put("elsewhere/a.dds", "not ours");
    ForceFolder(Dir.Path("out"));
    Symlink(Dir.Path("elsewhere/a.dds"), Dir.Path("out/a.dds"));
    Extract(Dir.Path("out/a.dds"), "extracted");
    EXPECT_FALSE(QFileInfo(Dir.Path("out/a.dds")).isSymLink());
    EXPECT_EQ(Dir.Read("out/a.dds"), "extracted");
    EXPECT_EQ(Dir.Read("elsewhere/a.dds"), "not ours");
}

// A read-only settings file makes UpdateFile throw with the file's name in what(), and the bytes
// on disk stay as they were.
TEST(ReplaceFile, SettingsFileOnAReadOnlyTargetFailsNamingIt) {
    TScratch Dir;
    Dir.Put("Config.ini", "[Form1]\r\nTop=1\r\n");
    ASSERT_EQ(::chmod(Native(Dir.Path("Config.ini")).constData(), 0444), 0);
    TMemIniFile Ini(Dir.Path("Config.ini"));
    Ini.WriteInteger("Form1", "Top", 2);
    try {
        Ini.UpdateFile();
        FAIL();
    } catch (const TFileError& E) {
        EXPECT_THAT(E.what(), HasSubstr("Config.ini"));
    }
    EXPECT_EQ(Dir.Read("Config.ini"), "[Form1]\r\nTop=1\r\n");
}

TEST(EntryTarget, FoldersBelowTheTargetAreMadeAndNoLinkInItIsFollowed) {
    TScratch Dir;
    Dir.Put("elsewhere/.keep", "");
    Dir.Put("out/file", "a file");
    Symlink(Dir.Path("elsewhere"), Dir.Path("out/textures"));
    // The target folder itself is the user's choice and may be a link.
    Symlink(Dir.Path("real"), Dir.Path("chosen"));
    ForceFolder(Dir.Path("real"));

    // Each entry name is paired with the reason its error must give. out/textures is a link,
    // out/file is a file where a folder is needed, and .. climbs out of out.
    const std::pair<const char*, const char*> Refused[] = {
        {"textures\\a.dds", "a link is in the way"},
        {"textures\\new\\a.dds", "a link is in the way"},
        {"file\\a.dds", "a file is in the way"},
        {"..\\a.dds", "would leave the folder"},
    };
    for (const auto& [Name, Reason] : Refused) {
        try {
            OpenEntryTarget(Dir.Path("out"), QString::fromLatin1(Name));
            ADD_FAILURE() << Name;
        } catch (const TFileError& E) {
            EXPECT_THAT(E.what(), HasSubstr(Name));
            EXPECT_THAT(E.Reason().toStdString(), HasSubstr(Reason)) << Name;
        }
    }
    // Nothing was created through the link: elsewhere still holds only its .keep.
    EXPECT_EQ(Dir.Files().filter("elsewhere/"), QStringList{"elsewhere/.keep"});

    // The doubled backslash and the . component add no folder. The entry lands at meshes/x/a.nif
    // below real, the folder that chosen links to.
    TAtomicFile File(OpenEntryTarget(Dir.Path("chosen"), "meshes\\\\x\\.\\a.nif"));
    File.Write("model");
    File.Commit();
    EXPECT_EQ(Dir.Read("real/meshes/x/a.nif"), "model");
}

// Both the locked open and ReadWholeFile refuse a FIFO with the reason not a regular file, without
// waiting on it.
TEST(FileLayer, PipesAreRefusedWithoutWaiting) {
    TScratch Dir;
    ASSERT_EQ(::mkfifo(Native(Dir.Path("x.bsa")).constData(), 0644), 0);
    for (const auto& Open : std::vector<std::function<void()>>{
             [&] { TLockedFile File(Dir.Path("x.bsa")); },
             [&] { ReadWholeFile(Dir.Path("x.bsa")); },
         }) {
        try {
            Open();
            ADD_FAILURE() << "a pipe was opened";
        } catch (const TFileError& E) {
            EXPECT_EQ(E.FileName(), Dir.Path("x.bsa"));
            EXPECT_EQ(E.Reason(), "not a regular file");
        }
    }
    // A TMemIniFile given a FIFO reads as empty, so the default 7 comes back.
    TMemIniFile Ini(Dir.Path("x.bsa")); // settings in a pipe's place: empty, no hang
    EXPECT_EQ(Ini.ReadInteger("Form1", "Top", 7), 7);
}

TEST(FileLayer, ErrorTextsKeepEveryCharacterAndPrintControlsAsQuestionMarks) {
    const TFileError E(QStringLiteral("cannot open"), QStringLiteral("a\nb") + QChar(0) + "c.bsa",
                       QStringLiteral("reason"));
    // Three characters, the NUL and five more make nine, so the NUL does not end the name.
    EXPECT_EQ(E.FileName().size(), 9); // nothing cut at the NUL
    EXPECT_EQ(E.Message(), QStringLiteral("cannot open \"a\nb") + QChar(0) + "c.bsa\": reason");
    // Message keeps the newline and the NUL as they are, while what() shows each as ?.
    EXPECT_STREQ(E.what(), "cannot open \"a?b?c.bsa\": reason");
}

namespace {

// The lock operations a reader asked for, and the answer the stand-in gives.
std::vector<int> AskedLocks;
// Zero passes the call on to flock. Any other value is set as errno, and the call fails.
int LockAnswer = 0;

int RecordLock(int Handle, int Operation) {
    AskedLocks.push_back(Operation);
    if (LockAnswer == 0) return ::flock(Handle, Operation);
    errno = LockAnswer;
    return -1;
}

} // namespace

TEST(FileLayer, AReaderAsksForASharedLockOnlyAndReadsUnlockedWhereThereAreNoLocks) {
    TScratch Dir;
    const QString Archive = Dir.Put("a.bsa", QByteArray(12, '\0'));
    struct TCase {
        const char* Label;
        int Answer;
        bool Opens;
        TFileAction Action;
        TFailure Failure;
        const char* Reason;
    };
    // ENOLCK, EOPNOTSUPP, EINVAL and EBADF count as no locking being available, and the file still
    // opens. EWOULDBLOCK is reported as the file being in use. EIO is reported as a failed lock
    // with its errno text.
    const TCase Cases[] = {
        {"locked", 0, true, {}, {}, ""},
        {"no locks at all (ENOLCK)", ENOLCK, true, {}, {}, ""},
        {"locks not supported (EOPNOTSUPP)", EOPNOTSUPP, true, {}, {}, ""},
        {"locks not supported (EINVAL)", EINVAL, true, {}, {}, ""},
        {"emulated locks refuse the descriptor (EBADF)", EBADF, true, {}, {}, ""},
        {"held exclusively elsewhere", EWOULDBLOCK, false, TFileAction::Open, TFailure::InUse,
         "the file is in use by another process"},
        {"the lock itself fails", EIO, false, TFileAction::Lock, TFailure::InputOutput,
         "Input/output error"},
    };
    // The lock call is replaced by RecordLock for these cases and is handed nullptr once they are
    // done.
    SetLockCall(RecordLock);
    for (const TCase& C : Cases) {
        AskedLocks.clear();
        LockAnswer = C.Answer;
        try {
            TLockedFile File(Archive);
            EXPECT_TRUE(C.Opens) << C.Label;
            // The archive was put with 12 bytes, so an opened file reports that size.
            EXPECT_EQ(File.Size(), 12);
        } catch (const TFileError& E) {
            EXPECT_FALSE(C.Opens) << C.Label;
            EXPECT_EQ(E.ActionKind(), C.Action) << C.Label;
            EXPECT_EQ(E.Failure(), C.Failure) << C.Label;
            EXPECT_EQ(E.Reason(), C.Reason) << C.Label;
        }
        // In each case exactly one lock is asked for, shared and non-blocking, with no retry and
        // no exclusive attempt.
        EXPECT_EQ(AskedLocks, std::vector<int>{LOCK_SH | LOCK_NB}) << C.Label;
    }
    SetLockCall(nullptr);
}
