#pragma once

#include <QString>
#include <QStringView>
#include <QtEndian>
#include <QtGlobal>
#include <vector>

// Records of an archive of the version-256 family. Every number in the file
// is a 32-bit little-endian integer; N is FilesCount.
//
//   0               header (12 bytes)
//   12              size and data offset of every entry (8 x N)
//   12 + 8N         name offset of every entry (4 x N)
//   12 + 12N        names, each followed by a zero byte
//   12 + D          Hash1 and Hash2 of every entry (8 x N), D = DataSectionSize
//   12 + D + 8N     entry data

constexpr qint32 BSAVersion = 256;

// The file's 32-bit little-endian values: Integer and Cardinal.
inline qint32 LoadInt(const char* P) {
    return qFromLittleEndian<qint32>(P);
}
inline quint32 LoadCardinal(const char* P) {
    return qFromLittleEndian<quint32>(P);
}
constexpr qint64 BSAHeaderSize = 12;
// Sizes and positions are 32-bit signed fields: nothing lies beyond this.
constexpr qint64 BSAMaxPosition = 0x7FFFFFFF;

struct TBSAHeader {
    qint32 VersionNumber = 0;
    qint32 DataSectionSize = 0;
    qint32 FilesCount = 0;
};

// Absolute start of each section.
struct TBSASectionPos {
    qint32 Header1 = 0;
    qint32 FileSize_OffsetForFileData2 = 0;
    qint32 OffsetForFileName3 = 0;
    qint32 FileNames4 = 0;
    qint32 HashTable5 = 0;
    qint32 BlodData6 = 0;
};

// The checks that the reader and the verifier share.
//
// Why a file of FileSize bytes that begins with Head is not an archive of
// this kind: too short for the header, or a version other than BSAVersion.
// Head holds the first BSAHeaderSize bytes, zeros past the end of a shorter
// file. Empty when it is one.
QString ArchiveKindFault(const char* Head, qint64 FileSize);
// Why the header cannot describe a file of FileSize bytes (a negative entry
// count, sections beyond 2 GiB, tables past the end of the file, a names
// section that ends before it starts), or an empty string; the section
// positions it gives come back in Sections either way when the count is not
// negative. Only the count and the 2 GiB bound matter to an archive without
// entries, which has no tables to read.
QString HeaderLayoutFault(const TBSAHeader& Header, qint64 FileSize, TBSASectionPos& Sections);
// Why Position (absolute) cannot start the name of entry Index, given
// Previous, the start of the name before it (-1 for the first): it must lie
// inside the names section, after the name before it. Empty when it can.
QString NameOffsetFault(qint64 Index, qint64 Position, qint64 Previous,
                        const TBSASectionPos& Sections);

// One entry of an open archive.
struct TFileData {
    qint32 FileSize = 0;
    qint32 FileNamePos = 0; // absolute position of the name
    quint32 Hash1 = 0;
    quint32 Hash2 = 0;
    // Absolute data position: stored data offset + BlodData6. Kept in 64 bits
    // so that a hostile offset cannot wrap.
    qint64 FilePosInBlob = 0;
    // A view of the archive's block of decoded names, valid while the
    // archive is open.
    QStringView FileName;
    // How the later formats (ArchiveFormat.h) keep the entry: the bytes the
    // file holds for it (FileSize is then its unpacked size), and how they
    // unpack. A version-256 entry is stored as it is.
    qint32 StoredSize = 0;
    enum class TPacking : quint8 { Stored, Zlib, Lz4Frame, Texture };
    TPacking Packing = TPacking::Stored;
    // The bytes the file holds for the entry.
    qint64 Held() const { return Packing == TPacking::Stored ? FileSize : StoredSize; }
};
using TFileDataArray = std::vector<TFileData>;
using PFileData = const TFileData*;

// One entry of an archive being written.
struct TFileDataEx {
    qint32 FileSize = 0;
    qint64 FilePosInBlob = 0; // unused by the writer
    QString FileName;
    qint32 FileNamePos = 0; // offset relative to the names section
    quint32 Hash1 = 0;
    quint32 Hash2 = 0;
    QString ExplorerFile;       // the source's path, for messages
    QByteArray ExplorerPath;    // the source's path as the file system spells it
    bool ExplorerIsLink = true; // a link stood there when it was listed: it is followed
    qint32 PosInSection2 = 0;
    // The sort key Hash1 + Hash2 / 10^9, held exactly as the integer
    // Hash1 * 10^9 + Hash2: it orders entries the same way.
    quint64 HashSortKey = 0;
};
using TTFileDataExArray = std::vector<TFileDataEx>;

// One file of a folder in the folder index.
struct TFileRec {
    QStringView Name; // a view of the name the index was given
    qint32 BSAIndex = -1;
};
using TFileRecArray = std::vector<TFileRec>;

// The name hash of an archive path (taken as it is: callers lower-case it).
// False, with both words untouched, for names under 2 characters.
bool CalcHash(QStringView FileName, quint32& Hash1, quint32& Hash2);

// Hash1 * 10^9 + Hash2: the exact form of the key Hash1 + Hash2 / 10^9.
inline quint64 MakeHashSortKey(quint32 Hash1, quint32 Hash2) {
    return quint64(Hash1) * 1000000000ull + Hash2;
}

// The hash line of the log window for a typed name: A-Z lower-cased only.
// Empty for names under 2 characters.
QString NameHashLine(const QString& Name);
