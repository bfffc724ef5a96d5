#include "platform/SaveFile.h"

#include "platform/FileLayer.h"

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

} // namespace

TSaveFile::TSaveFile(const QString& FileName) : FFileName(FileName), FFile(FileName) {
    const QByteArray Native = QFile::encodeName(FileName);
    struct stat St {};
    if (::stat(Native.constData(), &St) == 0) { // follows a link to the file it names
        if (S_ISDIR(St.st_mode))
            ThrowFileError(QStringLiteral("cannot create"), FileName,
                           QStringLiteral("a folder of that name is in the way"));
        if (IsReadOnly(AT_FDCWD, Native.constData(), St.st_mode))
            ThrowFileError(QStringLiteral("cannot replace"), FileName,
                           QStringLiteral("the file is read-only"));
    }
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        Fail(QStringLiteral("cannot create"));
}

void TSaveFile::Fail(const QString& Action) {
    const QString Reason = FFile.errorString();
    FFile.cancelWriting();
    ThrowFileError(Action, FFileName, Reason);
}

void TSaveFile::Write(const char* Data, qint64 Count) {
    FUnsent += Count;
    while (Count > 0) {
        const qint64 Done = FFile.write(Data, Count);
        if (Done <= 0) Fail(QStringLiteral("write error in"));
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
    if (!FFile.seek(Position)) Fail(QStringLiteral("write error in"));
}

void TSaveFile::Commit() {
    if (!FFile.commit())
        ThrowFileError(QStringLiteral("cannot replace"), FFileName, FFile.errorString());
}

void WriteWholeFile(const QString& FileName, const QByteArray& Data) {
    TSaveFile File(FileName);
    File.Write(Data);
    File.Commit();
}
