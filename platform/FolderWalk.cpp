#include "platform/FolderWalk.h"

#include "platform/FileLayer.h"

#include <QFile>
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

// Walks with descriptors and the entry types the folder listing gives, so
// that no file is looked up by its full path. With Subfolders given, the
// folder's subfolders are collected there instead of walked.
void Walk(int Parent, const QByteArray& Name, const QString& Path, std::vector<QString>& Files,
          std::vector<QString>* Subfolders = nullptr) {
    const int Handle = ::openat(Parent, Name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Handle < 0) ThrowFileError(QStringLiteral("cannot read folder"), Path, errno);
    DIR* Dir = ::fdopendir(Handle);
    if (!Dir) {
        const int Err = errno;
        ::close(Handle);
        ThrowFileError(QStringLiteral("cannot read folder"), Path, Err);
    }
    struct TCloser {
        DIR* D;
        ~TCloser() { ::closedir(D); }
    } Closer{Dir};
    const QString Prefix = Path.endsWith(u'/') ? Path : Path + u'/';
    while (const dirent* Entry = ::readdir(Dir)) {
        if (Entry->d_name[0] == '.') continue; // hidden, and "." and ".."
        unsigned char Type = Entry->d_type;
        if (Type == DT_UNKNOWN || Type == DT_LNK) {
            struct stat St {};
            const bool Follow = Type == DT_LNK;
            if (::fstatat(Handle, Entry->d_name, &St, Follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            Type = S_ISREG(St.st_mode) ? DT_REG
                                       : (S_ISDIR(St.st_mode) && !Follow ? DT_DIR : DT_UNKNOWN);
        }
        if (Type == DT_REG)
            Files.push_back(Prefix + QFile::decodeName(Entry->d_name));
        else if (Type == DT_DIR && Subfolders)
            Subfolders->push_back(Prefix + QFile::decodeName(Entry->d_name));
        else if (Type == DT_DIR)
            Walk(Handle, QByteArray(Entry->d_name), Prefix + QFile::decodeName(Entry->d_name),
                 Files);
    }
}

} // namespace

void ListFilesBelow(const QString& Folder, std::vector<QString>& Files) {
    // The first levels one by one, until there are folders enough to share
    // between two threads; then each thread walks whole subtrees, and their
    // files are joined in the order of the subtrees.
    std::vector<QString> Pending{Folder};
    while (!Pending.empty() && Pending.size() < 16) {
        std::vector<QString> Next;
        for (const QString& Path : Pending)
            Walk(AT_FDCWD, QFile::encodeName(Path), Path, Files, &Next);
        Pending.swap(Next);
    }
    if (Pending.empty()) return;
    std::vector<std::vector<QString>> Parts(Pending.size());
    std::atomic<size_t> Next{0};
    std::mutex Lock;
    std::exception_ptr Error;
    auto WalkSome = [&] {
        for (size_t k; (k = Next++) < Pending.size();) {
            try {
                Walk(AT_FDCWD, QFile::encodeName(Pending[k]), Pending[k], Parts[k]);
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
        std::move(Part.begin(), Part.end(), std::back_inserter(Files));
}
