/*
 * Builds and raises TFileError from an action kind with its text, a file name, and a reason made
 * of a TFailure class and text, mostly taken from errno. It also provides the byte sources reads
 * go through: TLockedFile opens a regular file without blocking, takes a shared flock and reads
 * exact ranges with pread, and TMemorySource does the same over bytes held in memory. Whole-file
 * reading with an optional size cap and recursive folder creation complete it. A range past the
 * end is raised as DataPastEnd with the count and position in the text.
 */
#include "core/platform/FileLayer.h"

#include "core/platform/PrintableText.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kind of an action known only by its text: callers that still name
// an action by its text are worded as those that name its kind.
TFileAction ActionOfText(const QString& Text) {
    // Tries each kind numbered 1 through Refresh against the text; a text that matches none, such
    // as a free-form one, stays Other.
    for (int Kind = 1; Kind <= int(TFileAction::Refresh); ++Kind)
        if (Text == FileActionText(TFileAction(Kind))) return TFileAction(Kind);
    return TFileAction::Other;
}

QString MessageText(const QString& Action, const QString& FileName, const QString& Reason) {
    // For ("cannot open", "a.bsa", "No such file or directory") this gives: cannot open "a.bsa":
    // No such file or directory.
    return QStringLiteral("%1 \"%2\": %3").arg(Action, FileName, Reason);
}

} // namespace

QString FileActionText(TFileAction Action) {
    switch (Action) {
    case TFileAction::Other:
        return {};
    case TFileAction::Open:
        return QStringLiteral("cannot open");
    case TFileAction::OpenArchive:
        return QStringLiteral("not a valid archive:");
    case TFileAction::Read:
        return QStringLiteral("cannot read");
    case TFileAction::ReadError:
        return QStringLiteral("read error in");
    case TFileAction::ReadFolder:
        return QStringLiteral("cannot read folder");
    case TFileAction::ReadSource:
        return QStringLiteral("cannot read source file");
    case TFileAction::Lock:
        return QStringLiteral("cannot lock");
    case TFileAction::Create:
        return QStringLiteral("cannot create");
    case TFileAction::CreateFolder:
        return QStringLiteral("cannot create folder");
    case TFileAction::Replace:
        return QStringLiteral("cannot replace");
    case TFileAction::Write:
        return QStringLiteral("cannot write");
    case TFileAction::WriteError:
        return QStringLiteral("write error in");
    case TFileAction::MoveIntoPlace:
        return QStringLiteral("cannot move into place");
    case TFileAction::Extract:
        return QStringLiteral("cannot extract");
    case TFileAction::ExtractTo:
        return QStringLiteral("cannot extract to");
    case TFileAction::ExtractAll:
        return QStringLiteral("could not extract every entry of");
    case TFileAction::Save:
    // Both kinds share one text, so ActionOfText maps "cannot save" back to the lower-numbered of
    // the two.
    case TFileAction::SaveFolder:
        return QStringLiteral("cannot save");
    case TFileAction::Pack:
        return QStringLiteral("cannot pack");
    case TFileAction::Refresh:
        return QStringLiteral("cannot refresh");
    }
    return {};
}

TFailure FailureOfErrno(int Errno) {
    switch (Errno) {
    case ENOENT:
        return TFailure::NotFound;
    case EACCES:
    case EPERM:
        return TFailure::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
        return TFailure::NoSpace;
    case EROFS:
        return TFailure::ReadOnlyFileSystem;
    case EISDIR:
        return TFailure::IsFolder;
    case ENOTDIR:
        return TFailure::NotFolder;
    case EEXIST:
    case ENOTEMPTY:
        return TFailure::Exists;
    case ENAMETOOLONG:
        return TFailure::NameTooLong;
    case EMFILE:
    case ENFILE:
        return TFailure::TooManyOpenFiles;
    case EIO:
        return TFailure::InputOutput;
    // A lock held elsewhere, or a lease that an open without waiting meets.
    case EWOULDBLOCK:
    // EWOULDBLOCK is also what the non-blocking flock in Lock meets when another holds the file
    // exclusively.
    case ETXTBSY:
        return TFailure::InUse;
    default:
        return TFailure::Other;
    }
}

TReason ErrnoReason(int Errno) {
    return TReason{FailureOfErrno(Errno), ErrnoText(Errno)};
}

TFileError::TFileError(const QString& Action, const QString& FileName, const QString& Reason)
    : TFileError(ActionOfText(Action), Action, FileName, TReason{TFailure::Other, Reason}) {}

TFileError::TFileError(TFileAction Action, const QString& FileName, const TReason& Reason)
    : TFileError(Action, FileActionText(Action), FileName, Reason) {}

// what() holds the PrintableText form of the message, while Message() rebuilds it from the
// unfiltered parts.
TFileError::TFileError(TFileAction Action, const QString& ActionText, const QString& FileName,
                       const TReason& Reason)
    : std::runtime_error(
          PrintableText(MessageText(ActionText, FileName, Reason.Text)).toStdString()),
      FAction(ActionText), FFileName(FileName), FReason(Reason.Text), FActionKind(Action),
      FFailure(Reason.Failure) {}

QString TFileError::Message() const {
    return MessageText(FAction, FFileName, FReason);
}

QString ErrnoText(int Errno) {
    return QString::fromLocal8Bit(std::strerror(Errno));
}

void ThrowFileError(const QString& Action, const QString& FileName, const QString& Reason) {
    throw TFileError(Action, FileName, Reason);
}

void ThrowFileError(const QString& Action, const QString& FileName, int Errno) {
    throw TFileError(ActionOfText(Action), Action, FileName, ErrnoReason(Errno));
}

void ThrowFileError(TFileAction Action, const QString& FileName, int Errno) {
    throw TFileError(Action, FileName, ErrnoReason(Errno));
}

void ThrowFileError(TFileAction Action, const QString& FileName, const TReason& Reason) {
    throw TFileError(Action, FileName, Reason);
}

void ThrowFileError(TFileAction Action, const QString& FileName, TFailure Failure,
                    const QString& Reason) {
    throw TFileError(Action, FileName, TReason{Failure, Reason});
}

void ThrowFileError(TFileAction Action, const QString& ActionText, const QString& FileName,
                    const TReason& Reason) {
    throw TFileError(Action, ActionText, FileName, Reason);
}

// O_NONBLOCK keeps the open from waiting on a FIFO or a lease. A failed open restores errno after
// ErrnoReason so the caller can still read it; a file that opens but is not regular is closed and
// reported as IsFolder or NotRegularFile. On success the caller owns the handle.
int OpenRegularFile(int Folder, const char* Name, int Flags, TReason& Reason, qint64* Size) {
    const int Handle = ::openat(Folder, Name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | Flags);
    if (Handle < 0) {
        const int Err = errno;
        Reason = ErrnoReason(Err);
        errno = Err;
        return -1;
    }
    struct stat St {};
    if (::fstat(Handle, &St) != 0)
        Reason = ErrnoReason(errno);
    else if (!S_ISREG(St.st_mode))
        Reason = TReason{S_ISDIR(St.st_mode) ? TFailure::IsFolder : TFailure::NotRegularFile,
                         QStringLiteral("not a regular file")};
    else {
        if (Size) *Size = St.st_size;
        return Handle;
    }
    ::close(Handle);
    return -1;
}

namespace {

// Takes the shared lock that every reader takes: readers share a file, and
// a writer that holds it exclusively keeps them out. File systems without
// locks (ENOLCK, EOPNOTSUPP, EINVAL), and network file systems whose
// emulated locks refuse the descriptor (EBADF), are read without one.
int (*LockCall)(int, int) = ::flock;

int Lock(int Handle) {
    // LOCK_NB makes a writer's exclusive lock fail at once with EWOULDBLOCK instead of waiting.
    // Returns 0 when locked or when the file system cannot lock, otherwise the errno.
    if (LockCall(Handle, LOCK_SH | LOCK_NB) == 0) return 0;
    const int Err = errno;
    if (Err == ENOLCK || Err == EOPNOTSUPP || Err == ENOTSUP || Err == EINVAL || Err == EBADF)
        return 0;
    return Err;
}

} // namespace

void SetLockCall(int (*Call)(int, int)) {
    // A null call restores flock.
    LockCall = Call ? Call : ::flock;
}

TLockedFile::TLockedFile(const QString& FileName) : FFileName(FileName) {
    TReason Reason;
    // FSize comes from the fstat that proved the file regular; ReadExact checks ranges against it,
    // not against the file's size at the time of reading.
    FHandle = OpenRegularFile(AT_FDCWD, QFile::encodeName(FileName).constData(), 0, Reason, &FSize);
    if (FHandle < 0) ThrowFileError(TFileAction::Open, FileName, Reason);
    // The handle is closed and cleared before throwing, as no destructor runs for a constructor
    // that throws.
    if (const int Err = Lock(FHandle)) {
        ::close(FHandle);
        FHandle = -1;
        if (Err == EWOULDBLOCK)
            ThrowFileError(TFileAction::Open, FileName, TFailure::InUse,
                           QStringLiteral("the file is in use by another process"));
        ThrowFileError(TFileAction::Lock, FileName, Err);
    }
}

TLockedFile::~TLockedFile() {
    if (FHandle >= 0) ::close(FHandle); // closing releases the lock
}

static void ThrowShortRead(const QString& Name, qint64 Position, qint64 Count) {
    ThrowFileError(TFileAction::ReadError, Name, TFailure::DataPastEnd,
                   QStringLiteral("%1 bytes at position %2 lie past the end of the file")
                       .arg(Count)
                       .arg(Position));
}

void TLockedFile::ReadExact(qint64 Position, char* Buffer, qint64 Count) const {
    // Count > FSize - Position avoids overflowing Position + Count: with FSize 100, Position 90
    // and Count 20, 20 > 10 fails.
    if (Count < 0 || Position < 0 || Position > FSize || Count > FSize - Position)
        ThrowShortRead(FFileName, Position, Count);
    qint64 Done = 0;
    while (Done < Count) {
        // pread may return fewer bytes than asked, so the loop continues from Done; EINTR is
        // retried, and 0 means the file shrank since it was opened.
        const ssize_t Got = ::pread(FHandle, Buffer + Done, size_t(Count - Done), Position + Done);
        if (Got < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(TFileAction::ReadError, FFileName, errno);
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

bool IsReadOnly(int Folder, const char* Name, unsigned Mode) {
    // Read-only when Mode has no write bit, or when the effective user cannot write the file
    // (AT_EACCESS).
    return (Mode & 0222) == 0 || ::faccessat(Folder, Name, W_OK, AT_EACCESS) != 0;
}

qint64 FileSizeByName(const QByteArray& Path) {
    struct stat St {};
    return ::stat(Path.constData(), &St) == 0 ? qint64(St.st_size) : -1;
}

QByteArray ReadWholeFile(const QString& FileName) {
    return ReadWholeFile(QFile::encodeName(FileName), FileName);
}

QByteArray ReadWholeFile(const QByteArray& Path, const QString& FileName, qint64 MostBytes) {
    TReason Reason;
    const int Handle = OpenRegularFile(AT_FDCWD, Path.constData(), 0, Reason);
    if (Handle < 0) ThrowFileError(TFileAction::Open, FileName, Reason);
    struct TCloser {
        int H;
        ~TCloser() { ::close(H); }
    } Closer{Handle};
    QByteArray Bytes;
    for (;;) {
        const qsizetype Start = Bytes.size();
        // The buffer grows by at least 64 KiB and otherwise doubles. With a cap, one byte more
        // than MostBytes is asked for: for MostBytes 10, a 10-byte file reads 10, then 0 and
        // returns; an 11-byte file reads 11 and is refused.
        qsizetype Next = Start + qMax<qsizetype>(1 << 16, Start);
        if (MostBytes >= 0) Next = qMin<qsizetype>(Next, MostBytes + 1); // one more tells
        Bytes.resize(Next);
        const ssize_t Got = ::read(Handle, Bytes.data() + Start, size_t(Bytes.size() - Start));
        if (Got < 0 && errno == EINTR) {
            // The unused growth is dropped before retrying, so the size again equals the bytes
            // read.
            Bytes.resize(Start);
            continue;
        }
        if (Got < 0) ThrowFileError(TFileAction::ReadError, FileName, errno);
        Bytes.resize(Start + Got);
        if (Got == 0) return Bytes;
        if (MostBytes >= 0 && Bytes.size() > MostBytes)
            ThrowFileError(TFileAction::Read, FileName, TFailure::TooLarge,
                           QStringLiteral("larger than %1 bytes").arg(MostBytes));
    }
}

// What stands at an existing path where a folder goes, when it is none:
// a link that leads nowhere is told from one that leads to a file.
static TReason NotAFolder(const QByteArray& Native) {
    struct stat St {};
    // Only a link whose target cannot be reached gets a text of its own; a path that stats as
    // something else, or is no link, gets the plain ENOTDIR reason.
    if (::stat(Native.constData(), &St) == 0 || ::lstat(Native.constData(), &St) != 0 ||
        !S_ISLNK(St.st_mode))
        return ErrnoReason(ENOTDIR);
    struct stat Target {};
    const int Err = ::stat(Native.constData(), &Target) == 0 ? 0 : errno;
    if (Err == ELOOP)
        return {TFailure::NotFolder,
                QStringLiteral("a link that leads back to itself (a loop of links)")};
    if (Err == ENOENT)
        return {TFailure::NotFolder, QStringLiteral("a link whose target is missing")};
    return ErrnoReason(Err);
}

static TReason MakeFolder(const QByteArray& Native) {
    if (::mkdir(Native.constData(), 0777) == 0) return {};
    const int Err = errno;
    if (Err == EEXIST) {
        struct stat St {};
        return ::stat(Native.constData(), &St) == 0 && S_ISDIR(St.st_mode) ? TReason{}
                                                                           : NotAFolder(Native);
    }
    if (Err != ENOENT) return ErrnoReason(Err);
    // The parent's slash, skipping a trailing one, so "a/b/" gives "a"; a Slash of 0 or less means
    // root or no parent, where ENOENT is final.
    const qsizetype Slash = Native.lastIndexOf('/', Native.endsWith('/') ? -2 : -1);
    if (Slash <= 0) return ErrnoReason(Err);
    // A reason with empty text means success: a folder created or already there.
    if (TReason Up = MakeFolder(Native.left(Slash)); !Up.Text.isEmpty()) return Up;
    // EEXIST here is taken as the folder having been made between the two attempts.
    if (::mkdir(Native.constData(), 0777) == 0 || errno == EEXIST) return {};
    return ErrnoReason(errno);
}

void ForceFolder(const QString& Path) {
    // An empty path does nothing rather than raising.
    if (Path.isEmpty()) return;
    if (const TReason Why = MakeFolder(QFile::encodeName(Path)); !Why.Text.isEmpty())
        ThrowFileError(TFileAction::CreateFolder, Path, Why);
}
