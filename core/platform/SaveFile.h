#pragma once

#include "core/platform/FileLayer.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// Creates or replaces a file the way QSaveFile does, for files whose loss
// would hurt (the settings file, new archives): the bytes go to a temporary
// file beside the target, which Commit() syncs to the disk and renames into
// place. A target that is read-only, or a folder, is refused before
// anything is written; a replaced file keeps its permissions; a final link
// is written through, so that the file it names is replaced. Destroying an
// uncommitted file discards it and leaves an existing target untouched.
class TSaveFile {
public:
    explicit TSaveFile(const QString& FileName);
    TSaveFile(const TSaveFile&) = delete;
    TSaveFile& operator=(const TSaveFile&) = delete;

    void Write(const char* Data, qint64 Count);
    void Write(const QByteArray& Data) { Write(Data.constData(), Data.size()); }
    // Moves the position of Write; bytes skipped over read as zeros.
    void Seek(qint64 Position);
    void Commit();

private:
    [[noreturn]] void Fail(TFileAction Action);

    QString FFileName;
    QSaveFile FFile;
    qint64 FUnsent = 0; // bytes written since writeback was last started
};

// Writes a whole file through TSaveFile.
void WriteWholeFile(const QString& FileName, const QByteArray& Data);
