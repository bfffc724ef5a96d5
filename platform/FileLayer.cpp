/*
 * Provides the error type and the file access the rest of the program builds on. ThrowFileError
 * raises a TFileError carrying action, file and reason, turning an errno into the system's text.
 * OpenRegularFile is the common way in: TLockedFile opens through it and then locks, and
 * ReadWholeFile opens through it and reads to the end. ReadExact checks bounds against the size
 * known up front, so a read past the end is reported as short. MakeFolder creates missing parents
 * recursively for ForceFolder.
 */
#include "platform/FileLayer.h"

#include "platform/PrintableText.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// what() holds the printable form of the message; Message() rebuilds it unchanged from the kept
// parts.
TFileError::TFileError(const QString& Action, const QString& FileName, const QString& Reason)
    : std::runtime_error(
          PrintableText(QStringLiteral("%1 \"%2\": %3").arg(Action, FileName, Reason))
              .toStdString()),
      FAction(Action), FFileName(FileName), FReason(Reason) {}

QString TFileError::Message() const {
    return QStringLiteral("%1 \"%2\": %3").arg(FAction, FFileName, FReason);
}

QString ErrnoText(int Errno) {
    return QString::fromLocal8Bit(std::strerror(Errno));
}

void ThrowFileError(const QString& Action, const QString& FileName, const QString& Reason) {
    throw TFileError(Action, FileName, Reason);
}

void ThrowFileError(const QString& Action, const QString& FileName, int Errno) {
    ThrowFileError(Action, FileName, ErrnoText(Errno));
}

int OpenRegularFile(int Folder, const char* Name, int Flags, QString& Reason, qint64* Size) {
    // O_NONBLOCK keeps the open from waiting on a pipe with no writer; the later stat check
    // refuses such files anyway.
    const int Handle = ::openat(Folder, Name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | Flags);
    if (Handle < 0) {
        const int Err = errno;
        Reason = ErrnoText(Err);
        // ErrnoText may change errno, so it is restored for callers that test errno after -1.
        errno = Err;
        return -1;
    }
    struct stat St {};
    if (::fstat(Handle, &St) != 0)
        Reason = ErrnoText(errno);
    else if (!S_ISREG(St.st_mode))
        Reason = QStringLiteral("not a regular file");
    else {
        if (Size) *Size = St.st_size;
        return Handle;
    }
    ::close(Handle);
    return -1;
}

namespace {

// Takes the lock that keeps other readers of this program out. Network
// file systems may refuse an exclusive lock on a descriptor open for
// reading (EBADF) or have no locks at all (ENOLCK); then a shared lock is
// taken where there is one, and none where there is not.
int (*LockCall)(int, int) = ::flock;

int Lock(int Handle) {
    // Non-blocking, so a lock held by another process fails at once with EWOULDBLOCK. If the
    // exclusive lock gives ENOLCK and the shared lock also gives ENOLCK, the result is 0 and no
    // lock is held.
    if (LockCall(Handle, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EBADF && errno != ENOLCK) return errno;
    if (LockCall(Handle, LOCK_SH | LOCK_NB) == 0) return 0;
    if (errno != EBADF && errno != ENOLCK) return errno;
    return 0;
}

} // namespace

void SetLockCall(int (*Call)(int, int)) {
    // Null restores flock.
    LockCall = Call ? Call : ::flock;
}

TLockedFile::TLockedFile(const QString& FileName) : FFileName(FileName) {
    QString Reason;
    FHandle = OpenRegularFile(AT_FDCWD, QFile::encodeName(FileName).constData(), 0, Reason, &FSize);
    if (FHandle < 0) ThrowFileError(QStringLiteral("cannot open"), FileName, Reason);
    if (const int Err = Lock(FHandle)) {
        ::close(FHandle);
        FHandle = -1;
        // Only the non-blocking lock gives EWOULDBLOCK, which means another holder.
        if (Err == EWOULDBLOCK)
            ThrowFileError(QStringLiteral("cannot open"), FileName,
                           QStringLiteral("the file is in use by another process"));
        ThrowFileError(QStringLiteral("cannot lock"), FileName, Err);
    }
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
    // Written so that nothing adds and overflows: with FSize 100, Position 90 and Count 20, 20 >
    // 100 - 90 reports a short read.
    if (Count < 0 || Position < 0 || Position > FSize || Count > FSize - Position)
        ThrowShortRead(FFileName, Position, Count);
    qint64 Done = 0;
    while (Done < Count) {
        const ssize_t Got = ::pread(FHandle, Buffer + Done, size_t(Count - Done), Position + Done);
        if (Got < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(QStringLiteral("read error in"), FFileName, errno);
        }
        // Zero bytes before Count means the file shrank since it was opened.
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

bool IsReadOnly(int Folder, const char* Name, unsigned Mode) {
    // The mode is tested first, because faccessat grants write access to the superuser even
    // without a write bit; AT_EACCESS tests with the effective ids.
    return (Mode & 0222) == 0 || ::faccessat(Folder, Name, W_OK, AT_EACCESS) != 0;
}

qint64 FileSizeByName(const QByteArray& Path) {
    struct stat St {};
    return ::stat(Path.constData(), &St) == 0 ? qint64(St.st_size) : -1;
}

QByteArray ReadWholeFile(const QString& FileName) {
    return ReadWholeFile(QFile::encodeName(FileName), FileName);
}

QByteArray ReadWholeFile(const QByteArray& Path, const QString& FileName) {
    QString Reason;
    const int Handle = OpenRegularFile(AT_FDCWD, Path.constData(), 0, Reason);
    if (Handle < 0) ThrowFileError(QStringLiteral("cannot open"), FileName, Reason);
    struct TCloser {
        int H;
        ~TCloser() { ::close(H); }
    } Closer{Handle};
    QByteArray Bytes;
    for (;;) {
        const qsizetype Start = Bytes.size();
        // Reads to the end instead of trusting a size, growing by the larger of 64 KiB and the
        // current size: 64K, 128K, 256K and so on.
        Bytes.resize(Start + qMax<qsizetype>(1 << 16, Start));
        const ssize_t Got = ::read(Handle, Bytes.data() + Start, size_t(Bytes.size() - Start));
        if (Got < 0 && errno == EINTR) {
            Bytes.resize(Start);
            continue;
        }
        if (Got < 0) ThrowFileError(QStringLiteral("read error in"), FileName, errno);
        // Trims to the bytes actually read; a read of 0 leaves it unchanged and ends the loop.
        Bytes.resize(Start + Got);
        if (Got == 0) return Bytes;
    }
}

static int MakeFolder(const QByteArray& Native) {
    // The folder itself is tried first; parents are made only after ENOENT.
    if (::mkdir(Native.constData(), 0777) == 0) return 0;
    int Err = errno;
    if (Err == EEXIST) {
        struct stat St {};
        // An existing entry counts only if it is a folder; stat follows a link to one.
        return ::stat(Native.constData(), &St) == 0 && S_ISDIR(St.st_mode) ? 0 : ENOTDIR;
    }
    if (Err != ENOENT) return Err;
    // A trailing slash is skipped: "a/b/" searches from before its last character and finds the
    // parent "a".
    const qsizetype Slash = Native.lastIndexOf('/', Native.endsWith('/') ? -2 : -1);
    // No slash, or only the leading one ("x", "/x"), leaves no parent to create, so the original
    // error stands.
    if (Slash <= 0) return Err;
    if ((Err = MakeFolder(Native.left(Slash))) != 0) return Err;
    // EEXIST is accepted, since another process may create the folder between the two calls.
    if (::mkdir(Native.constData(), 0777) == 0 || errno == EEXIST) return 0;
    return errno;
}

void ForceFolder(const QString& Path) {
    if (Path.isEmpty()) return;
    if (const int Err = MakeFolder(QFile::encodeName(Path)))
        ThrowFileError(QStringLiteral("cannot create folder"), Path, Err);
}
