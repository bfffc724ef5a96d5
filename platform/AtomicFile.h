#pragma once

#include <QByteArray>
#include <QString>

// Creates or replaces a file so that readers only ever see the old file or
// the complete new one: the bytes go to a temporary file beside the target,
// which is renamed into place by Commit(). Destroying an uncommitted file
// removes the temporary file and leaves any existing target untouched.
class TAtomicFile {
public:
    explicit TAtomicFile(const QString& FileName);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    void Write(const char* Data, qint64 Count);
    void Write(const QByteArray& Data) { Write(Data.constData(), Data.size()); }
    // Bytes written so far.
    qint64 Size() const { return FSize; }
    void Commit();
    void Discard();
    QString FileName() const { return FFileName; }

private:
    QString FFileName;
    QByteArray FTempName;
    int FHandle = -1;
    qint64 FSize = 0;
};

// Writes a whole file through TAtomicFile.
void WriteWholeFile(const QString& FileName, const QByteArray& Data);
