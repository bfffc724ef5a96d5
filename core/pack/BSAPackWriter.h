#pragma once

#include "core/archive/BSATypes.h"
#include "core/platform/FolderWalk.h"
#include "core/platform/Progress.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Writes one new archive: told the entry count, given every entry, sorted by
// the hash key, then written in one pass. One writer per archive.
class TBSAPackWriter {
public:
    explicit TBSAPackWriter(qint32 FilesCount);

    // Fills the next entry: the name lower-cased and hashed. The source's
    // size is taken when its data is written. Returns the entry's index.
    // A source given by a path (UTF-8) may be a link, which is followed; a
    // source that a walk found is opened by its own bytes, and a link is
    // followed only where the walk found one.
    int AddFile(const QString& BSAFile, const QString& ExplorerFile);
    int AddFile(const QString& BSAFile, const TDiskFile& Source);
    // Sorts the entries by their hash key.
    void FinalizeHeader();
    // Writes the archive through a temporary file that replaces
    // ExplorerBSAFile only once complete and synced. Each source is
    // measured when it is opened for the copy and must be a regular file.
    // Raises TFileError naming the file and the reason: names that the code
    // page cannot hold (all listed, before anything is written), a source
    // that is missing, unreadable, not a regular file or changes while it
    // is read, an archive beyond the format's 32-bit fields. On failure no
    // archive is left and an existing file of that name is untouched.
    bool WriteBSAFile(const QString& ExplorerBSAFile);

    static bool CalcHash(const QString& FileName, quint32& Hash1, quint32& Hash2) {
        return ::CalcHash(FileName, Hash1, Hash2);
    }
    static void QSort(TTFileDataExArray& ar, qint32 low, qint32 high);

    IProgress* FProgress = nullptr;
    const TTFileDataExArray& Entries() const { return A; }

private:
    // The header, the size/offset and name-offset tables, the names and the
    // hash table, in that order, from the entries' current sizes; fills in
    // the entries' positions and the section positions.
    QByteArray BuildTables(const std::vector<QByteArray>& EncodedNames, qint64 NamesBytes);

    TTFileDataExArray A;
    qint32 LastIndex = -1;
    TBSAHeader Header;
    TBSASectionPos SectionPos;
};
