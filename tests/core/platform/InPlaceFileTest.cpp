// Writing into the file a caller names and may hold open (a thumbnailer's
// output): the bytes reach a handle opened before, and a failure takes away
// what it wrote.
#include "core/platform/InPlaceFile.h"
#include "core/platform/FileLayer.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

ino_t Inode(const QString& Path) {
    struct stat St {};
    return ::stat(QFile::encodeName(Path).constData(), &St) == 0 ? St.st_ino : 0;
}

// What was there before the write: nothing, or a file of these bytes.
struct TBefore {
    const char* What;
    bool Exists;
    QByteArray Bytes;
};
const TBefore Befores[] = {
    {"no file yet", false, {}},
    {"an empty file the caller made", true, {}},
    {"a longer file", true, QByteArray(5000, 'x')},
};

} // namespace

TEST(InPlaceFile, TheBytesReachAHandleOpenedOnTheFileBefore) {
    for (const TBefore& B : Befores) {
        TScratch Dir;
        const QString Path = Dir.Path("out.png");
        QFile Held(Path);
        if (B.Exists) {
            Dir.Put("out.png", B.Bytes);
            ASSERT_TRUE(Held.open(QIODevice::ReadOnly)) << B.What;
        }
        const ino_t Was = Inode(Path);
        WriteFileInPlace(Path, "new bytes");
        EXPECT_EQ(Dir.Read("out.png"), "new bytes") << B.What;
        if (B.Exists) {
            EXPECT_EQ(Inode(Path), Was) << B.What;
            EXPECT_EQ(Held.readAll(), "new bytes") << B.What;
        }
    }
}

TEST(InPlaceFile, AFailedWriteLeavesNothingOfWhatItWrote) {
    // Files may grow to 4 bytes: the write starts, then fails.
    struct rlimit Saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Saved), 0);
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit Small = Saved;
    Small.rlim_cur = 4;
    for (const TBefore& B : Befores) {
        TScratch Dir;
        if (B.Exists) Dir.Put("out.png", B.Bytes);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
        const TFileError E =
            CaughtFileError([&] { WriteFileInPlace(Dir.Path("out.png"), QByteArray(100, 'p')); });
        ::setrlimit(RLIMIT_FSIZE, &Saved);
        EXPECT_EQ(E.ActionKind(), TFileAction::WriteError) << B.What;
        EXPECT_EQ(E.FileName(), Dir.Path("out.png")) << B.What;
        EXPECT_EQ(Dir.Exists("out.png"), B.Exists) << B.What;
        if (B.Exists) {
            EXPECT_EQ(Dir.Read("out.png"), "") << B.What;
        }
    }
    std::signal(SIGXFSZ, OldHandler);
}

TEST(InPlaceFile, WhatIsNoFileIsRefusedWithoutWaiting) {
    TScratch Dir;
    const QString Pipe = Dir.Path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0644), 0);
    Dir.Put("folder/inside", "x");
    for (const QString& Path : {Pipe, Dir.Path("folder")}) {
        const TFileError E = CaughtFileError([&] { WriteFileInPlace(Path, "bytes"); });
        EXPECT_EQ(E.FileName(), Path);
    }
    EXPECT_EQ(Dir.Read("folder/inside"), "x");
}
