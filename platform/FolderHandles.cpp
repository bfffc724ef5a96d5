/*
 * Caches one O_PATH descriptor per parent path so that many files are reached relative to their
 * folder. FFolders is keyed by views into FParents, and a deque keeps its strings in place as more
 * are appended, so the views stay valid. At MaxFolders the whole cache is closed and begun again.
 */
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
    FParents.clear();
}

int TFolderHandles::FolderOf(const QString& Path, QByteArray& Name) {
    const qsizetype Slash = Path.lastIndexOf(u'/');
    // The name in the file system's encoding; ASCII, the usual case, is
    // copied into Name's own storage.
    const QStringView Base = QStringView(Path).mid(Slash + 1);
    // ASCII is copied byte by byte; the first non-ASCII character re-encodes the whole base
    // instead.
    Name.resize(Base.size());
    for (qsizetype i = 0; i < Base.size(); ++i) {
        if (Base[i].unicode() >= 0x80) {
            Name = QFile::encodeName(Base.toString());
            break;
        }
        Name[i] = char(Base[i].unicode());
    }
    const QStringView Parent = Slash < 0 ? QStringView(u".") : QStringView(Path).left(Slash + 1);
    const auto Found = FFolders.constFind(Parent);
    if (Found != FFolders.cend()) return *Found;
    // Closes every descriptor handed out before, as the header allows: each stays valid only until
    // the next call.
    if (FFolders.size() >= MaxFolders) CloseAll();
    FParents.push_back(Parent.toString());
    const int Handle =
        ::open(QFile::encodeName(FParents.back()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A failed open is not cached, so the next call for that folder tries again.
    if (Handle >= 0) FFolders.insert(QStringView(FParents.back()), Handle);
    return Handle;
}

int TFolderHandles::OpenFile(const QString& Path) {
    const int Dir = FolderOf(Path, FName);
    if (Dir == -1) return -1;
    return ::openat(Dir, FName.constData(), O_RDONLY | O_CLOEXEC);
}
