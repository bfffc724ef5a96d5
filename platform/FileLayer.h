#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

// A failure of the file layer: what was being done, the file it was done
// to and the reason, each kept whole. what() is the message with control
// characters shown as "?", so that it can be printed as it is.
class TFileError : public std::runtime_error {
public:
    TFileError(const QString& Action, const QString& FileName, const QString& Reason);

    const QString& Action() const { return FAction; }
    const QString& FileName() const { return FFileName; }
    const QString& Reason() const { return FReason; }
    // "<action> "<file>": <reason>", nothing shortened.
    QString Message() const;

private:
    QString FAction;
    QString FFileName;
    QString FReason;
};

[[noreturn]] void ThrowFileError(const QString& Action, const QString& FileName, int Errno);
[[noreturn]] void ThrowFileError(const QString& Action, const QString& FileName,
                                 const QString& Reason);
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

// An existing regular file opened for reading and locked against every
// other open that locks (a second reader of this program included) while it
// lives. Anything that is not a regular file (a pipe, a device, a folder) is
// refused without waiting on it. Where the file system cannot lock a file
// open for reading (some network shares), a shared lock or none is taken.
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
// system's, or "not a regular file".
int OpenRegularFile(int Folder, const char* Name, int Flags, QString& Reason,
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
// The same for a path as the file system spells it, named FileName in errors.
QByteArray ReadWholeFile(const QByteArray& Path, const QString& FileName);

// Creates a folder with every missing parent; raises the file layer's error.
void ForceFolder(const QString& Path);
