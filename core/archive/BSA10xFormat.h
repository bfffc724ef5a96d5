#pragma once

#include "core/archive/ArchiveFormat.h"

#include <vector>

// The "BSA\0" archives of versions 103, 104 and 105. Every number is
// little-endian; N folders, M files.
//
//   0    "BSA\0", version, 36 (the header's size), archive flags, N, M,
//        folder names' length, file names' length, content flags
//   36   N folder records: name hash (8), file count (4), then the offset
//        of its file records (4; in 105: 4 bytes of padding, offset 8)
//        after them, per folder: its name (flag 0x1: a length byte, the
//        name and a zero) and its file records: name hash (8), size (4:
//        bit 30 inverts the archive's compression for the file), data
//        offset (4, from the file's start)
//        the file names (flag 0x2), each ending in a zero, in record order
//   data per file: its full path (flag 0x100 in 104 and 105: a length
//        byte and the path), then, when compressed, its unpacked size (4)
//        and a zlib stream (103, 104) or an LZ4 frame (105)
class TBSA10xFormat final : public IArchiveFormat {
public:
    // Head begins with "BSA\0".
    static bool Recognises(QByteArrayView Head);

    QString Name() const override;
    QStringList Facts() const override;
    void ReadTables(const TByteSource& Source, IProgress* Progress, TFileDataArray& Entries,
                    QString& Names) override;
    QByteArray Unpack(const TByteSource& Source, const TFileData& Entry) const override;
    QStringList HashFaults(std::span<const TFileData> Entries) const override;

    // Archive flags that change the layout.
    static constexpr quint32 FolderNames = 0x1, FileNames = 0x2, CompressedByDefault = 0x4,
                             Xbox = 0x40, EmbeddedNames = 0x100;
    static constexpr quint32 InvertCompression = 1u << 30;

private:
    // A folder record: its stored hash, its name (empty when the archive
    // keeps none), its files' place among the entries.
    struct TFolder {
        quint64 Hash = 0;
        QString Name;
        qint64 First = 0, Count = 0;
    };
    std::vector<TFolder> FFolderRecords;
    // Entries whose path was to be read from their data, which lies past
    // the end of the file: there is no whole name to hash.
    std::vector<qint64> FUnnamed;
    quint32 FVersion = 0, FFlags = 0, FFolders = 0, FFiles = 0, FContent = 0;
    qint64 FCompressed = 0;
};
