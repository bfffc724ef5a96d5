/*
 * Turns an archive entry's name, or a path the caller built, into a TEntryTarget: an O_PATH handle
 * on the folder that will hold the file, the file's last name as bytes, and the path messages
 * show. OpenEntryTarget opens the user's folder normally, then opens each folder part of the
 * checked name with openat and O_NOFOLLOW, creating any that is missing. OpenPathTarget only opens
 * the folder part of its path. The returned target owns the handle; every failure raises
 * TFileError.
 */
#include "core/platform/EntryTarget.h"

#include "core/platform/FileLayer.h"
#include "core/platform/SafePath.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEntryTarget::TEntryTarget(int Folder, QByteArray Name, QString Path)
    : FFolder(Folder), FName(std::move(Name)), FPath(std::move(Path)) {}

TEntryTarget::~TEntryTarget() {
    if (FFolder >= 0) ::close(FFolder);
}

TEntryTarget::TEntryTarget(TEntryTarget&& Other) noexcept
    : FFolder(std::exchange(Other.FFolder, -1)), FName(std::move(Other.FName)),
      FPath(std::move(Other.FPath)) {}

// Closes the handle already held before taking Other's; a self-move is skipped, since it would
// close the handle and then keep it.
TEntryTarget& TEntryTarget::operator=(TEntryTarget&& Other) noexcept {
    if (this != &Other) {
        if (FFolder >= 0) ::close(FFolder);
        FFolder = std::exchange(Other.FFolder, -1);
        FName = std::move(Other.FName);
        FPath = std::move(Other.FPath);
    }
    return *this;
}

namespace {

// O_PATH gives a handle good only as the base of *at calls.
constexpr int FolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// What stands at Name in Folder where a folder should be.
TReason InTheWay(int Folder, const char* Name, int Err) {
    struct stat St {};
    // The openat with O_NOFOLLOW and O_DIRECTORY fails with ENOTDIR for a link or a file, and
    // fstatat without following tells which; any other errno, or a failed fstatat, gives the
    // errno's own reason.
    if (Err == ENOTDIR && ::fstatat(Folder, Name, &St, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(St.st_mode))
            return {TFailure::NotFolder, QStringLiteral("a link is in the way")};
        if (S_ISREG(St.st_mode))
            return {TFailure::NotFolder, QStringLiteral("a file is in the way")};
        return {TFailure::NotFolder,
                QStringLiteral("something that is not a folder is in the way")};
    }
    return ErrnoReason(Err);
}

// The entry's name is part of the action's text; the target folder is the
// file the error names.
[[noreturn]] void ThrowExtractTo(const QString& Action, const QString& Folder,
                                 const TReason& Reason) {
    ThrowFileError(TFileAction::ExtractTo, Action, Folder, Reason);
}

} // namespace

TEntryTarget OpenEntryTarget(const QString& Folder, const QString& ArchiveName) {
    const QString Action = QStringLiteral("cannot extract %1 to").arg(ArchiveName);
    if (Folder.isEmpty())
        ThrowExtractTo(Action, Folder,
                       {TFailure::NoTargetFolder, QStringLiteral("no target folder was given")});
    const QString Relative = SafeRelativePath(ArchiveName);
    if (Relative.isEmpty())
        ThrowExtractTo(Action, Folder,
                       {TFailure::LeavesFolder, QStringLiteral("its name would leave the folder")});
    ForceFolder(Folder);
    // The folder reached so far, closed on every way out.
    struct THeld {
        int H;
        ~THeld() {
            if (H >= 0) ::close(H);
        }
    } Dir{::open(QFile::encodeName(Folder).constData(), FolderFlags)};
    if (Dir.H < 0) ThrowExtractTo(Action, Folder, ErrnoReason(errno));

    const QStringList Parts = Relative.split(u'/');
    QString Reached = Folder;
    // Every part but the last is a folder; the last is the file's name and stays unopened. For
    // "a/b/c.dds" a and then b are opened, and b's handle comes back with the name "c.dds".
    for (qsizetype i = 0; i + 1 < Parts.size(); ++i) {
        const QByteArray Name = QFile::encodeName(Parts[i]);
        Reached = JoinFolder(Reached, Parts[i]);
        int Sub = ::openat(Dir.H, Name.constData(), FolderFlags | O_NOFOLLOW);
        if (Sub < 0 && errno == ENOENT) {
            // EEXIST is accepted when the folder appeared between openat and mkdirat; the second
            // openat then decides what it is.
            if (::mkdirat(Dir.H, Name.constData(), 0777) != 0 && errno != EEXIST)
                ThrowExtractTo(Action, Reached, ErrnoReason(errno));
            Sub = ::openat(Dir.H, Name.constData(), FolderFlags | O_NOFOLLOW);
        }
        if (Sub < 0) ThrowExtractTo(Action, Reached, InTheWay(Dir.H, Name.constData(), errno));
        ::close(std::exchange(Dir.H, Sub));
    }
    // Setting Dir.H to -1 keeps THeld from closing the handle the target now owns.
    return TEntryTarget(std::exchange(Dir.H, -1), QFile::encodeName(Parts.last()),
                        JoinFolder(Folder, Relative));
}

TEntryTarget OpenPathTarget(const QString& FileName) {
    const QByteArray Native = QFile::encodeName(FileName);
    const qsizetype Slash = Native.lastIndexOf('/');
    const QByteArray Base = Native.mid(Slash + 1);
    if (Base.isEmpty() || Base == "." || Base == "..")
        ThrowFileError(TFileAction::Create, FileName, TFailure::Other,
                       QStringLiteral("not a file name"));
    // With no slash the folder is the current one; otherwise it keeps its slash, so "/tmp/x" gives
    // "/tmp/" and the name "x".
    const QByteArray Folder = Slash < 0 ? QByteArray(".") : Native.left(Slash + 1);
    const int Handle = ::open(Folder.constData(), FolderFlags);
    if (Handle < 0) ThrowFileError(TFileAction::Create, FileName, errno);
    return TEntryTarget(Handle, Base, FileName);
}
