#include "core/platform/FolderWalk.h"

#include "core/platform/CodePage.h"
#include "core/platform/FileLayer.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using TKind = TWalkProblem::TKind;

// A failed system call at Path: Prefix and the system's text are the
// English reason.
TWalkProblem Failed(const QByteArray& Path, TKind Kind, const QString& Prefix, int Errno) {
    const QString Cause = ErrnoText(Errno);
    return {DecodeDiskName(Path), Kind, FailureOfErrno(Errno), Cause, Prefix + Cause};
}

TWalkProblem Special(const QByteArray& Path, mode_t Mode) {
    const auto [Kind, Reason] =
        S_ISFIFO(Mode)   ? std::pair(TKind::Pipe, QStringLiteral("a pipe, skipped"))
        : S_ISSOCK(Mode) ? std::pair(TKind::Socket, QStringLiteral("a socket, skipped"))
                         : std::pair(TKind::Device, QStringLiteral("a device, skipped"));
    return {DecodeDiskName(Path), Kind, TFailure::NotRegularFile, QString(), Reason};
}

TWalkProblem TooDeep(const QByteArray& Path) {
    return {DecodeDiskName(Path), TKind::TooDeep, TFailure::Other, QString(),
            QStringLiteral("more than %1 folders deep, skipped with everything below it")
                .arg(MaxWalkDepth)};
}

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Opens the folder at Relative below the open folder Base. A path the
// system would refuse as too long (a deep tree passes PATH_MAX well within
// MaxWalkDepth) is opened a stretch of whole components at a time.
int OpenFolderBelow(int Base, const QByteArray& Relative) {
    if (Relative.size() < PATH_MAX) return ::openat(Base, Relative.constData(), FolderFlags);
    int Handle = Base; // Base stays the caller's
    for (qsizetype At = 0; At < Relative.size();) {
        qsizetype End = Relative.size();
        if (End - At >= PATH_MAX) End = Relative.lastIndexOf('/', At + PATH_MAX - 1);
        if (End <= At) { // one name longer than any the system takes
            if (Handle != Base) ::close(Handle);
            errno = ENAMETOOLONG;
            return -1;
        }
        const int Next = ::openat(Handle, Relative.mid(At, End - At).constData(), FolderFlags);
        const int Errno = errno;
        if (Handle != Base) ::close(Handle);
        if (Next < 0) {
            errno = Errno;
            return -1;
        }
        Handle = Next;
        At = End + 1;
    }
    return Handle;
}

// A folder waiting to be walked, Depth levels below the start.
struct TPending {
    QByteArray Path;
    int Depth = 0;
};

// Walks the folder open at Handle (taken over; -1 when opening it failed,
// with errno set), whose path is Path, with descriptors and the entry types
// the folder listing gives, so that no file is looked up by its full path.
// Depth first in listing order, as a recursion would go, but on a stack of
// its own: one open folder per level, MaxWalkDepth + 1 at most. With
// Subfolders given, the folder's subfolders are collected there instead of
// walked.
// Long on purpose: every kind of entry a listing gives is told apart in one
// loop over it, so that no entry is examined twice.
void Walk(int Handle, const QByteArray& Path, int Depth, TWalkResult& Result, bool Sizes,
          std::vector<TPending>* Subfolders = nullptr) {
    struct TFrame {
        DIR* Dir;
        int Handle;
        QByteArray Prefix; // the folder's path and "/"
        int Depth;
    };
    std::vector<TFrame> Stack;
    struct TCloser {
        std::vector<TFrame>& Frames;
        ~TCloser() {
            for (const TFrame& F : Frames)
                ::closedir(F.Dir);
        }
    } Closer{Stack};
    const auto Enter = [&](int Opened, const QByteArray& Here, int Level) {
        DIR* Dir = Opened >= 0 ? ::fdopendir(Opened) : nullptr;
        if (!Dir) {
            const int Errno = errno;
            if (Opened >= 0) ::close(Opened);
            Result.Problems.push_back(Failed(Here, TKind::FolderUnreadable,
                                             QStringLiteral("the folder cannot be read: "), Errno));
            return;
        }
        Stack.push_back({Dir, Opened, Here.endsWith('/') ? Here : Here + '/', Level});
    };
    Enter(Handle, Path, Depth);
    while (!Stack.empty()) {
        const TFrame& Top = Stack.back();
        const dirent* Entry = ::readdir(Top.Dir);
        if (!Entry) {
            ::closedir(Top.Dir);
            Stack.pop_back();
            continue;
        }
        if (Entry->d_name[0] == '.') continue; // hidden, and "." and ".."
        const QByteArray Here = Top.Prefix + Entry->d_name;
        unsigned char Type = Entry->d_type;
        bool Link = false;
        struct stat St {};
        bool Measured = false;
        if (Type == DT_LNK || Type == DT_UNKNOWN) {
            Measured = true;
            if (::fstatat(Top.Handle, Entry->d_name, &St, AT_SYMLINK_NOFOLLOW) != 0) {
                Result.Problems.push_back(Failed(Here, TKind::CannotExamine,
                                                 QStringLiteral("cannot be examined: "), errno));
                continue;
            }
            Link = S_ISLNK(St.st_mode);
            if (Link && ::fstatat(Top.Handle, Entry->d_name, &St, 0) != 0) {
                const int Errno = errno;
                TWalkProblem Problem =
                    Failed(Here, TKind::LinkUnfollowable,
                           QStringLiteral("the link cannot be followed: "), Errno);
                if (Errno == ENOENT) {
                    Problem.Kind = TKind::BrokenLink;
                    Problem.Reason = QStringLiteral("the link's target is missing");
                }
                Result.Problems.push_back(std::move(Problem));
                continue;
            }
            if (Link && S_ISDIR(St.st_mode)) continue; // links to folders are not followed
            Type = S_ISREG(St.st_mode) ? DT_REG : S_ISDIR(St.st_mode) ? DT_DIR : DT_FIFO;
            if (Type == DT_FIFO) {
                Result.Skipped.push_back(Special(Here, St.st_mode));
                continue;
            }
        }
        if (Type == DT_DIR && Top.Depth >= MaxWalkDepth) {
            Result.Problems.push_back(TooDeep(Here));
            continue;
        }
        if (Type == DT_DIR) Result.Folders.push_back(Here);
        if (Type == DT_REG && Sizes && !Measured)
            Measured = ::fstatat(Top.Handle, Entry->d_name, &St, AT_SYMLINK_NOFOLLOW) == 0;
        if (Type == DT_REG)
            Result.Files.push_back(
                TDiskFile{Here, Link, Sizes && Measured ? qint64(St.st_size) : -1});
        else if (Type == DT_DIR && Subfolders)
            Subfolders->push_back({Here, Top.Depth + 1});
        else if (Type == DT_DIR) // Top goes with the stack's growth: nothing after this
            Enter(::openat(Top.Handle, Entry->d_name, FolderFlags), Here, Top.Depth + 1);
        else
            Result.Skipped.push_back(Special(Here, Type == DT_FIFO   ? S_IFIFO
                                                   : Type == DT_SOCK ? S_IFSOCK
                                                                     : S_IFCHR));
    }
}

void Append(TWalkResult& To, TWalkResult& From) {
    std::move(From.Files.begin(), From.Files.end(), std::back_inserter(To.Files));
    std::move(From.Folders.begin(), From.Folders.end(), std::back_inserter(To.Folders));
    std::move(From.Problems.begin(), From.Problems.end(), std::back_inserter(To.Problems));
    std::move(From.Skipped.begin(), From.Skipped.end(), std::back_inserter(To.Skipped));
}

} // namespace

QString TWalkProblem::Line() const {
    return QStringLiteral("%1: %2").arg(Path, Reason);
}

QStringList ProblemLines(const std::vector<TWalkProblem>& Problems) {
    QStringList Lines;
    Lines.reserve(qsizetype(Problems.size()));
    for (const TWalkProblem& Problem : Problems)
        Lines << Problem.Line();
    return Lines;
}

void ListFilesBelow(const QByteArray& Folder, TWalkResult& Result, bool Sizes) {
    struct stat St {};
    if (::stat(Folder.constData(), &St) != 0)
        ThrowFileError(TFileAction::ReadFolder, DecodeDiskName(Folder), errno);
    if (!S_ISDIR(St.st_mode))
        ThrowFileError(TFileAction::ReadFolder, DecodeDiskName(Folder), TFailure::NotFolder,
                       QStringLiteral("not a folder"));
    // Every folder is opened relative to the start, never by its full path.
    const int Start = ::open(Folder.constData(), FolderFlags);
    if (Start < 0) { // named as any folder that cannot be read
        Walk(-1, Folder, 0, Result, Sizes);
        return;
    }
    struct TCloser {
        int H;
        ~TCloser() { ::close(H); }
    } Closer{Start};
    const qsizetype Skip = Folder.endsWith('/') ? Folder.size() : Folder.size() + 1;
    const auto Open = [&](const TPending& P) {
        return P.Depth == 0 ? ::openat(Start, ".", FolderFlags)
                            : OpenFolderBelow(Start, P.Path.sliced(Skip));
    };
    // The first levels one by one, until there are folders enough to share
    // between two threads; then each thread walks whole subtrees, and their
    // findings are joined in the order of the subtrees.
    std::vector<TPending> Pending{{Folder, 0}};
    while (!Pending.empty() && Pending.size() < 16) {
        std::vector<TPending> Next;
        for (const TPending& P : Pending)
            Walk(Open(P), P.Path, P.Depth, Result, Sizes, &Next);
        Pending.swap(Next);
    }
    if (Pending.empty()) return;
    std::vector<TWalkResult> Parts(Pending.size());
    std::atomic<size_t> Next{0};
    std::mutex Lock;
    std::exception_ptr Error;
    auto WalkSome = [&] {
        for (size_t k; (k = Next++) < Pending.size();) {
            try {
                Walk(Open(Pending[k]), Pending[k].Path, Pending[k].Depth, Parts[k], Sizes);
            } catch (...) {
                const std::lock_guard<std::mutex> Guard(Lock);
                if (!Error) Error = std::current_exception();
                Next = Pending.size();
            }
        }
    };
    {
        std::jthread Other(WalkSome);
        WalkSome();
    }
    if (Error) std::rethrow_exception(Error);
    for (auto& Part : Parts)
        Append(Result, Part);
}
