/*
 * Provokes one failure of the core per function and hands back the TFileError it raised, for tests
 * of error kinds and messages. Each function builds its broken input in the scratch folder Dir,
 * runs the failing call inside CaughtFileError and returns what was caught. Most start from a
 * small valid archive made by BuildArchive and then damage it, lock it or change its mode.
 * MakeTroubledTree instead returns a folder full of entries a walk cannot take.
 */
#include "tests/support/ProvokedFailures.h"

#include "core/archive/BSAUnit.h"
#include "core/pack/BSAPackAssembly.h"
#include "core/pack/BSAPackWriter.h"
#include "core/platform/SaveFile.h"
#include "tests/fixtures/ArchiveBuilder.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// QFile::encodeName gives the byte path that the POSIX calls below expect.
QByteArray Native(const QString& Path) {
    return QFile::encodeName(Path);
}

// Only the constructor runs, so whatever it raises while opening reaches the caller.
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
    // Mode 0 is then set, so neither reading nor writing is permitted to an ordinary user.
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
    // The archive is 41 bytes long, far too short for 1000 entries, so the open fails while the
    // version still passes.
    PatchInt(Bytes, 8, 1000); // the entry count, the version left as it is
    const QString Path = Dir.Put("damaged.bsa", Bytes);
    return CaughtFileError([&] { OpenArchive(Path); });
}

TFileError ReadPastTheEnd(const TScratch& Dir) {
    QByteArray Bytes = BuildArchive({{"a.txt", "abc"}});
    // From 41 bytes to 39: a.txt's 3 bytes start at 38, so only one remains and extraction runs
    // past the end.
    Bytes.chop(2); // the tables stay whole, the data does not
    const QString Path = Dir.Put("cut.bsa", Bytes);
    // Opened outside the lambda: the open must succeed, and only the extraction is caught.
    TBSA Bsa(Path, nullptr);
    return CaughtFileError([&] {
        QByteArray Data;
        Bsa.ExtractFileToStream(Data, 0);
    });
}

TFileError OpenHeldArchive(const TScratch& Dir) {
    const QString Path = Dir.Put("held.bsa", BuildArchive({{"a.txt", "abc"}}));
    // The lock lives until the function returns, so it is held during the open.
    const TExclusiveLock Writer(Path);
    return CaughtFileError([&] { OpenArchive(Path); });
}

TFileError CreateInReadOnlyFolder(const TScratch& Dir) {
    // Mode 0555 is then set, so the folder can be read and entered but nothing can be created in
    // it.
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
    // The entry name holds characters that the archive's code page cannot encode.
    Writer.AddFile(QStringLiteral("textures\\日本.dds"), Dir.Put("source.dds", "dds"));
    Writer.FinalizeHeader();
    return CaughtFileError([&] { Writer.WriteBSAFile(Dir.Path("new.bsa")); });
}

TFileError PackPast2GiB(const TScratch& Dir) {
    // Truncating the empty file to 1 << 31 bytes gives a 2 GiB source without writing any data to
    // disk.
    const QString Big = Dir.Put("big.bin", "");
    ::truncate(Native(Big).constData(), qint64(1) << 31); // sparse
    TBSAPackWriter Writer(1);
    Writer.AddFile(QStringLiteral("big.bin"), Big);
    Writer.FinalizeHeader();
    return CaughtFileError([&] { Writer.WriteBSAFile(Dir.Path("big.bsa")); });
}

TFileError ExtractOutsideTheFolder(const TScratch& Dir) {
    // The entry name climbs out of the extraction folder with "..".
    TBSA Bsa(Dir.Put("up.bsa", BuildArchive({{"..\\up.txt", "up"}})), nullptr);
    return CaughtFileError([&] { Bsa.ExtractFileBelow(0, Dir.Path("out")); });
}

TFileError SaveWithoutFolder(const TScratch&) {
    TBSAPackAssembly Pack;
    Pack.StartHandCreatingBSA(QDateTime(QDate(2025, 3, 1), QTime(9, 5)));
    // The bare name "pack.bsa" has no folder part, and Dir is not used.
    return CaughtFileError([&] { Pack.WriteBSAFile(QStringLiteral("pack.bsa"), nullptr); });
}

QString MakeTroubledTree(const TScratch& Dir) {
    const QString Tree = Dir.Path("tree");
    Dir.Put("tree/ok.txt", "ok");
    ForceFolder(Dir.Path("tree/locked"));
    // EXPECT rather than ASSERT, so every failed step is reported and the tree is still returned.
    EXPECT_EQ(::chmod(Native(Dir.Path("tree/locked")).constData(), 0), 0);
    const auto Link = [&](const char* Target, const char* Name) {
        EXPECT_EQ(::symlink(Target, Native(Tree + u'/' + QLatin1String(Name)).constData()), 0)
            << Name;
    };
    Link("nowhere", "dangling");
    Link("loop", "loop");
    // The target resolves through ok.txt as though it were a folder, so following the link fails.
    Link("ok.txt/inside", "through");
    Link("/dev/null", "null");
    EXPECT_EQ(::mkfifo(Native(Dir.Path("tree/pipe")).constData(), 0644), 0);
    const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const QByteArray SocketPath = Native(Dir.Path("tree/socket"));
    // sun_path must hold the path plus a terminating NUL; the copy is clamped to one byte less,
    // and the zeroed Address supplies that NUL.
    EXPECT_LT(size_t(SocketPath.size()), sizeof Address.sun_path);
    std::memcpy(Address.sun_path, SocketPath.constData(),
                std::min(size_t(SocketPath.size()), sizeof Address.sun_path - 1));
    // Binding creates the socket file, and it stays in the tree after the descriptor is closed.
    EXPECT_EQ(::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
    ::close(Socket);
    return Tree;
}
