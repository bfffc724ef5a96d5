#include "platform/FolderHandles.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Descriptors held at most; beyond that the cache starts over.
constexpr qsizetype MaxFolders = 256;
} // namespace

TFolderHandles::~TFolderHandles() {
    CloseAll();
}

void TFolderHandles::CloseAll() {
    for (const int Handle : std::as_const(FFolders))
        if (Handle >= 0) ::close(Handle);
    FFolders.clear();
}

int TFolderHandles::FolderOf(const QString& Path, QByteArray& Name) {
    const qsizetype Slash = Path.lastIndexOf(u'/');
    Name = QFile::encodeName(Path.mid(Slash + 1));
    const QString Parent = Slash < 0 ? QStringLiteral(".") : Path.left(Slash + 1);
    const auto Found = FFolders.constFind(Parent);
    if (Found != FFolders.cend()) return *Found;
    if (FFolders.size() >= MaxFolders) CloseAll();
    const int Handle =
        ::open(QFile::encodeName(Parent).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (Handle >= 0) FFolders.insert(Parent, Handle);
    return Handle;
}

int TFolderHandles::OpenFile(const QString& Path) {
    QByteArray Name;
    const int Dir = FolderOf(Path, Name);
    if (Dir == -1) return -1;
    return ::openat(Dir, Name.constData(), O_RDONLY | O_CLOEXEC);
}

qint64 TFolderHandles::FileSize(const QString& Path) {
    QByteArray Name;
    const int Dir = FolderOf(Path, Name);
    struct stat St {};
    if (Dir == -1 || ::fstatat(Dir, Name.constData(), &St, 0) != 0 || !S_ISREG(St.st_mode))
        return -1;
    return St.st_size;
}
