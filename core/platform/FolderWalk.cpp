#include "core/platform/FolderWalk.h"

#include "core/platform/CodePage.h"
#include "core/platform/FileLayer.h"

#include <atomic>
#include <cerrno>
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

// Walks with descriptors and the entry types the folder listing gives, so
// that no file is looked up by its full path. With Subfolders given, the
// folder's subfolders are collected there instead of walked.
// Long on purpose: every kind of entry a listing gives is told apart in one
// loop over it, so that no entry is examined twice.
void Walk(int Parent, const QByteArray& Name, const QByteArray& Path, TWalkResult& Result,
          bool Sizes, std::vector<QByteArray>* Subfolders = nullptr) {
    const int Handle = ::openat(Parent, Name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* Dir = Handle >= 0 ? ::fdopendir(Handle) : nullptr;
    if (!Dir) {
        Result.Problems.push_back(Failed(Path, TKind::FolderUnreadable,
                                         QStringLiteral("the folder cannot be read: "), errno));
        if (Handle >= 0) ::close(Handle);
        return;
    }
    struct TCloser {
        DIR* D;
        ~TCloser() { ::closedir(D); }
    } Closer{Dir};
    const QByteArray Prefix = Path.endsWith('/') ? Path : Path + '/';
    while (const dirent* Entry = ::readdir(Dir)) {
        if (Entry->d_name[0] == '.') continue; // hidden, and "." and ".."
        const QByteArray Here = Prefix + Entry->d_name;
        unsigned char Type = Entry->d_type;
        bool Link = false;
        struct stat St {};
        bool Measured = false;
        if (Type == DT_LNK || Type == DT_UNKNOWN) {
            Measured = true;
            if (::fstatat(Handle, Entry->d_name, &St, AT_SYMLINK_NOFOLLOW) != 0) {
                Result.Problems.push_back(Failed(Here, TKind::CannotExamine,
                                                 QStringLiteral("cannot be examined: "), errno));
                continue;
            }
            Link = S_ISLNK(St.st_mode);
            if (Link && ::fstatat(Handle, Entry->d_name, &St, 0) != 0) {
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
        if (Type == DT_DIR) Result.Folders.push_back(Here);
        if (Type == DT_REG && Sizes && !Measured)
            Measured = ::fstatat(Handle, Entry->d_name, &St, AT_SYMLINK_NOFOLLOW) == 0;
        if (Type == DT_REG)
            Result.Files.push_back(
                TDiskFile{Here, Link, Sizes && Measured ? qint64(St.st_size) : -1});
        else if (Type == DT_DIR && Subfolders)
            Subfolders->push_back(Here);
        else if (Type == DT_DIR)
            Walk(Handle, QByteArray(Entry->d_name), Here, Result, Sizes);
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
    // The first levels one by one, until there are folders enough to share
    // between two threads; then each thread walks whole subtrees, and their
    // findings are joined in the order of the subtrees.
    std::vector<QByteArray> Pending{Folder};
    while (!Pending.empty() && Pending.size() < 16) {
        std::vector<QByteArray> Next;
        for (const QByteArray& Path : Pending)
            Walk(AT_FDCWD, Path, Path, Result, Sizes, &Next);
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
                Walk(AT_FDCWD, Pending[k], Pending[k], Parts[k], Sizes);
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
