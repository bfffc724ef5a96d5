#include "platform/FileLayer.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TFileError::TFileError(const QString& Message) : std::runtime_error(Message.toStdString()) {}

void ThrowFileError(const QString& What, const QString& FileName, const QString& Reason) {
    throw TFileError(QStringLiteral("%1 \"%2\": %3").arg(What, FileName, Reason));
}

void ThrowFileError(const QString& What, const QString& FileName, int Errno) {
    ThrowFileError(What, FileName, QString::fromLocal8Bit(std::strerror(Errno)));
}

TLockedFile::TLockedFile(const QString& FileName) : FFileName(FileName) {
    const QByteArray Native = QFile::encodeName(FileName);
    FHandle = ::open(Native.constData(), O_RDONLY | O_CLOEXEC);
    if (FHandle < 0) ThrowFileError(QStringLiteral("cannot open"), FileName, errno);
    if (::flock(FHandle, LOCK_EX | LOCK_NB) != 0) {
        const int Err = errno;
        ::close(FHandle);
        FHandle = -1;
        if (Err == EWOULDBLOCK)
            ThrowFileError(QStringLiteral("cannot open"), FileName,
                           QStringLiteral("the file is in use by another process"));
        ThrowFileError(QStringLiteral("cannot lock"), FileName, Err);
    }
    struct stat St {};
    if (::fstat(FHandle, &St) != 0 || !S_ISREG(St.st_mode)) {
        const int Err = errno;
        ::close(FHandle);
        FHandle = -1;
        if (!S_ISREG(St.st_mode))
            ThrowFileError(QStringLiteral("cannot open"), FileName,
                           QStringLiteral("not a regular file"));
        ThrowFileError(QStringLiteral("cannot open"), FileName, Err);
    }
    FSize = St.st_size;
}

TLockedFile::~TLockedFile() {
    if (FHandle >= 0) ::close(FHandle); // closing releases the lock
}

static void ThrowShortRead(const QString& Name, qint64 Position, qint64 Count) {
    ThrowFileError(QStringLiteral("read error in"), Name,
                   QStringLiteral("%1 bytes at position %2 lie past the end of the file")
                       .arg(Count)
                       .arg(Position));
}

void TLockedFile::ReadExact(qint64 Position, char* Buffer, qint64 Count) const {
    if (Count < 0 || Position < 0 || Position > FSize || Count > FSize - Position)
        ThrowShortRead(FFileName, Position, Count);
    qint64 Done = 0;
    while (Done < Count) {
        const ssize_t Got = ::pread(FHandle, Buffer + Done, size_t(Count - Done), Position + Done);
        if (Got < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(QStringLiteral("read error in"), FFileName, errno);
        }
        if (Got == 0) ThrowShortRead(FFileName, Position, Count);
        Done += Got;
    }
}

TMemorySource::TMemorySource(QByteArray Bytes, QString Name)
    : FBytes(std::move(Bytes)), FName(std::move(Name)) {}

void TMemorySource::ReadExact(qint64 Position, char* Buffer, qint64 Count) const {
    if (Count < 0 || Position < 0 || Position > FBytes.size() || Count > FBytes.size() - Position)
        ThrowShortRead(FName, Position, Count);
    if (Count > 0) std::memcpy(Buffer, FBytes.constData() + Position, size_t(Count));
}

static int MakeFolder(const QByteArray& Native) {
    if (::mkdir(Native.constData(), 0777) == 0) return 0;
    int Err = errno;
    if (Err == EEXIST) {
        struct stat St {};
        return ::stat(Native.constData(), &St) == 0 && S_ISDIR(St.st_mode) ? 0 : ENOTDIR;
    }
    if (Err != ENOENT) return Err;
    const qsizetype Slash = Native.lastIndexOf('/', Native.endsWith('/') ? -2 : -1);
    if (Slash <= 0) return Err;
    if ((Err = MakeFolder(Native.left(Slash))) != 0) return Err;
    if (::mkdir(Native.constData(), 0777) == 0 || errno == EEXIST) return 0;
    return errno;
}

void ForceFolder(const QString& Path) {
    if (Path.isEmpty()) return;
    if (const int Err = MakeFolder(QFile::encodeName(Path)))
        ThrowFileError(QStringLiteral("cannot create folder"), Path, Err);
}
