/*
 * Provokes one kind of file failure at a time inside a scratch folder and returns the TFileError
 * it raised, through CaughtFileError, so tests can check the message. Each function first sets up
 * its condition with system calls or the archive and pack builders. It then runs the single call
 * meant to throw inside the lambda, and setup steps outside the lambda must succeed. The
 * conditions cover opening and reading archives, writing files and folders, packing, extracting
 * and saving.
 */
#include "core/ProvokedFailures.h"

#include "archive/BSAUnit.h"
#include "fixtures/ArchiveBuilder.h"
#include "pack/BSAPackAssembly.h"
#include "pack/BSAPackRaw.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// encodeName gives the bytes that chmod and truncate take.
QByteArray Native(const QString& Path) {
    return QFile::encodeName(Path);
}

// This only constructs a TBSA; opening the archive and reading its tables is the step that throws.
void OpenArchive(const QString& Path) {
    TBSA Bsa(Path, nullptr);
}

} // namespace

TFileError OpenMissingArchive(const TScratch& Dir) {
    return CaughtFileError([&] { OpenArchive(Dir.Path("none.bsa")); });
}

TFileError OpenFolderAsArchive(const TScratch& Dir) {
    ForceFolder(Dir.Path("folder.bsa"));
    return CaughtFileError([&] { OpenArchive(Dir.Path("folder.bsa")); });
}

TFileError OpenUnreadableArchive(const TScratch& Dir) {
    const QString Path = Dir.Put("unreadable.bsa", BuildArchive({{"a.txt", "abc"}}));
    ::chmod(Native(Path).constData(), 0);
    return CaughtFileError([&] { OpenArchive(Path); });
}

TFileError OpenTextAsArchive(const TScratch& Dir) {
    const QString Path = Dir.Put("text.bsa", "This is a plain text file, not an archive.\n");
    return CaughtFileError([&] { OpenArchive(Path); });
}

TFileError OpenDamagedArchive(const TScratch& Dir) {
    QByteArray Bytes = BuildArchive({{"a.txt", "abc"}});
    // With 1000 entries counted, the tables claim more than this small file holds.
    PatchInt(Bytes, 8, 1000); // the entry count, the version left as it is
    const QString Path = Dir.Put("damaged.bsa", Bytes);
    return CaughtFileError([&] { OpenArchive(Path); });
}

TFileError ReadPastTheEnd(const TScratch& Dir) {
    QByteArray Bytes = BuildArchive({{"a.txt", "abc"}});
    // Only the data loses bytes, so the archive opens outside the lambda and just the extraction
    // fails.
    Bytes.chop(2); // the tables stay whole, the data does not
    const QString Path = Dir.Put("cut.bsa", Bytes);
    TBSA Bsa(Path, nullptr);
    return CaughtFileError([&] {
        QByteArray Data;
        Bsa.ExtractFileToStream(Data, 0);
    });
}

TFileError OpenHeldArchive(const TScratch& Dir) {
    const QString Path = Dir.Put("held.bsa", BuildArchive({{"a.txt", "abc"}}));
    // The lock lives until the function returns, so it is held while the archive is opened.
    const TExclusiveLock Writer(Path);
    return CaughtFileError([&] { OpenArchive(Path); });
}

TFileError CreateInReadOnlyFolder(const TScratch& Dir) {
    ForceFolder(Dir.Path("readonly"));
    ::chmod(Native(Dir.Path("readonly")).constData(), 0555);
    return CaughtFileError([&] { WriteWholeFile(Dir.Path("readonly/new.ini"), "[Form1]\n"); });
}

TFileError ReplaceReadOnlyFile(const TScratch& Dir) {
    const QString Path = Dir.Put("kept.ini", "[Form1]\n");
    ::chmod(Native(Path).constData(), 0444);
    return CaughtFileError([&] { WriteWholeFile(Path, "[Form1]\nTop=1\n"); });
}

TFileError CreateFolderBelowAFile(const TScratch& Dir) {
    Dir.Put("file", "a file where a folder goes");
    return CaughtFileError([&] { ForceFolder(Dir.Path("file/sub")); });
}

TFileError PackNameOutsideCodePage(const TScratch& Dir) {
    TBSAPackWriter Writer(1);
    Writer.AddFile(QStringLiteral("textures\\日本.dds"), Dir.Put("source.dds", "dds"));
    Writer.FinalizeHeader();
    return CaughtFileError([&] { Writer.WriteBSAFile(Dir.Path("new.bsa")); });
}

TFileError PackPast2GiB(const TScratch& Dir) {
    const QString Big = Dir.Put("big.bin", "");
    ::truncate(Native(Big).constData(), qint64(1) << 31); // sparse
    TBSAPackWriter Writer(1);
    Writer.AddFile(QStringLiteral("big.bin"), Big);
    Writer.FinalizeHeader();
    return CaughtFileError([&] { Writer.WriteBSAFile(Dir.Path("big.bsa")); });
}

TFileError ExtractOutsideTheFolder(const TScratch& Dir) {
    TBSA Bsa(Dir.Put("up.bsa", BuildArchive({{"..\\up.txt", "up"}})), nullptr);
    return CaughtFileError([&] { Bsa.ExtractFileBelow(0, Dir.Path("out")); });
}

TFileError SaveWithoutFolder(const TScratch&) {
    TBSAPackAssembly Pack;
    Pack.StartHandCreatingBSA(QDateTime(QDate(2025, 3, 1), QTime(9, 5)));
    // The name has no folder part.
    return CaughtFileError([&] { Pack.WriteBSAFile(QStringLiteral("pack.bsa"), nullptr); });
}
