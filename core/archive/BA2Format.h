#pragma once

#include "core/archive/ArchiveFormat.h"

#include <vector>

class TShownProgress;

// The "BTDX" (BA2) archives of versions 1, 7 and 8. Every number is
// little-endian; N files.
//
//   0    "BTDX", version (4), type ("GNRL" or "DX10"), N (4), offset of the
//        name table (8)
//   24   N records. GNRL, 36 bytes: name hash (4), extension (4),
//        directory hash (4), flags (4), data offset (8), packed size (4;
//        0 when stored), unpacked size (4), 0xBAADF00D.
//        DX10, 24 bytes: name hash, extension, directory hash (4 each), a
//        byte, its chunk count (1), the chunk record's size (2: 24),
//        height (2), width (2), mipmap count (1), DXGI format (1), flags
//        (1: bit 0 a cube map), tile mode (1); then its chunk records, 24
//        bytes each: data offset (8), packed size (4; 0 when stored),
//        unpacked size (4), first and last mipmap (2 each), 0xBAADF00D
//   data a zlib stream where packed
//   names per file: its length (2) and its path, no terminator
//
// A texture's chunks are its surfaces without a header: it is handed out
// as a whole DDS file, a header made for it followed by every chunk.
class TBA2Format final : public IArchiveFormat {
public:
    // Head begins with "BTDX".
    static bool Recognises(QByteArrayView Head);

    QString Name() const override;
    QStringList Facts() const override;
    void ReadTables(const TByteSource& Source, IProgress* Progress, TFileDataArray& Entries,
                    QString& Names) override;
    QByteArray Unpack(const TByteSource& Source, const TFileData& Entry) const override;
    bool Compressed(const TFileData& Entry) const override;

private:
    // A chunk, or a GNRL file's data; the offset as the file gives it.
    struct TChunk {
        quint64 Offset = 0;
        quint32 Packed = 0, Unpacked = 0;
    };
    struct TTexture {
        quint16 Width = 0, Height = 0;
        quint8 Mips = 0, Dxgi = 0;
        bool Cube = false;
        quint8 Chunks = 0;
        qsizetype FirstChunk = 0;
        qint64 Size = 0;     // of the whole DDS file
        qint64 Stored = 0;   // bytes the file holds for its chunks
        bool Packed = false; // a chunk of it is zlib-packed
    };

    // The records, to where they end; GNRL data is kept in Data.
    qint64 ReadGeneralRecords(const TByteSource& Source, const TShownProgress& Shown,
                              TFileDataArray& Entries, std::vector<TChunk>& Data);
    qint64 ReadTextureRecords(const TByteSource& Source, const TShownProgress& Shown,
                              TFileDataArray& Entries);
    // Each entry's data, refused where it lies past the end of the file,
    // naming the entry by its name (read before).
    void PlaceGeneral(const TByteSource& Source, TFileDataArray& Entries,
                      const std::vector<TChunk>& Data);
    void PlaceTextures(const TByteSource& Source, TFileDataArray& Entries);
    QByteArray Texture(const TByteSource& Source, const TFileData& Entry) const;

    quint32 FVersion = 0, FFiles = 0;
    bool FTextures = false; // "DX10", else "GNRL"
    qint64 FCompressed = 0;
    std::vector<TTexture> FTexture; // per record, DX10
    std::vector<TChunk> FChunks;    // every texture's, in record order
};
