#include "core/platform/SaveFile.h"

#include "core/platform/FileLayer.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writeback is started after every so many bytes, so that the disk works
// while the file is still being written and the sync at the end has little
// left to wait for.
constexpr qint64 WritebackEvery = 8 << 20;

// The kind of a failure that Qt reports by the system's text alone: the
// errno left behind when its text is that one, else the errno whose text
// it is (errno may have moved on while Qt cleaned up).
TReason ReasonOfQtText(const QString& Text, int Errno) {
    if (Errno != 0 && Text == ErrnoText(Errno)) return ErrnoReason(Errno);
    for (const int Each : {ENOENT, EACCES, EPERM, ENOSPC, EDQUOT, EROFS, EISDIR, ENOTDIR, EEXIST,
                           ENAMETOOLONG, EMFILE, ENFILE, EIO})
        if (Text == ErrnoText(Each)) return ErrnoReason(Each);
    return TReason{TFailure::Other, Text};
}

} // namespace

TSaveFile::TSaveFile(const QString& FileName) : FFileName(FileName), FFile(FileName) {
    const QByteArray Native = QFile::encodeName(FileName);
    struct stat St {};
    if (::stat(Native.constData(), &St) == 0) { // follows a link to the file it names
        if (S_ISDIR(St.st_mode))
            ThrowFileError(TFileAction::Create, FileName, TFailure::IsFolder,
                           QStringLiteral("a folder of that name is in the way"));
        if (IsReadOnly(AT_FDCWD, Native.constData(), St.st_mode))
            ThrowFileError(TFileAction::Replace, FileName, TFailure::ReadOnlyFile,
                           QStringLiteral("the file is read-only"));
    }
    errno = 0;
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) Fail(TFileAction::Create);
}

void TSaveFile::Fail(TFileAction Action) {
    const int Err = errno;
    const QString Reason = FFile.errorString();
    FFile.cancelWriting();
    ThrowFileError(Action, FFileName, ReasonOfQtText(Reason, Err));
}

void TSaveFile::Write(const char* Data, qint64 Count) {
    FUnsent += Count;
    while (Count > 0) {
        errno = 0;
        const qint64 Done = FFile.write(Data, Count);
        if (Done <= 0) Fail(TFileAction::WriteError);
        Data += Done;
        Count -= Done;
    }
    if (FUnsent >= WritebackEvery) {
        ::sync_file_range(FFile.handle(), 0, 0,
                          SYNC_FILE_RANGE_WRITE); // a hint: errors come at the sync
        FUnsent = 0;
    }
}

void TSaveFile::Seek(qint64 Position) {
    errno = 0;
    if (!FFile.seek(Position)) Fail(TFileAction::WriteError);
}

void TSaveFile::Commit() {
    errno = 0;
    if (!FFile.commit())
        ThrowFileError(TFileAction::Replace, FFileName, ReasonOfQtText(FFile.errorString(), errno));
}

void WriteWholeFile(const QString& FileName, const QByteArray& Data) {
    TSaveFile File(FileName);
    File.Write(Data);
    File.Commit();
}
