/*
 * Opens many files through cached descriptors of their parent folders. FolderOf splits a path at
 * its last slash, returns the descriptor it used last when the parent repeats, and otherwise finds
 * it in FFolders or opens it with O_PATH. OpenFile passes that descriptor and the bare name to
 * OpenRegularFile. When the cache reaches FMax folders, every held descriptor is closed and the
 * cache starts over.
 */
#include "core/platform/FolderHandles.h"

#include "core/platform/FileLayer.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Folders held at most by one object, given the limit on open files.
int MaxFolders() {
    // Two objects at work, each beside a file or two of its own, leave
    // room for the rest of the process: a quarter of the limit each.
    struct rlimit Limit {};
    // Used when the limit cannot be read or is unlimited, giving (1024 - 32) / 4 = 248 folders.
    qint64 Files = 1024;
    if (::getrlimit(RLIMIT_NOFILE, &Limit) == 0 && Limit.rlim_cur != RLIM_INFINITY)
        Files = qint64(Limit.rlim_cur);
    // A limit of 64 gives (64 - 32) / 4 = 8. A limit of 4096 is capped at 256. Limits of 48 or
    // less give 4.
    return int(qBound(qint64(4), (Files - 32) / 4, qint64(256)));
}

} // namespace

int OpenFilesShare() {
    return MaxFolders();
}

TFolderHandles::TFolderHandles() : FMax(MaxFolders()) {}

TFolderHandles::~TFolderHandles() {
    CloseAll();
}

void TFolderHandles::CloseAll() {
    for (const int Handle : std::as_const(FFolders))
        if (Handle >= 0) ::close(Handle);
    FFolders.clear();
    FLastParent.clear();
    FLastHandle = -1;
}

int TFolderHandles::FolderOf(const QByteArray& Path, QByteArray& Name) {
    const qsizetype Slash = Path.lastIndexOf('/');
    Name = Path.mid(Slash + 1);
    const QByteArrayView Parent =
        Slash < 0 ? QByteArrayView(".") : QByteArrayView(Path).first(Slash + 1);
    if (FLastHandle >= 0 && Parent == FLastParent) return FLastHandle;
    FLastParent = Parent.toByteArray();
    if (const auto Found = FFolders.constFind(FLastParent); Found != FFolders.cend())
        return FLastHandle = *Found;
    if (FFolders.size() >= FMax) {
        CloseAll();
        // CloseAll cleared FLastParent, so it is set again before opening.
        FLastParent = Parent.toByteArray();
    }
    const int Handle = ::open(FLastParent.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (Handle < 0) {
        // Cleared so that a later call cannot match a folder that failed to open; errno is left
        // from open.
        FLastParent.clear();
        return FLastHandle = -1;
    }
    FFolders.insert(FLastParent, Handle);
    return FLastHandle = Handle;
}

int TFolderHandles::FolderOf(const QString& Path, QByteArray& Name) {
    return FolderOf(QFile::encodeName(Path), Name);
}

int TFolderHandles::OpenFile(const QByteArray& Path, bool FollowLink, TReason& Reason,
                             qint64& Size) {
    QByteArray Name;
    const int Dir = FolderOf(Path, Name);
    if (Dir == -1) {
        Reason = ErrnoReason(errno);
        return -1;
    }
    const int Handle =
        OpenRegularFile(Dir, Name.constData(), FollowLink ? 0 : O_NOFOLLOW, Reason, &Size);
    // With O_NOFOLLOW, ELOOP means the final name is a link now.
    if (Handle < 0 && !FollowLink && errno == ELOOP)
        Reason = {TFailure::Changed,
                  QStringLiteral("it is a link now, and was none when its folder was read")};
    return Handle;
}
