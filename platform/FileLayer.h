#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

// A failure of the file layer. The text names the file and the reason.
class TFileError : public std::runtime_error {
public:
    explicit TFileError(const QString& Message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// "<what> "<file>": <system reason>"
[[noreturn]] void ThrowFileError(const QString& What, const QString& FileName, int Errno);
[[noreturn]] void ThrowFileError(const QString& What, const QString& FileName,
                                 const QString& Reason);

// Bytes read at absolute positions: an archive file on disk or a buffer.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual QString Name() const = 0;
    virtual qint64 Size() const = 0;
    // Reads exactly Count bytes at Position; anything less is a read error.
    virtual void ReadExact(qint64 Position, char* Buffer, qint64 Count) const = 0;
};

// An existing file opened for reading and locked against every other open
// that locks (a second reader of this program included) while it lives.
class TLockedFile final : public TByteSource {
public:
    explicit TLockedFile(const QString& FileName);
    ~TLockedFile() override;
    TLockedFile(const TLockedFile&) = delete;
    TLockedFile& operator=(const TLockedFile&) = delete;

    QString Name() const override { return FFileName; }
    qint64 Size() const override { return FSize; }
    void ReadExact(qint64 Position, char* Buffer, qint64 Count) const override;

private:
    QString FFileName;
    int FHandle = -1;
    qint64 FSize = 0;
};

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

// Creates a folder with every missing parent; raises the file layer's error.
void ForceFolder(const QString& Path);
