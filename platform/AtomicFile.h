#pragma once

#include <QByteArray>
#include <QString>

class TFolderHandles;

// Creates or replaces a file so that readers only ever see the old file or
// the complete new one: the bytes go to an unnamed (or else a hidden
// temporary) file in the target's folder, which Commit() puts in place.
// Destroying an uncommitted file removes it and leaves any existing target
// untouched.
class TAtomicFile {
public:
    explicit TAtomicFile(const QString& FileName);
    // A file in a staging folder whose whole tree is put in place later,
    // reached through Folders: it is created under its own name, which must
    // be new, and removed again unless it is completed.
    TAtomicFile(const QString& FileName, TFolderHandles& Folders);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    void Write(const char* Data, qint64 Count);
    void Write(const QByteArray& Data) { Write(Data.constData(), Data.size()); }
    // Writes at Position without moving the position of Write; bytes
    // skipped over read as zeros. Threads may write different ranges at
    // once; a failure raises and leaves the file to its owner to discard.
    void WriteAt(qint64 Position, const char* Data, qint64 Count) const;
    void Commit();
    void Discard();

private:
    void Create();

    QString FFileName;
    int FFolder = -1;         // the target's folder
    bool FOwnsFolder = false; // opened by this object, closed with it
    bool FInStaging = false;  // created under its name in a staging folder
    QByteArray FBase;         // the target's name within its folder
    QByteArray FTempName;     // empty while the file has no name
    int FHandle = -1;
};

// Writes a whole file through TAtomicFile.
void WriteWholeFile(const QString& FileName, const QByteArray& Data);
