#pragma once

#include "core/archive/BSATypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>

class IProgress;
class TByteSource;

// A reader of one of the later archive formats, behind the archive (TBSA)
// that the browser, the command line and the data set use: it reads the
// tables into the archive's entries and hands out an entry's bytes
// unpacked. The version-256 family is read by the archive itself.
//
// An entry read by a format keeps: FileSize, its unpacked size; StoredSize
// and FilePosInBlob, the bytes the file holds for it; FileNamePos, its
// record number in the format's own tables; Hash1 and Hash2, the format's
// name hash where it has one (low and high 32 bits). Entries are read on
// several threads at once: everything here is const after ReadTables. An
// entry whose Packing is Stored is a plain copy of its range; the others go
// through Unpack.
class IArchiveFormat {
public:
    virtual ~IArchiveFormat() = default;
    // The format as a user names it: "BSA 105", "BA2 DX10 (version 1)".
    virtual QString Name() const = 0;
    // The format's own facts, one "label: value" line each: version, flags,
    // counts, whether entries are compressed.
    virtual QStringList Facts() const = 0;
    // Reads every entry's record and name; the entries' names are views of
    // Names. Raises TFileError naming the file and the reason.
    virtual void ReadTables(const TByteSource& Source, IProgress* Progress, TFileDataArray& Entries,
                            QString& Names) = 0;
    // The entry's bytes, unpacked; raises TFileError naming the archive,
    // the entry and the reason.
    virtual QByteArray Unpack(const TByteSource& Source, const TFileData& Entry) const = 0;
    // Whether the file keeps the entry compressed (a texture handed out
    // with a header of its own may be stored as it is).
    virtual bool Compressed(const TFileData& Entry) const {
        return Entry.Packing != TFileData::TPacking::Stored;
    }
    // Every name hash the tables hold that the name it stands for does not
    // hash to, and every record out of the hash order lookups rely on, a
    // line each naming the folder or entry (its index among Entries, the
    // entries ReadTables read); none where the format keeps no hashes of
    // its own.
    virtual QStringList HashFaults(std::span<const TFileData> Entries) const {
        Q_UNUSED(Entries);
        return {};
    }
};

// The reader for the format whose file begins with Head (its first bytes,
// as many as the file has up to 8); null for anything else, the
// version-256 family included. A file is told by its first bytes, never by
// its extension.
std::unique_ptr<IArchiveFormat> ArchiveFormatOf(QByteArrayView Head);

// An entry unpacks to at most its declared size and at most this: a
// declared size is never taken for an allocation beyond it.
constexpr qint64 MaxUnpackedEntry = qint64(1) << 30;
// Nor to more than this many times what the file stores for it.
constexpr qint64 MaxUnpackRatio = 1000;
