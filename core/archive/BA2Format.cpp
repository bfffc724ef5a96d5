/*
 * Reads "BTDX" archives. ReadTables checks the 24-byte header, then reads every record: GNRL data
 * records, or DX10 texture records each followed by its chunk records. It then reads the
 * length-prefixed name table, and only after that places each entry's data range, so that a range
 * fault can name its entry. Texture facts and chunks stay in FTexture and FChunks, indexed by an
 * entry's FileNamePos. Unpack rebuilds a DDS file from them, while GNRL entries go to
 * UnpackStored. Unpack, Compressed, Name and Facts read the state ReadTables fills, so it must run
 * first.
 */
#include "core/archive/BA2Format.h"

#include "core/archive/DdsHeader.h"
#include "core/archive/EntryUnpack.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileLayer.h"
#include "core/platform/ForwardWindow.h"
#include "core/platform/Progress.h"

#include <QtEndian>
#include <cstring>

namespace {

// Byte sizes of the header, a GNRL record, a DX10 record and a chunk record, as the format lays
// them out.
constexpr qint64 HeaderSize = 24, GeneralRecord = 36, TextureRecord = 24, ChunkRecord = 24;
// TFileData keeps sizes in 32 signed bits.
constexpr qint64 MaxField = 0x7fffffff;

// Little-endian reads at an unaligned pointer; 32-bit fields go through LoadCardinal.
quint16 U16(const char* P) {
    return qFromLittleEndian<quint16>(P);
}
quint64 U64(const char* P) {
    return qFromLittleEndian<quint64>(P);
}

// Damage in a file that is a BA2 archive is reported as a damaged header; NotRead below is kept
// for versions and types this reader does not take.
[[noreturn]] void Bad(const TByteSource& Source, const QString& Reason) {
    ThrowFileError(TFileAction::OpenArchive, Source.Name(), TFailure::DamagedHeader, Reason);
}

[[noreturn]] void NotRead(const TByteSource& Source, const QString& Reason) {
    ThrowFileError(TFileAction::OpenArchive, Source.Name(), TFailure::NotArchive, Reason);
}

// Reads a table front to back through a window of the file, so that a
// table is never read whole on the word of a count.
class TCursor {
public:
    // The window is 256 KiB; a pointer returned by Take is used before the next Take, which may
    // slide the window.
    TCursor(const TByteSource& Source, qint64 At)
        : FSource(Source), FWindow(Source, 256 << 10), FAt(At) {}
    // The next Count bytes; null when they lie past the end of the file.
    const char* Take(qint64 Count) {
        // Comparing against the bytes left, rather than adding Count to FAt, keeps a huge count
        // from overflowing. A refused take leaves FAt unchanged.
        if (Count > FSource.Size() - FAt) return nullptr;
        const char* P = FWindow.At(FAt, Count);
        FAt += Count;
        return P;
    }
    qint64 Position() const { return FAt; }

private:
    const TByteSource& FSource;
    TForwardWindow FWindow;
    qint64 FAt;
};

// Whether Count bytes at Offset lie inside the file; the offset is the
// file's own 64-bit field, never added to before it is known to be small.
bool Inside(const TByteSource& Source, quint64 Offset, qint64 Count) {
    // Offset is checked against the size first, so the subtraction that follows cannot wrap. With
    // a 1000-byte file, Offset 990 and Count 20 fails because 20 > 10. An offset near 2^64 fails
    // the first test before it is ever cast to a signed value.
    return Offset <= quint64(Source.Size()) && Count <= Source.Size() - qint64(Offset);
}

// Makes an unknown four-byte type quotable in a message. Every byte outside printable ASCII,
// including bytes of 0x80 and above (negative as char), becomes '?'.
QString Printable(QByteArrayView Bytes) {
    QString Text;
    for (const char C : Bytes)
        Text += C >= 0x20 && C <= 0x7E ? QLatin1Char(C) : QLatin1Char('?');
    return Text;
}

} // namespace

bool TBA2Format::Recognises(QByteArrayView Head) {
    return Head.size() >= 4 && Head.first(4) == QByteArrayView("BTDX", 4);
}

QString TBA2Format::Name() const {
    return QStringLiteral("BA2 %1 (version %2)")
        .arg(FTextures ? QStringLiteral("DX10") : QStringLiteral("GNRL"))
        .arg(FVersion);
}

QStringList TBA2Format::Facts() const {
    QStringList Facts = {
        QStringLiteral("Format: BA2 (\"BTDX\")"), QStringLiteral("Version: %1").arg(FVersion),
        QStringLiteral("Type: %1").arg(FTextures ? QStringLiteral("DX10") : QStringLiteral("GNRL")),
        QStringLiteral("Files: %1").arg(FFiles)};
    // Chunks exist only for DX10; the line is left out for GNRL.
    if (FTextures) Facts << QStringLiteral("Chunks: %1").arg(FChunks.size());
    Facts << QStringLiteral("Compressed files: %1 (zlib)").arg(FCompressed);
    return Facts;
}

// Long on purpose: the header is checked field by field before any of its
// counts sizes anything.
void TBA2Format::ReadTables(const TByteSource& Source, IProgress* Progress, TFileDataArray& Entries,
                            QString& Names) {
    // The file must hold the whole header before any field is read from it.
    if (Source.Size() < HeaderSize)
        Bad(Source, QStringLiteral("it is %1 bytes long, too short for the 24-byte header")
                        .arg(Source.Size()));
    char Header[HeaderSize];
    Source.ReadExact(0, Header, HeaderSize);
    // Header layout: the version at 4, the type at 8, the file count at 12, and the 64-bit name
    // table offset at 16.
    FVersion = LoadCardinal(Header + 4);
    const QByteArrayView Type(Header + 8, 4);
    FFiles = LoadCardinal(Header + 12);
    const quint64 NameTable = U64(Header + 16);
    // An unknown version or type means "not an archive read here", not damage, hence NotRead.
    if (FVersion != 1 && FVersion != 7 && FVersion != 8)
        NotRead(Source, QStringLiteral("a \"BTDX\" archive of version %1, which is not read "
                                       "(versions 1, 7 and 8 are)")
                            .arg(FVersion));
    if (Type != QByteArrayView("GNRL") && Type != QByteArrayView("DX10"))
        NotRead(Source, QStringLiteral("a \"BTDX\" archive of type \"%1\", which is not read "
                                       "(\"GNRL\" and \"DX10\" are)")
                            .arg(Printable(Type)));
    FTextures = Type == QByteArrayView("DX10");
    // Every count is held against the file before anything is sized by it.
    const qint64 Record = FTextures ? TextureRecord : GeneralRecord;
    // A file's records alone must fit after the header. For example, 10 GNRL files need 360 bytes
    // past byte 24, so a 300-byte file is refused before Entries is sized by the count.
    if (qint64(FFiles) * Record > Source.Size() - HeaderSize)
        Bad(Source, QStringLiteral("it counts %1 files, more than the file holds").arg(FFiles));
    // Each name needs at least its 2-byte length, so the table must have room for 2 × FFiles bytes
    // at its offset. With no files, the offset is never used.
    if (FFiles && !Inside(Source, NameTable, qint64(FFiles) * 2))
        Bad(Source, QStringLiteral("its name table (at %1) lies past the end of the file, with no "
                                   "room for %2 names")
                        .arg(NameTable)
                        .arg(FFiles));
    // The cast is safe here, because Inside has shown the offset to be no larger than the file
    // size.
    const qint64 NameTableAt = qint64(NameTable);

    // Only a large archive shows its reading.
    const TShownProgress Shown(FFiles > 10000 ? Progress : nullptr,
                               int(qMin<qint64>(FFiles, 0x7fffffff)));

    // The records first, to know that the name table is clear of them;
    // their data is placed once the names are read, so that a fault in it
    // names its entry.
    Entries.assign(size_t(FFiles), TFileData{});
    for (quint32 i = 0; i < FFiles; ++i)
        Entries[i].FileNamePos = qint32(i);
    std::vector<TChunk> General;
    // Both readers return the cursor position just past the last record (for DX10, past the last
    // chunk record), which is the earliest point the name table may begin.
    const qint64 End = FTextures ? ReadTextureRecords(Source, Shown, Entries)
                                 : ReadGeneralRecords(Source, Shown, Entries, General);
    // A name table starting inside the records would have its length prefixes read from record
    // bytes.
    if (FFiles && NameTableAt < End)
        Bad(Source, QStringLiteral("its name table (at %1) begins inside its %2 records, which "
                                   "end at %3")
                        .arg(NameTableAt)
                        .arg(FTextures ? QStringLiteral("texture") : QStringLiteral("file"))
                        .arg(End));

    // The names, read into one run of bytes and decoded at once into the
    // block of names; each entry's name is a view of it.
    QByteArray Raw;
    // The lengths are kept so that each entry's slice of the decoded block can be cut after
    // decoding.
    std::vector<quint16> Lengths(FFiles);
    TCursor Text(Source, NameTableAt);
    for (quint32 i = 0; i < FFiles; ++i) {
        // Read before the next take, which may move the window.
        const char* Length = Text.Take(2);
        // A failed length take leaves Bytes null too, so both kinds of overrun end in the same
        // error.
        Lengths[i] = Length ? U16(Length) : 0;
        const char* Bytes = Length ? Text.Take(Lengths[i]) : nullptr;
        if (!Bytes)
            Bad(Source, QStringLiteral("the name of file %1 in the name table runs past the end "
                                       "of the file")
                            .arg(i));
        // Names have no terminator; the bytes are concatenated and their boundaries known only
        // from Lengths.
        Raw.append(Bytes, Lengths[i]);
    }
    // Names is decoded once, and entries hold views into it, so Names must outlive them and must
    // not be changed afterwards.
    Names = AnsiToUnicode(Raw);
    Names.replace(u'/', u'\\');
    // Slices are cut at running byte offsets. Lengths 3 and 5 give slices [0,3) and [3,8) of
    // Names.
    for (qsizetype i = 0, At = 0; i < qsizetype(FFiles); At += Lengths[size_t(i)], ++i)
        Entries[size_t(i)].FileName = QStringView(Names).sliced(At, Lengths[size_t(i)]);

    // Placement runs after naming, so its errors can quote the entry's path.
    if (FTextures)
        PlaceTextures(Source, Entries);
    else
        PlaceGeneral(Source, Entries, General);
}

// Returns where the records end. Data gets one TChunk per file, to be placed once the names are
// known.
qint64 TBA2Format::ReadGeneralRecords(const TByteSource& Source, const TShownProgress& Shown,
                                      TFileDataArray& Entries, std::vector<TChunk>& Data) {
    Data.resize(size_t(FFiles));
    TCursor Records(Source, HeaderSize);
    for (quint32 i = 0; i < FFiles; ++i) {
        // Each 36-byte record is taken whole; any that overruns the file fails with its index.
        const char* R = Records.Take(GeneralRecord);
        if (!R)
            Bad(Source,
                QStringLiteral("the record of file %1 runs past the end of the file").arg(i));
        // Hash1 comes from offset 0 and Hash2 from offset 8; the 4 bytes in between are not kept.
        Entries[i].Hash1 = LoadCardinal(R);
        Entries[i].Hash2 = LoadCardinal(R + 8);
        // The record gives the offset at 16, the packed size at 24 and the unpacked size at 28.
        // Packed 0 marks stored data.
        Data[i] = TChunk{U64(R + 16), LoadCardinal(R + 24), LoadCardinal(R + 28)};
        if (i % 1000 == 0) Shown.SetPosition(int(i));
    }
    return Records.Position();
}

qint64 TBA2Format::ReadTextureRecords(const TByteSource& Source, const TShownProgress& Shown,
                                      TFileDataArray& Entries) {
    // One slot per record, so FTexture[FileNamePos] finds an entry's texture.
    FTexture.assign(size_t(FFiles), TTexture{});
    TCursor Records(Source, HeaderSize);
    for (quint32 i = 0; i < FFiles; ++i) {
        const char* R = Records.Take(TextureRecord);
        if (!R)
            Bad(Source,
                QStringLiteral("the record of texture %1 runs past the end of the file").arg(i));
        TTexture& T = FTexture[i];
        Entries[i].Hash1 = LoadCardinal(R);
        Entries[i].Hash2 = LoadCardinal(R + 8);
        // A texture record gives the chunk count at byte 13, height at 16, width at 18, mip count
        // at 20, DXGI format at 21, and flags at 22 (bit 0: cube).
        T.Chunks = quint8(R[13]);
        T.Height = U16(R + 16);
        T.Width = U16(R + 18);
        T.Mips = quint8(R[20]);
        T.Dxgi = quint8(R[21]);
        T.Cube = quint8(R[22]) & 1;
        // A texture's chunks are FChunks[FirstChunk, FirstChunk + Chunks), appended in record
        // order.
        T.FirstChunk = qsizetype(FChunks.size());
        // A texture with no chunks skips this check, so its size field is not looked at.
        if (T.Chunks && U16(R + 14) != ChunkRecord)
            Bad(Source, QStringLiteral("the chunk records of texture %1 are %2 bytes long, not 24")
                            .arg(i)
                            .arg(U16(R + 14)));
        // Chunk records come straight after their texture record, so they are read from the same
        // cursor.
        for (int k = 0; k < T.Chunks; ++k) {
            // Each chunk takes 24 bytes of the file: the list is bounded by it.
            const char* C = Records.Take(ChunkRecord);
            if (!C)
                Bad(Source, QStringLiteral("the chunk records of texture %1 run past the end of "
                                           "the file")
                                .arg(i));
            FChunks.push_back(TChunk{U64(C), LoadCardinal(C + 8), LoadCardinal(C + 12)});
        }
        if (i % 1000 == 0) Shown.SetPosition(int(i));
    }
    return Records.Position();
}

// GNRL entries take their offset and sizes from Data; the bounds checks come after naming, so a
// failure can quote the name.
void TBA2Format::PlaceGeneral(const TByteSource& Source, TFileDataArray& Entries,
                              const std::vector<TChunk>& Data) {
    for (quint32 i = 0; i < FFiles; ++i) {
        const TChunk& D = Data[i];
        // A stored file holds its unpacked size in the archive; a packed one holds its packed
        // size. For example, packed 0 and unpacked 500 means 500 stored bytes.
        const qint64 Held = D.Packed ? D.Packed : D.Unpacked;
        if (!Inside(Source, D.Offset, Held))
            Bad(Source, QStringLiteral("the data of %1 (%2 bytes at %3) lies past the end of the "
                                       "file")
                            .arg(Entries[i].FileName)
                            .arg(Held)
                            .arg(D.Offset));
        // StoredSize is a signed 32-bit field, so a longer range cannot be kept and is refused.
        if (Held > MaxField)
            Bad(Source, QStringLiteral("the data of %1 is %2 bytes long, more than an entry "
                                       "may hold")
                            .arg(Entries[i].FileName)
                            .arg(Held));
        TFileData& E = Entries[i];
        E.FilePosInBlob = qint64(D.Offset);
        E.StoredSize = qint32(Held);
        if (D.Packed) {
            // A declared size beyond what an entry may hold is refused
            // when the entry is unpacked, not here: the rest still reads.
            E.FileSize = qint32(qMin<qint64>(D.Unpacked, MaxField));
            E.Packing = TFileData::TPacking::Zlib;
            ++FCompressed;
        } else {
            E.FileSize = qint32(Held);
        }
    }
}

// Sums each texture's chunks into the DDS size, and sets the entry's stored range to the span from
// the lowest chunk offset to the highest chunk end.
void TBA2Format::PlaceTextures(const TByteSource& Source, TFileDataArray& Entries) {
    for (quint32 i = 0; i < FFiles; ++i) {
        TTexture& T = FTexture[i];
        // Low starts at the file size and High at 0, so the first chunk sets both.
        qint64 Low = Source.Size(), High = 0, Unpacked = 0;
        bool Packed = false;
        for (int k = 0; k < T.Chunks; ++k) {
            const TChunk& C = FChunks[size_t(T.FirstChunk + k)];
            const qint64 Held = C.Packed ? C.Packed : C.Unpacked;
            if (!Inside(Source, C.Offset, Held))
                Bad(Source, QStringLiteral("chunk %1 of %2 (%3 bytes at %4) lies past the end of "
                                           "the file")
                                .arg(k)
                                .arg(Entries[i].FileName)
                                .arg(Held)
                                .arg(C.Offset));
            // For example, chunks of 50 bytes at 100 and 20 bytes at 300 give Low 100 and High
            // 320, so StoredSize is 220 even though only 70 bytes belong to chunks.
            Low = qMin(Low, qint64(C.Offset));
            High = qMax(High, qint64(C.Offset) + Held);
            // Stored counts only the chunks' own bytes; it is the figure the unpacked size is
            // weighed against.
            T.Stored += Held;
            Unpacked += C.Unpacked;
            Packed = Packed || C.Packed;
        }
        // The whole DDS file; whether it may be made is asked when it is.
        T.Size = DdsHeaderSize(T.Dxgi) + Unpacked;
        TFileData& E = Entries[i];
        E.FileSize = qint32(qMin(T.Size, MaxField));
        // The range the chunks span, which the file holds.
        E.FilePosInBlob = T.Chunks ? Low : 0;
        E.StoredSize = qint32(qMin(High - E.FilePosInBlob, MaxField));
        E.Packing = TFileData::TPacking::Texture;
        T.Packed = Packed;
        // A texture counts once as compressed if any of its chunks is packed.
        FCompressed += Packed;
    }
}

// Texture entries get a rebuilt DDS file; GNRL entries, stored or zlib, go to the shared unpacker.
QByteArray TBA2Format::Unpack(const TByteSource& Source, const TFileData& E) const {
    return E.Packing == TFileData::TPacking::Texture ? Texture(Source, E) : UnpackStored(Source, E);
}

bool TBA2Format::Compressed(const TFileData& E) const {
    // For a texture, the entry's Packing says only "texture"; whether the file holds it compressed
    // depends on its chunks, recorded in Packed.
    if (E.Packing == TFileData::TPacking::Texture) return FTexture[size_t(E.FileNamePos)].Packed;
    return E.Packing != TFileData::TPacking::Stored;
}

QByteArray TBA2Format::Texture(const TByteSource& Source, const TFileData& E) const {
    const TTexture& T = FTexture[size_t(E.FileNamePos)];
    auto Fail = [&](const QString& Reason) { ThrowUnpackError(Source.Name(), E.FileName, Reason); };
    // The DDS size and the bytes stored for it are checked before anything is allocated by that
    // size. A nonempty result is the reason, raised against this entry.
    if (QString Fault = CheckUnpackedSize(T.Size, T.Stored); !Fault.isEmpty()) Fail(Fault);
    QByteArray Out = DdsHeaderFor(T.Width, T.Height, T.Mips, T.Dxgi, T.Cube);
    const qint64 Need = DdsSurfacesSize(T.Width, T.Height, T.Mips, T.Dxgi, T.Cube);
    // The chunks' total must match the surface size the header's dimensions call for. A negative
    // Need skips the check.
    if (Need >= 0 && Need != T.Size - Out.size())
        Fail(QStringLiteral("its chunks hold %1 bytes, where a texture of %3 x %4%5 in DXGI "
                            "format %6 with %2 mipmap levels takes %7")
                 .arg(T.Size - Out.size())
                 .arg(qMax<int>(T.Mips, 1))
                 .arg(T.Width)
                 .arg(T.Height)
                 .arg(T.Cube ? QStringLiteral(" (six faces)") : QString())
                 .arg(T.Dxgi)
                 .arg(Need));
    qint64 At = Out.size();
    // The header stays at the front, and the chunks are written after it in record order, each at
    // At.
    Out.resize(T.Size);
    QByteArray Packed;
    for (int k = 0; k < T.Chunks; ++k) {
        const TChunk& C = FChunks[size_t(T.FirstChunk + k)];
        if (!C.Packed) {
            // A stored chunk is read straight into its place; an empty chunk reads nothing.
            if (C.Unpacked) Source.ReadExact(qint64(C.Offset), Out.data() + At, C.Unpacked);
        } else {
            // One scratch buffer is reused for every packed chunk, resized to each chunk's packed
            // size.
            Packed.resize(C.Packed);
            Source.ReadExact(qint64(C.Offset), Packed.data(), C.Packed);
            // Straight into its place in the file handed out.
            const QString Fault =
                InflateZlibInto(Packed.constData(), C.Packed, Out.data() + At, C.Unpacked);
            // An inflate fault names the chunk index, since a texture may have several chunks.
            if (!Fault.isEmpty()) Fail(QStringLiteral("chunk %1: %2").arg(k).arg(Fault));
        }
        At += C.Unpacked;
    }
    return Out;
}
