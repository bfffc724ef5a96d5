#include "core/platform/InPlaceFile.h"

#include "core/platform/FileLayer.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int WriteFlags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;

// Opens the file for writing, creating it when missing (Created says so);
// -1 with the reason when it cannot be opened or is not a regular file.
int OpenForWriting(const QByteArray& Native, bool& Created, TReason& Reason) {
    Created = true;
    int Handle = ::open(Native.constData(), WriteFlags | O_CREAT | O_EXCL, 0666);
    if (Handle < 0 && errno == EEXIST) {
        Created = false;
        Handle = ::open(Native.constData(), WriteFlags);
    }
    if (Handle < 0) {
        // A pipe without a reader refuses a writer that will not wait.
        Reason = errno == ENXIO
                     ? TReason{TFailure::NotRegularFile, QStringLiteral("not a regular file")}
                     : ErrnoReason(errno);
        return -1;
    }
    struct stat St {};
    if (::fstat(Handle, &St) == 0 && S_ISREG(St.st_mode)) return Handle;
    Reason = TReason{TFailure::NotRegularFile, QStringLiteral("not a regular file")};
    ::close(Handle);
    return -1;
}

// Every byte of Data at the start of the emptied file; 0, or the errno.
int WriteAll(int Handle, const QByteArray& Data) {
    if (::ftruncate(Handle, 0) != 0) return errno;
    const char* At = Data.constData();
    qint64 Left = Data.size();
    while (Left > 0) {
        const ssize_t Done = ::write(Handle, At, size_t(Left));
        if (Done < 0 && errno == EINTR) continue;
        if (Done <= 0) return Done < 0 ? errno : EIO;
        At += Done;
        Left -= Done;
    }
    return 0;
}

// Takes away what a failed write left: a file this call created goes, one
// that was there is left empty. The write's reason is the one told, so
// what this tidying meets is not.
void Discard(const QByteArray& Native, bool Created) {
    [[maybe_unused]] const int Ignored =
        Created ? ::unlink(Native.constData()) : ::truncate(Native.constData(), 0);
}

} // namespace

void WriteFileInPlace(const QString& FileName, const QByteArray& Data) {
    const QByteArray Native = QFile::encodeName(FileName);
    bool Created = false;
    TReason Reason;
    const int Handle = OpenForWriting(Native, Created, Reason);
    if (Handle < 0) ThrowFileError(TFileAction::Create, FileName, Reason);
    int Err = WriteAll(Handle, Data);
    if (::close(Handle) != 0 && Err == 0) Err = errno;
    if (Err == 0) return;
    Discard(Native, Created);
    ThrowFileError(TFileAction::WriteError, FileName, Err);
}
