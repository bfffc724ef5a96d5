/*
 * Checks and decodes TGA files. TGA has no signature, so a file is recognised by reading its
 * 18-byte header into THeader and asking HeaderFault whether the type, colour map, sides and bit
 * sizes fit together. DescribeTGA repeats that check, then proves that the colour map and pixel
 * data are as long as the header promises. It walks RLE packets without expanding them and checks
 * every colour-map index before it reports the size and pixel format. DecodeTGA leaves the
 * decoding itself to stb_image.
 */
#include "core/imaging/TGAImage.h"

#include <QtEndian>
#include <stb/stb_image.h>

namespace {

constexpr int HeaderSize = 18;
constexpr int MaxSide = 16384;

// Reads a little-endian 16-bit field at byte At; the callers here read only inside the 18-byte
// header.
int U16(const QByteArray& B, int At) {
    return qFromLittleEndian<quint16>(B.constData() + At);
}

struct THeader {
    int IdLength, MapType, Type, MapFirst, MapLength, MapBits, Width, Height, Bits, Descriptor;
};

// Fields at their TGA offsets: ID length, colour-map type and image type at 0 to 2, map start and
// length at 3 and 5, entry size at 7, width and height at 12 and 14, bits per pixel at 16 and
// descriptor at 17. Bytes 8 to 11 are not read.
THeader ReadHeader(const QByteArray& B) {
    const auto* P = reinterpret_cast<const quint8*>(B.constData());
    return THeader{P[0], P[1],       P[2],       U16(B, 3), U16(B, 5),
                   P[7], U16(B, 12), U16(B, 14), P[16],     P[17]};
}

// Why a whole header cannot describe a TGA file, or an empty string.
QString HeaderFault(const THeader& H) {
    // Bit 8 of the type marks RLE. The rest must be 1 (colour-mapped), 2 (true-colour) or 3
    // (greyscale), so only types 1 to 3 and 9 to 11 pass.
    const int Base = H.Type & ~8;
    if ((H.Type != Base && H.Type != (Base | 8)) || Base < 1 || Base > 3)
        return QStringLiteral("unsupported TGA image type %1").arg(H.Type);
    if (H.MapType > 1) return QStringLiteral("bad colour map type %1").arg(H.MapType);
    // Sides are unsigned 16-bit values, so only zero and anything over 16384 are refused.
    if (H.Width == 0 || H.Height == 0 || H.Width > MaxSide || H.Height > MaxSide)
        return QStringLiteral("unsupported dimensions %1x%2").arg(H.Width).arg(H.Height);
    if (Base == 1) {
        if (H.MapType != 1 || H.MapLength == 0)
            return QStringLiteral("colour-mapped image without a colour map");
        if (H.Bits != 8 && H.Bits != 16) return QStringLiteral("bad index size %1").arg(H.Bits);
        if (H.MapBits != 15 && H.MapBits != 16 && H.MapBits != 24 && H.MapBits != 32)
            return QStringLiteral("bad colour map entry size %1").arg(H.MapBits);
    } else if (Base == 2) {
        if (H.Bits != 15 && H.Bits != 16 && H.Bits != 24 && H.Bits != 32)
            return QStringLiteral("bad pixel size %1").arg(H.Bits);
    } else if (H.Bits != 8 && H.Bits != 16) {
        return QStringLiteral("bad greyscale pixel size %1").arg(H.Bits);
    }
    return {};
}

} // namespace

bool LooksLikeTGA(const QByteArray& Bytes) {
    return Bytes.size() >= HeaderSize && HeaderFault(ReadHeader(Bytes)).isEmpty();
}

// Long on purpose: the header, the colour map and every RLE packet are
// walked in the order of the file, each refusal with its reason.
bool DescribeTGA(const QByteArray& Bytes, TTGAInfo& Info, QString& Error) {
    if (Bytes.size() < HeaderSize) {
        Error = QStringLiteral("truncated TGA header");
        return false;
    }
    const THeader H = ReadHeader(Bytes);
    Error = HeaderFault(H);
    if (!Error.isEmpty()) return false;

    // Everything the header promises must be present before decoding.
    const int Base = H.Type & ~8;
    const bool Rle = H.Type & 8;
    // Bytes per pixel or index, rounded up: 15 bits take 2.
    const qint64 PixelBytes = (H.Bits + 7) / 8;
    // Example: 256 entries of 24 bits take 768 bytes.
    const qint64 MapBytes = H.MapType == 1 ? qint64(H.MapLength) * ((H.MapBits + 7) / 8) : 0;
    // The pixel data follows the header, the image ID and the colour map.
    const qint64 DataStart = HeaderSize + H.IdLength + MapBytes;
    // These are 64-bit, so 16384 × 16384 pixels times up to 4 bytes cannot overflow.
    const qint64 Pixels = qint64(H.Width) * H.Height;
    const qint64 Size = Bytes.size();
    const auto* P = reinterpret_cast<const quint8*>(Bytes.constData());
    auto Truncated = [&](qint64 Needed) {
        Error = QStringLiteral("truncated TGA data: at least %1 bytes needed, %2 present")
                    .arg(Needed)
                    .arg(Size);
        return false;
    };
    // Colour-map indices refer to the entries MapFirst .. MapFirst + MapLength - 1.
    auto IndicesFit = [&](qint64 At, qint64 Count) {
        // The reads below stay inside the file only because each call comes after the check that
        // those bytes are present.
        if (Base != 1) return true;
        for (qint64 i = 0; i < Count; ++i) {
            const int Index = H.Bits == 8 ? P[At + i] : qFromLittleEndian<quint16>(P + At + 2 * i);
            // Example: with MapFirst 0 and MapLength 256, index 256 is refused.
            if (Index < H.MapFirst || Index >= H.MapFirst + H.MapLength) {
                Error = QStringLiteral("colour-map index %1 out of range").arg(Index);
                return false;
            }
        }
        return true;
    };
    if (DataStart > Size) return Truncated(DataStart);
    if (!Rle) {
        if (DataStart + Pixels * PixelBytes > Size)
            return Truncated(DataStart + Pixels * PixelBytes);
        if (!IndicesFit(DataStart, Pixels)) return false;
    } else {
        // Packets are walked, not decoded: a run gives one pixel value for up
        // to 128 pixels, a raw packet as many values as pixels.
        qint64 At = DataStart;
        for (qint64 Covered = 0; Covered < Pixels;) {
            // If the data ends before every pixel is covered, at least one packet byte and one
            // value more are needed.
            if (At >= Size) return Truncated(At + 1 + PixelBytes);
            const int Packet = P[At++];
            // With the high bit set, the packet is a run of Count pixels sharing one value; with
            // it clear, it holds Count raw values. 0x85 is a run of 6, and 0x05 holds six values.
            const qint64 Count = (Packet & 0x7F) + 1, Values = Packet & 0x80 ? 1 : Count;
            if (At + Values * PixelBytes > Size) return Truncated(At + Values * PixelBytes);
            if (!IndicesFit(At, Values)) return false;
            At += Values * PixelBytes;
            // A last packet may cover more than the pixels left; the loop just stops.
            Covered += Count;
        }
    }

    Info.Width = H.Width;
    Info.Height = H.Height;
    // The low four bits of the descriptor count the alpha bits per pixel.
    const int AlphaBits = H.Descriptor & 0xF;
    switch (Base) {
    case 1:
        Info.Format = TPixelFormat::P8;
        break;
    case 3:
        Info.Format = H.Bits == 16 ? TPixelFormat::A8L8 : TPixelFormat::L8;
        break;
    default:
        // 15- and 16-bit true colour become 5-5-5 formats, with the top bit read as alpha only
        // when the descriptor counts alpha bits.
        Info.Format = H.Bits == 32 ? (AlphaBits ? TPixelFormat::A8R8G8B8 : TPixelFormat::X8R8G8B8)
                      : H.Bits == 24
                          ? TPixelFormat::R8G8B8
                          : (AlphaBits ? TPixelFormat::A1R5G5B5 : TPixelFormat::X1R5G5B5);
    }
    return true;
}

QImage DecodeTGA(const QByteArray& Bytes) {
    int W = 0, H = 0, Channels = 0;
    // Four channels are always requested, so the buffer is RGBA whatever the file holds; Channels
    // receives the file's own count and is not used.
    stbi_uc* Pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(Bytes.constData()),
                                            int(Bytes.size()), &W, &H, &Channels, 4);
    if (!Pixels) return {};
    // The picture keeps the decoder's buffer: no second copy of it is made.
    QImage Image(
        Pixels, W, H, qsizetype(W) * 4, QImage::Format_RGBA8888,
        [](void* Data) { stbi_image_free(Data); }, Pixels);
    // The buffer is freed here when no picture could be made around it.
    if (Image.isNull()) stbi_image_free(Pixels);
    return Image;
}
