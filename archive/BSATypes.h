#pragma once

#include <QString>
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

// One entry of an open archive.
struct TFileData {
    qint32 FileSize = 0;
    qint32 FileNamePos = 0; // absolute position of the name
    quint32 Hash1 = 0;
    quint32 Hash2 = 0;
    // Absolute data position: stored data offset + BlodData6. Kept in 64 bits
    // so that a hostile offset cannot wrap.
    qint64 FilePosInBlob = 0;
    QString FileName;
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
    QString ExplorerFile;
    qint32 PosInSection2 = 0;
    // The sort key Hash1 + Hash2 / 10^9, held exactly as the integer
    // Hash1 * 10^9 + Hash2: it orders entries the same way.
    quint64 HashSortKey = 0;
};
using TTFileDataExArray = std::vector<TFileDataEx>;

// One file of a folder in the folder index.
struct TFileRec {
    QString Name;
    qint32 BSAIndex = -1;
};
using TFileRecArray = std::vector<TFileRec>;

// The name hash of an archive path (taken as it is: callers lower-case it).
// False, with both words untouched, for names under 2 characters.
bool CalcHash(const QString& FileName, quint32& Hash1, quint32& Hash2);

// Hash1 * 10^9 + Hash2: the exact form of the key Hash1 + Hash2 / 10^9.
inline quint64 MakeHashSortKey(quint32 Hash1, quint32 Hash2) {
    return quint64(Hash1) * 1000000000ull + Hash2;
}

// The hash line of the log window for a typed name: A-Z lower-cased only.
// Empty for names under 2 characters.
QString NameHashLine(const QString& Name);
