#include "platform/FolderWalk.h"

#include "platform/FileLayer.h"

#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Walks with descriptors and the entry types the folder listing gives, so
// that no file is looked up by its full path.
void Walk(int Parent, const QByteArray& Name, const QString& Path, std::vector<QString>& Files) {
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
        else if (Type == DT_DIR)
            Walk(Handle, QByteArray(Entry->d_name), Prefix + QFile::decodeName(Entry->d_name),
                 Files);
    }
}

} // namespace

void ListFilesBelow(const QString& Folder, std::vector<QString>& Files) {
    Walk(AT_FDCWD, QFile::encodeName(Folder), Folder, Files);
}
