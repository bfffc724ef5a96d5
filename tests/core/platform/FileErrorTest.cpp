// The kinds that file errors carry beside their English texts, which the
// command line prints and must keep as they were.
#include "core/archive/BSAUnit.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/support/ProvokedFailures.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// Each listed errno maps to one kind, checked both directly and through a thrown error whose
// Reason is the errno's text. EWOULDBLOCK counts as in use, while EXDEV, EINVAL and 0 fall to
// Other.
TEST(FileErrors, ErrnoValuesHaveTheirKinds) {
    const std::pair<int, TFailure> Cases[] = {
        {ENOENT, TFailure::NotFound},
        {EACCES, TFailure::PermissionDenied},
        {EPERM, TFailure::PermissionDenied},
        {ENOSPC, TFailure::NoSpace},
        {EDQUOT, TFailure::NoSpace},
        {EROFS, TFailure::ReadOnlyFileSystem},
        {EISDIR, TFailure::IsFolder},
        {ENOTDIR, TFailure::NotFolder},
        {EEXIST, TFailure::Exists},
        {ENOTEMPTY, TFailure::Exists},
        {ENAMETOOLONG, TFailure::NameTooLong},
        {EMFILE, TFailure::TooManyOpenFiles},
        {ENFILE, TFailure::TooManyOpenFiles},
        {EIO, TFailure::InputOutput},
        {EWOULDBLOCK, TFailure::InUse},
        {EXDEV, TFailure::Other},
        {EINVAL, TFailure::Other},
        {0, TFailure::Other},
    };
    for (const auto& [Errno, Failure] : Cases) {
        EXPECT_EQ(FailureOfErrno(Errno), Failure) << Errno;
        const TFileError E = CaughtFileError(
            [Errno = Errno] { ThrowFileError(TFileAction::Open, QStringLiteral("x"), Errno); });
        EXPECT_EQ(E.Failure(), Failure) << Errno;
        EXPECT_EQ(E.Reason(), ErrnoText(Errno)) << Errno;
    }
}

// Callers that still name an action by its text (the window's own) get the
// kind of that text, and the same message as before.
TEST(FileErrors, AnActionNamedByItsTextGetsTheKindOfThatText) {
    // Known action texts map to their kinds, and unknown text, including the empty string, maps to
    // Other. In each case the message is the text, the quoted file and the reason, e.g. cannot
    // open "a.bsa": reason.
    const std::pair<const char*, TFileAction> Cases[] = {
        {"cannot open", TFileAction::Open},
        {"cannot extract", TFileAction::Extract},
        {"write error in", TFileAction::WriteError},
        {"not a valid archive:", TFileAction::OpenArchive},
        {"no entry named a.nif in", TFileAction::Other},
        {"", TFileAction::Other},
    };
    for (const auto& [Text, Action] : Cases) {
        const QString File = QStringLiteral("a.bsa");
        const TFileError ByText(QString::fromUtf8(Text), File, QStringLiteral("reason"));
        EXPECT_EQ(ByText.ActionKind(), Action) << Text;
        // Built from a text reason, the error carries no errno, so its kind is Other. The ENOSPC
        // variant below gets NoSpace from the errno and keeps the action taken from the text.
        EXPECT_EQ(ByText.Failure(), TFailure::Other) << Text;
        EXPECT_EQ(ByText.Message(), QStringLiteral("%1 \"a.bsa\": reason").arg(Text));
        const TFileError WithErrno =
            CaughtFileError([&] { ThrowFileError(QString::fromUtf8(Text), File, ENOSPC); });
        EXPECT_EQ(WithErrno.ActionKind(), Action) << Text;
        EXPECT_EQ(WithErrno.Failure(), TFailure::NoSpace) << Text;
        EXPECT_STREQ(WithErrno.what(),
                     QStringLiteral("%1 \"a.bsa\": %2").arg(Text, ErrnoText(ENOSPC)).toUtf8());
    }
}

TEST(FileErrors, RealFailuresCarryTheirKindsAndKeepTheirEnglishMessages) {
    TScratch Dir;
    // Gives the full scratch path that the expected messages quote.
    const auto P = [&](const char* Name) { return Dir.Path(QString::fromUtf8(Name)); };
    struct TCase {
        TProvoke Provoke;
        TFileAction Action;
        TFailure Failure;
        QString Message;
    };
    // Each provoking function sets up its failure in the scratch folder and returns the caught
    // error. The whole message is compared, along with the action and failure kinds.
    const TCase Cases[] = {
        {OpenMissingArchive, TFileAction::Open, TFailure::NotFound,
         QStringLiteral("cannot open \"%1\": No such file or directory").arg(P("none.bsa"))},
        {OpenFolderAsArchive, TFileAction::Open, TFailure::IsFolder,
         QStringLiteral("cannot open \"%1\": not a regular file").arg(P("folder.bsa"))},
        {OpenTextAsArchive, TFileAction::OpenArchive, TFailure::NotArchive,
         QStringLiteral("not a valid archive: \"%1\": not an archive of this kind: its version is "
                        "\"This\" (0x73696854), this program reads 0x100")
             .arg(P("text.bsa"))},
        {OpenDamagedArchive, TFileAction::OpenArchive, TFailure::DamagedHeader,
         QStringLiteral("not a valid archive: \"%1\": 1000 entries need 12012 bytes of tables, "
                        "the file has 41 bytes")
             .arg(P("damaged.bsa"))},
        {ReadPastTheEnd, TFileAction::ReadError, TFailure::DataPastEnd,
         QStringLiteral("read error in \"%1\": the data of entry a.txt (3 bytes at 38) lies past "
                        "the end of the file")
             .arg(P("cut.bsa"))},
        {OpenHeldArchive, TFileAction::Open, TFailure::InUse,
         QStringLiteral("cannot open \"%1\": the file is in use by another process")
             .arg(P("held.bsa"))},
        {ReplaceReadOnlyFile, TFileAction::Replace, TFailure::ReadOnlyFile,
         QStringLiteral("cannot replace \"%1\": the file is read-only").arg(P("kept.ini"))},
        {CreateFolderBelowAFile, TFileAction::CreateFolder, TFailure::NotFolder,
         QStringLiteral("cannot create folder \"%1\": Not a directory").arg(P("file/sub"))},
        {PackNameOutsideCodePage, TFileAction::Write, TFailure::CodePage,
         QStringLiteral("cannot write \"%1\": 1 names have characters that archive names cannot "
                        "hold (Windows-1251): textures\\日本.dds")
             .arg(P("new.bsa"))},
        {PackPast2GiB, TFileAction::Pack, TFailure::TooLarge,
         QStringLiteral("cannot pack \"%1\": files of 2 GiB or more do not fit the archive format")
             .arg(P("big.bin"))},
        {ExtractOutsideTheFolder, TFileAction::ExtractTo, TFailure::LeavesFolder,
         QStringLiteral("cannot extract ..\\up.txt to \"%1\": its name would leave the folder")
             .arg(P("out"))},
        {SaveWithoutFolder, TFileAction::Save, TFailure::NoFolderInPath,
         QStringLiteral("cannot save \"pack.bsa\": the path names no folder")},
    };
    for (const TCase& C : Cases) {
        const TFileError E = C.Provoke(Dir);
        EXPECT_EQ(E.Message(), C.Message);
        EXPECT_EQ(E.ActionKind(), C.Action) << C.Message.toStdString();
        EXPECT_EQ(E.Failure(), C.Failure) << C.Message.toStdString();
    }
}

TEST(FileErrors, ExtractionFailuresCarryTheirKinds) {
    TScratch Dir;
    // Four entries. kept.txt collides with a read-only file, and blocked\\b.txt needs a folder
    // where a file stands. x\\y.txt needs the entry x, which is extracted as a file, to be a
    // folder.
    TBSA Bsa(Dir.Put("a.bsa", BuildArchive({{"kept.txt", "new"},
                                            {"blocked\\b.txt", "b"},
                                            {"x", "file"},
                                            {"x\\y.txt", "below a file"}})),
             nullptr);
    // 0444 makes the existing kept.txt read-only, so replacing it fails with ReadOnlyFile.
    Dir.Put("out/kept.txt", "old");
    ::chmod(QFile::encodeName(Dir.Path("out/kept.txt")).constData(), 0444);
    Dir.Put("out/blocked", "a file where a folder goes");
    try {
        // ExtractAll goes on past each failing entry and throws one TExtractError listing each
        // failing entry with its kind.
        Bsa.ExtractAll(Dir.Path("out"));
        FAIL() << "every entry was extracted";
    } catch (const TExtractError& E) {
        EXPECT_EQ(E.ActionKind(), TFileAction::ExtractAll);
        std::vector<std::pair<QString, TFailure>> Got;
        for (const TExtractFailure& F : E.Failures())
            Got.emplace_back(F.Entry, F.Failure);
        const std::vector<std::pair<QString, TFailure>> Expected = {
            {"kept.txt", TFailure::ReadOnlyFile},
            {"blocked\\b.txt", TFailure::NotFolder},
            {"x\\y.txt", TFailure::NotFolder},
        };
        EXPECT_EQ(Got, Expected);
    }
    // x itself was extracted even though an entry below it then failed, so earlier results stay on
    // disk.
    EXPECT_EQ(Dir.Read("out/x"), "file");
}
