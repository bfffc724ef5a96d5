#pragma once

#include "core/platform/EntryTarget.h"

#include <QByteArray>
#include <QString>

class TFolderHandles;

// Creates or replaces one extracted file so that readers only ever see the
// old file or the complete new one: the bytes go to an unnamed (or else a
// hidden temporary) file in the target's folder, which Commit() puts in
// place. Extracted files are not synced, as tar does not sync them.
// A link that stands where the file goes is replaced, never written
// through; a folder there, or a read-only file, is refused naming the
// target. A replaced file keeps its permissions. Destroying an uncommitted
// file removes it and leaves an existing target untouched.
class TAtomicFile {
public:
    explicit TAtomicFile(TEntryTarget Target);
    // At a path the caller made; links on the way to its folder are followed.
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
    // Appends Count bytes of the open file From, starting at Position, copied
    // by the kernel without passing through this process. False, with
    // nothing written, where the kernel cannot copy between these files;
    // Copied tells how many bytes came when the source ended early.
    bool CopyFrom(int From, qint64 Position, qint64 Count, qint64& Copied);
    // Appends the whole open file From, Size bytes long, named Source in
    // errors: copied by the kernel where it can, else in bounded pieces, so
    // that no file is ever held whole in memory. A file that ends early has
    // changed while it was read, and is refused.
    void CopyWhole(int From, qint64 Size, const QString& Source);
    void Commit();

private:
    void Discard();
    void CheckTarget();
    void Create();

    QString FFileName;
    TEntryTarget FTarget;    // the folder is owned unless the file is staged
    int FStagingFolder = -1; // lent by the folder handles
    bool FInStaging = false; // created under its name in a staging folder
    int FKeepMode = -1;      // permissions of the file it replaces
    QByteArray FTempName;    // empty while the file has no name
    int FHandle = -1;
};

// Tests only: whether unnamed temporary files may be used where the file
// system offers them (they are by default).
void SetUnnamedTemporaryFiles(bool Allowed);
