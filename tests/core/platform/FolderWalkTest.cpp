#include "core/platform/FolderWalk.h"
#include "core/platform/FileLayer.h"
#include "tests/support/ProvokedFailures.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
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

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Levels nested folders, each named Name, below Base, with end.txt in the
// deepest; made relative to descriptors, as their paths pass PATH_MAX.
// Returns the path of end.txt.
QByteArray MakeChain(const QString& Base, int Levels, const QByteArray& Name) {
    QByteArray Path = Native(Base);
    int Handle = ::open(Path.constData(), FolderFlags);
    for (int k = 0; k < Levels && Handle >= 0; ++k) {
        EXPECT_EQ(::mkdirat(Handle, Name.constData(), 0755), 0) << k;
        const int Next = ::openat(Handle, Name.constData(), FolderFlags);
        ::close(Handle);
        Handle = Next;
        Path += '/' + Name;
    }
    EXPECT_GE(Handle, 0);
    const int File = ::openat(Handle, "end.txt", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    EXPECT_GE(File, 0);
    ::close(File);
    ::close(Handle);
    return Path + "/end.txt";
}

// Empties the open folder Handle by descriptors: the scratch folder's own
// clean-up goes by paths, which a deep chain passes PATH_MAX with.
void EmptyFolder(int Handle) {
    std::vector<QByteArray> Names;
    if (DIR* Dir = ::fdopendir(::dup(Handle))) {
        while (const dirent* Entry = ::readdir(Dir))
            if (std::strcmp(Entry->d_name, ".") != 0 && std::strcmp(Entry->d_name, "..") != 0)
                Names.emplace_back(Entry->d_name);
        ::closedir(Dir);
    }
    for (const QByteArray& Name : Names) {
        const int Child = ::openat(Handle, Name.constData(), FolderFlags | O_NOFOLLOW);
        if (Child < 0) {
            ::unlinkat(Handle, Name.constData(), 0);
            continue;
        }
        EmptyFolder(Child);
        ::close(Child);
        ::unlinkat(Handle, Name.constData(), AT_REMOVEDIR);
    }
}

// Empties Folder on the way out, before the scratch folder goes.
struct TDeepCleanup {
    QString Folder;
    ~TDeepCleanup() {
        const int Handle = ::open(Native(Folder).constData(), FolderFlags);
        if (Handle < 0) return;
        EmptyFolder(Handle);
        ::close(Handle);
    }
};

// The descriptors this process holds.
int OpenDescriptors() {
    int Count = 0;
    if (DIR* Dir = ::opendir("/proc/self/fd")) {
        while (const dirent* Entry = ::readdir(Dir))
            Count += Entry->d_name[0] != '.';
        ::closedir(Dir);
    }
    return Count;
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

// A folder chain deeper than the bound (its paths pass PATH_MAX long before
// that) is walked without recursion, each folder opened by its parent: the
// level past the bound is named and skipped, what lies beside the chain is
// still listed, and a chain just within the bound gives its file.
TEST(FolderWalk, DeepChainsAreWalkedToTheBoundAndNamedBelowIt) {
    TScratch Dir;
    const TDeepCleanup Cleanup{Dir.Path()};
    const QByteArray Name(40, 'c'); // 128 levels: over 5,000 bytes of path
    const int Before = OpenDescriptors();

    // Within: the chain's folders come one by one, as the walk shares work
    // between its threads only once a level has folders enough.
    ForceFolder(Dir.Path("within"));
    const QByteArray End = MakeChain(Dir.Path("within"), MaxWalkDepth, Name);
    TWalkResult Within;
    ListFilesBelow(Native(Dir.Path("within")), Within);
    ASSERT_EQ(Within.Files.size(), 1u);
    EXPECT_EQ(Within.Files[0].Path, End);
    EXPECT_EQ(Within.Folders.size(), size_t(MaxWalkDepth));
    EXPECT_TRUE(Within.Problems.empty()) << ProblemLines(Within.Problems).join('\n').toStdString();

    // Beyond, beside 15 siblings: s0's 16 folders go to the two threads.
    QStringList Siblings;
    for (int k = 0; k < 15; ++k)
        Siblings << Dir.Put(QStringLiteral("beyond/s0/sibling%1/f.txt").arg(k), "x");
    MakeChain(Dir.Path("beyond/s0"), MaxWalkDepth + 20, Name);
    TWalkResult Beyond;
    ListFilesBelow(Native(Dir.Path("beyond")), Beyond, true);
    QStringList Files;
    for (const TDiskFile& File : Beyond.Files) {
        Files << QFile::decodeName(File.Path);
        EXPECT_EQ(File.Size, 1);
    }
    Files.sort();
    Siblings.sort();
    EXPECT_EQ(Files, Siblings);
    // s0 is level 1, so the chain's 128th folder is the first past the bound.
    QByteArray TooDeep = Native(Dir.Path("beyond/s0"));
    for (int k = 0; k < MaxWalkDepth; ++k)
        TooDeep += '/' + Name;
    ASSERT_EQ(Beyond.Problems.size(), 1u);
    EXPECT_EQ(Beyond.Problems[0].Kind, TWalkProblem::TKind::TooDeep);
    EXPECT_EQ(Beyond.Problems[0].Line(),
              QFile::decodeName(TooDeep) +
                  QStringLiteral(": more than 128 folders deep, skipped with everything below it"));
    EXPECT_EQ(Beyond.Folders.size(), size_t(1 + 15 + MaxWalkDepth - 1));
    EXPECT_TRUE(std::none_of(Beyond.Folders.begin(), Beyond.Folders.end(),
                             [&](const QByteArray& F) { return F.startsWith(TooDeep); }));
    // Every folder the walks opened is closed again.
    EXPECT_EQ(OpenDescriptors(), Before);
}
