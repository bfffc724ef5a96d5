#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

// What was being done when a file operation failed. Each kind has one
// English text (FileActionText) that the command line prints and one
// wording in the window; Other is an action known by its text alone.
enum class TFileAction : quint8 {
    Other,
    Open,          // "cannot open"
    OpenArchive,   // "not a valid archive:"
    Read,          // "cannot read"
    ReadError,     // "read error in": a read of an open file failed
    ReadFolder,    // "cannot read folder"
    ReadSource,    // "cannot read source file": a file being packed
    Lock,          // "cannot lock"
    Create,        // "cannot create"
    CreateFolder,  // "cannot create folder"
    Replace,       // "cannot replace"
    Write,         // "cannot write": a whole file refused before writing
    WriteError,    // "write error in": a write into an open file failed
    MoveIntoPlace, // "cannot move into place"
    Extract,       // "cannot extract"
    ExtractTo,     // "cannot extract ENTRY to", naming the target folder
    ExtractAll,    // "could not extract N of the M entries of"
    Save,          // "cannot save"
    SaveFolder,    // "cannot save": the folder the file goes in cannot be made
    Pack,          // "cannot pack"
    Refresh,       // "cannot refresh"; the last kind
};

// Why a file operation failed. The first group stands for the system's
// errno values (FailureOfErrno); the rest are this program's own refusals.
// Other is a reason known by its English text alone.
enum class TFailure : quint8 {
    Other,
    NotFound,           // ENOENT
    PermissionDenied,   // EACCES, EPERM
    NoSpace,            // ENOSPC, EDQUOT
    ReadOnlyFileSystem, // EROFS
    IsFolder,           // EISDIR, or a folder where a file goes
    NotFolder,          // ENOTDIR, or something else where a folder goes
    Exists,             // EEXIST, ENOTEMPTY
    NameTooLong,        // ENAMETOOLONG
    TooManyOpenFiles,   // EMFILE, ENFILE
    InputOutput,        // EIO
    InUse,              // another process holds the file (its lock, a lease)
    NotRegularFile,     // a pipe, a device or a socket where a file was expected
    ReadOnlyFile,       // a file without write permission where one is written
    LeavesFolder,       // a name that would land outside its target folder
    NotArchive,         // the header does not describe a version-256 archive
    DamagedHeader,      // counts, offsets or sections the file cannot hold
    DataPastEnd,        // bytes asked for lie past the end of the file
    CodePage,           // a name that Windows-1251 cannot hold
    TooLarge,           // an archive too large for the format's 32-bit fields
    Changed,            // a file changed while it was read
    NoTargetFolder,     // an extraction given no folder to write to
    NoFolderInPath,     // a path to write to without a folder part
    NoFileInPath,       // a path to write to that ends in a separator
    ArchiveClosed,      // the archive a drag came from was closed meanwhile
    ControlCharacter,   // a control character in the program's path, which an entry cannot hold
    BadPicture,         // the image decoder refused the picture
    TargetInSet,        // an extraction into what the data set reads
    DamagedEntry,       // an archive entry whose packed data does not unpack; the last kind
};

// The kind of an errno value; Other for those without a kind of their own.
TFailure FailureOfErrno(int Errno);
// The English text of an action kind, as every message has always said it;
// empty for Other.
QString FileActionText(TFileAction Action);

// A reason as the file layer gives it: its kind and the English text.
struct TReason {
    TFailure Failure = TFailure::Other;
    QString Text;
};
// The kind and the system's text of an errno value.
TReason ErrnoReason(int Errno);

// A failure of the file layer: what was being done, the file it was done
// to and the reason, each kept whole, the action and the reason each with
// its kind, so that the window can word them in its own language. what()
// is the English message with control characters shown as "?", so that it
// can be printed as it is.
class TFileError : public std::runtime_error {
public:
    // Action and reason known by their texts: the action's kind is the one
    // whose text Action is (Other when none), the reason's is Other.
    TFileError(const QString& Action, const QString& FileName, const QString& Reason);
    TFileError(TFileAction Action, const QString& FileName, const TReason& Reason);
    // An action whose text says more than its kind does (an entry's name).
    TFileError(TFileAction Action, const QString& ActionText, const QString& FileName,
               const TReason& Reason);

    const QString& Action() const { return FAction; }
    TFileAction ActionKind() const { return FActionKind; }
    const QString& FileName() const { return FFileName; }
    const QString& Reason() const { return FReason; }
    TFailure Failure() const { return FFailure; }
    // The names a failure is about, when it is about several (names the
    // archive cannot hold): for a front end to list in its own words.
    const QStringList& Names() const { return FNames; }
    void SetNames(const QStringList& Names) { FNames = Names; }
    // "<action> "<file>": <reason>", nothing shortened.
    QString Message() const;

private:
    QString FAction;
    QString FFileName;
    QString FReason;
    TFileAction FActionKind = TFileAction::Other;
    TFailure FFailure = TFailure::Other;
    QStringList FNames;
};

[[noreturn]] void ThrowFileError(const QString& Action, const QString& FileName, int Errno);
[[noreturn]] void ThrowFileError(const QString& Action, const QString& FileName,
                                 const QString& Reason);
[[noreturn]] void ThrowFileError(TFileAction Action, const QString& FileName, int Errno);
[[noreturn]] void ThrowFileError(TFileAction Action, const QString& FileName,
                                 const TReason& Reason);
[[noreturn]] void ThrowFileError(TFileAction Action, const QString& FileName, TFailure Failure,
                                 const QString& Reason);
[[noreturn]] void ThrowFileError(TFileAction Action, const QString& ActionText,
                                 const QString& FileName, const TReason& Reason);
// The system's text for an errno value.
QString ErrnoText(int Errno);

// Bytes read at absolute positions: an archive file on disk or a buffer.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual QString Name() const = 0;
    virtual qint64 Size() const = 0;
    // Reads exactly Count bytes at Position; anything less is a read error.
    virtual void ReadExact(qint64 Position, char* Buffer, qint64 Count) const = 0;
    // The open file's descriptor, for copies the kernel makes; -1 for bytes
    // that are not in a file.
    virtual int Handle() const { return -1; }
};

// An existing regular file opened for reading under a shared lock while it
// lives: any number of readers, of this program or others, read it at once,
// and a file that another process holds under an exclusive lock is refused
// as in use. Anything that is not a regular file (a pipe, a device, a
// folder) is refused without waiting on it. Where the file system cannot
// lock (some network shares), the file is read without a lock.
class TLockedFile final : public TByteSource {
public:
    explicit TLockedFile(const QString& FileName);
    ~TLockedFile() override;
    TLockedFile(const TLockedFile&) = delete;
    TLockedFile& operator=(const TLockedFile&) = delete;

    QString Name() const override { return FFileName; }
    qint64 Size() const override { return FSize; }
    void ReadExact(qint64 Position, char* Buffer, qint64 Count) const override;
    int Handle() const override { return FHandle; }

private:
    QString FFileName;
    int FHandle = -1;
    qint64 FSize = 0;
};

// Tests only: the call that locks an open file (flock by default), so that
// file systems that cannot lock can be stood in for.
void SetLockCall(int (*Call)(int Handle, int Operation));

// Bytes in memory under a display name (fuzzing, tests, archives in memory).
class TMemorySource final : public TByteSource {
public:
    TMemorySource(QByteArray Bytes, QString Name);
    QString Name() const override { return FName; }
    qint64 Size() const override { return FBytes.size(); }
    void ReadExact(qint64 Position, char* Buffer, qint64 Count) const override;

private:
    QByteArray FBytes;
    QString FName;
};

// Opens a regular file for reading without waiting on it (a pipe or a
// device is never opened for long): Flags are added to O_RDONLY | O_NONBLOCK
// | O_CLOEXEC (O_NOFOLLOW, say), and Name is relative to the folder
// descriptor Folder (AT_FDCWD for a path). Returns the descriptor, with the
// file's size in Size when asked, or -1 with the reason in Reason: the
// system's, or "not a regular file"; errno is kept for the system's.
int OpenRegularFile(int Folder, const char* Name, int Flags, TReason& Reason,
                    qint64* Size = nullptr);

// Whether the existing file Name (relative to the folder descriptor Folder,
// or AT_FDCWD), whose mode is Mode, counts as read-only: no write permission
// for this user, or no write bit at all, which holds even for the
// superuser, as the read-only attribute does on the systems these files
// come from.
bool IsReadOnly(int Folder, const char* Name, unsigned Mode);

// A file's size from the file system, without opening it, following a
// link; -1 when it cannot be asked.
qint64 FileSizeByName(const QByteArray& Path);

// The whole content of a regular file; raises TFileError naming it.
QByteArray ReadWholeFile(const QString& FileName);
// The same for a path as the file system spells it, named FileName in
// errors. With MostBytes, a file longer than that is refused (TooLarge)
// before more of it is read.
QByteArray ReadWholeFile(const QByteArray& Path, const QString& FileName, qint64 MostBytes = -1);

// Creates a folder with every missing parent; raises the file layer's error.
void ForceFolder(const QString& Path);
