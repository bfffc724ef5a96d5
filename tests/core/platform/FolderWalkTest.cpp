#include "core/platform/FolderWalk.h"
#include "core/platform/FileLayer.h"
#include "tests/support/ProvokedFailures.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

QByteArray Native(const QString& Path) {
    return QFile::encodeName(Path);
}

void Link(const QString& Target, const QString& Path) {
    ASSERT_EQ(::symlink(Native(Target).constData(), Native(Path).constData()), 0);
}

} // namespace

TEST(FolderWalk, ListsEveryVisibleFileOnceWithoutFollowingFolderLinks) {
    TScratch Dir;
    QStringList Expected;
    for (int f = 0; f < 40; ++f) // enough folders for both threads
        for (int k = 0; k < 3; ++k)
            Expected << Dir.Put(QStringLiteral("tree/d%1/sub/f%2.txt").arg(f).arg(k), "x");
    Expected << Dir.Put("tree/top.txt", "t");
    Dir.Put("tree/.hidden.txt", "h");
    Dir.Put("tree/.git/config", "h");
    Dir.Put("outside/secret.txt", "s");
    Link(Dir.Path("outside"), Dir.Path("tree/link"));
    Link(Dir.Path("tree/top.txt"), Dir.Path("tree/alias.txt"));
    Expected << Dir.Path("tree/alias.txt"); // a link to a file counts as a file

    TWalkResult Found;
    ListFilesBelow(Native(Dir.Path("tree")), Found);
    QStringList Got;
    for (const TDiskFile& File : Found.Files) {
        Got << QFile::decodeName(File.Path);
        EXPECT_EQ(File.IsLink, File.Path.endsWith("alias.txt")) << File.Path.constData();
    }
    Got.sort();
    Expected.sort();
    EXPECT_EQ(Got, Expected);
    // Every folder once, the hidden one and the linked one left out.
    QStringList Folders;
    for (const QByteArray& Folder : Found.Folders)
        Folders << QFile::decodeName(Folder).mid(Dir.Path("tree/").size());
    Folders.sort();
    QStringList ExpectedFolders;
    for (int f = 0; f < 40; ++f)
        ExpectedFolders << QStringLiteral("d%1").arg(f) << QStringLiteral("d%1/sub").arg(f);
    ExpectedFolders.sort();
    EXPECT_EQ(Folders, ExpectedFolders);
    EXPECT_TRUE(Found.Problems.empty());
    EXPECT_TRUE(Found.Skipped.empty());

    EXPECT_THROW(ListFilesBelow(Native(Dir.Path("missing")), Found), TFileError);

    // Asked for, sizes come with the files, a link's from its target.
    Dir.Put("tree/d0/sub/f0.txt", "longer");
    TWalkResult Sized;
    ListFilesBelow(Native(Dir.Path("tree")), Sized, true);
    ASSERT_EQ(Sized.Files.size(), Found.Files.size());
    for (const TDiskFile& File : Sized.Files)
        EXPECT_EQ(File.Size, File.Path.endsWith("d0/sub/f0.txt") ? 6 : 1) << File.Path.constData();
    for (const TDiskFile& File : Found.Files)
        EXPECT_EQ(File.Size, -1);
}

TEST(FolderWalk, NamesWhatItCannotTakeAndKeepsRawNames) {
    TScratch Dir;
    Dir.Put("tree/ok.txt", "ok");
    const QByteArray Raw = Native(Dir.Path("tree/")) + "caf\xE9.dds"; // Windows-1251, not UTF-8
    const int Handle = ::open(Raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(Handle, 0);
    ::close(Handle);
    Link(Dir.Path("nowhere"), Dir.Path("tree/dangling.dds"));
    ASSERT_EQ(::mkfifo(Native(Dir.Path("tree/pipe")).constData(), 0644), 0);
    const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const QByteArray SocketPath = Native(Dir.Path("tree/socket"));
    ASSERT_LT(size_t(SocketPath.size()), sizeof Address.sun_path);
    std::memcpy(Address.sun_path, SocketPath.constData(), size_t(SocketPath.size()));
    ASSERT_EQ(::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
    ::close(Socket);

    TWalkResult Found;
    ListFilesBelow(Native(Dir.Path("tree")), Found);
    QList<QByteArray> Files;
    for (const TDiskFile& File : Found.Files)
        Files << File.Path;
    std::sort(Files.begin(), Files.end());
    EXPECT_THAT(Files, ElementsAre(Raw, Native(Dir.Path("tree/ok.txt"))));
    ASSERT_EQ(Found.Problems.size(), 1);
    EXPECT_THAT(Found.Problems[0].Line().toStdString(),
                HasSubstr("dangling.dds: the link's target is missing"));
    QStringList Skipped = ProblemLines(Found.Skipped);
    Skipped.sort();
    ASSERT_EQ(Skipped.size(), 2);
    EXPECT_THAT(Skipped[0].toStdString(), HasSubstr("pipe: a pipe, skipped"));
    EXPECT_THAT(Skipped[1].toStdString(), HasSubstr("socket: a socket, skipped"));
}

// The command line prints these lines as they are: each kept word for word.
TEST(FolderWalk, ProblemsKeepTheirEnglishLines) {
    TScratch Dir;
    const QString Tree = MakeTroubledTree(Dir);
    TWalkResult Found;
    ListFilesBelow(Native(Tree), Found);
    ASSERT_EQ(Found.Files.size(), 1u);

    QStringList Problems = ProblemLines(Found.Problems);
    Problems.sort();
    QStringList Expected{
        Tree + QStringLiteral("/dangling: the link's target is missing"),
        Tree + QStringLiteral("/loop: the link cannot be followed: ") + ErrnoText(ELOOP),
        Tree + QStringLiteral("/through: the link cannot be followed: ") + ErrnoText(ENOTDIR),
    };
    if (::geteuid() != 0) // the superuser reads the folder all the same
        Expected << Tree + QStringLiteral("/locked: the folder cannot be read: ") +
                        ErrnoText(EACCES);
    Expected.sort();
    EXPECT_EQ(Problems, Expected);

    QStringList Skipped = ProblemLines(Found.Skipped);
    Skipped.sort();
    EXPECT_EQ(Skipped, (QStringList{Tree + QStringLiteral("/null: a device, skipped"),
                                    Tree + QStringLiteral("/pipe: a pipe, skipped"),
                                    Tree + QStringLiteral("/socket: a socket, skipped")}));
}
