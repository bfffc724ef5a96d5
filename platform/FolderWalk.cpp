/*
 * Lists the regular files and folders below a folder, and keeps a line for each entry that could
 * not be examined and for each pipe, socket or device passed over. Walk reads one folder through a
 * descriptor and goes deeper with openat, relative to its parent's descriptor. ListFilesBelow
 * first walks the top levels on the calling thread until at least 16 folders are waiting. It then
 * shares those subtrees between the calling thread and one more thread, each subtree writing to
 * its own TWalkResult. After both threads are joined, the parts are appended in the order the
 * subtrees were found.
 */
#include "platform/FolderWalk.h"

#include "platform/CodePage.h"
#include "platform/FileLayer.h"

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QString Line(const QByteArray& Path, const QString& Reason) {
    return QStringLiteral("%1: %2").arg(DecodeDiskName(Path), Reason);
}

QString SpecialKind(mode_t Mode) {
    if (S_ISFIFO(Mode)) return QStringLiteral("a pipe, skipped");
    if (S_ISSOCK(Mode)) return QStringLiteral("a socket, skipped");
    return QStringLiteral("a device, skipped");
}

// Walks with descriptors and the entry types the folder listing gives, so
// that no file is looked up by its full path. With Subfolders given, the
// folder's subfolders are collected there instead of walked.
void Walk(int Parent, const QByteArray& Name, const QByteArray& Path, TWalkResult& Result,
          bool Sizes, std::vector<QByteArray>* Subfolders = nullptr) {
    // At the top, Parent is AT_FDCWD and Name is the full path; deeper down, Name is one entry
    // name opened relative to the parent's descriptor. O_DIRECTORY makes the open fail for
    // anything that is not a folder.
    const int Handle = ::openat(Parent, Name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* Dir = Handle >= 0 ? ::fdopendir(Handle) : nullptr;
    if (!Dir) {
        Result.Problems << Line(Path,
                                QStringLiteral("the folder cannot be read: ") + ErrnoText(errno));
        // Here fdopendir failed, so the descriptor is still this code's to close; once fdopendir
        // succeeds, closedir closes it.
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
        // The listing's type is taken as given, except for links and for file systems that report
        // DT_UNKNOWN; only those cost an fstatat here.
        if (Type == DT_LNK || Type == DT_UNKNOWN) {
            Measured = true;
            if (::fstatat(Handle, Entry->d_name, &St, AT_SYMLINK_NOFOLLOW) != 0) {
                Result.Problems << Line(Here,
                                        QStringLiteral("cannot be examined: ") + ErrnoText(errno));
                continue;
            }
            // For a link, the second fstatat follows it, so St then describes the target. A link
            // to a file counts as a file with the target's size, and a dangling link fails with
            // ENOENT.
            Link = S_ISLNK(St.st_mode);
            if (Link && ::fstatat(Handle, Entry->d_name, &St, 0) != 0) {
                Result.Problems << Line(
                    Here, errno == ENOENT
                              ? QStringLiteral("the link's target is missing")
                              : QStringLiteral("the link cannot be followed: ") + ErrnoText(errno));
                continue;
            }
            if (Link && S_ISDIR(St.st_mode)) continue; // links to folders are not followed
            // Any kind other than file or folder is marked DT_FIFO only so that it is skipped just
            // below; SpecialKind still names its real kind from st_mode.
            Type = S_ISREG(St.st_mode) ? DT_REG : S_ISDIR(St.st_mode) ? DT_DIR : DT_FIFO;
            if (Type == DT_FIFO) {
                Result.Skipped << Line(Here, SpecialKind(St.st_mode));
                continue;
            }
        }
        if (Type == DT_DIR) Result.Folders.push_back(Here);
        // Sizes are measured only on request, and an entry already examined above keeps that stat.
        // A failed stat leaves the size at -1 without a problem line.
        if (Type == DT_REG && Sizes && !Measured)
            Measured = ::fstatat(Handle, Entry->d_name, &St, AT_SYMLINK_NOFOLLOW) == 0;
        if (Type == DT_REG)
            Result.Files.push_back(TDiskFile{Here, Link, Sizes && Measured ? qint64(St.st_size) : -1});
        else if (Type == DT_DIR && Subfolders)
            Subfolders->push_back(Here);
        else if (Type == DT_DIR)
            Walk(Handle, QByteArray(Entry->d_name), Here, Result, Sizes);
        else
            Result.Skipped << Line(Here, Type == DT_FIFO   ? SpecialKind(S_IFIFO)
                                         : Type == DT_SOCK ? SpecialKind(S_IFSOCK)
                                                           : SpecialKind(S_IFCHR));
    }
}

void Append(TWalkResult& To, TWalkResult& From) {
    std::move(From.Files.begin(), From.Files.end(), std::back_inserter(To.Files));
    std::move(From.Folders.begin(), From.Folders.end(), std::back_inserter(To.Folders));
    To.Problems << From.Problems;
    To.Skipped << From.Skipped;
}

} // namespace

// stat follows links, so a link naming a folder is accepted here, although links to folders are
// not followed further down. Failures here raise, while failures inside the walk become problem
// lines.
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
    // Example: a root with 3 subfolders of 10 each walks the root (Pending becomes 3), then those
    // 3 (Pending becomes 30), and stops. Files met on these levels go straight into Result, ahead
    // of every part.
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
                // Only the first exception is kept. Moving Next to the end stops both threads from
                // taking more subtrees, while a walk already under way finishes.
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
