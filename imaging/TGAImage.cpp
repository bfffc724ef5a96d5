/*
 * Validates and decodes TGA files, which have no signature, so a file is recognised only by an
 * 18-byte header that HeaderFault accepts. DecodeTGA first checks that header. It then checks that
 * the bytes present can hold what the header promises, and for uncompressed colour-mapped images
 * it also checks every index. Only after these checks does stb_image decode the file to four
 * channels. The format placed in TTGAInfo comes from the header's type, bit depth and alpha bits,
 * not from the decoded pixels.
 */
#include "imaging/TGAImage.h"

#include <QtEndian>
#include <stb/stb_image.h>

namespace {

constexpr int HeaderSize = 18;
constexpr int MaxSide = 16384;

int U16(const QByteArray& B, int At) {
    return qFromLittleEndian<quint16>(B.constData() + At);
}

struct THeader {
    int IdLength, MapType, Type, MapFirst, MapLength, MapBits, Width, Height, Bits, Descriptor;
};

THeader ReadHeader(const QByteArray& B) {
    const auto* P = reinterpret_cast<const quint8*>(B.constData());
    // The fields follow the header's byte order, with 16-bit fields little-endian. Bytes 8 to 11
    // are not read.
    return THeader{P[0], P[1],       P[2],       U16(B, 3), U16(B, 5),
                   P[7], U16(B, 12), U16(B, 14), P[16],     P[17]};
}

// Why a whole header cannot describe a TGA file, or an empty string.
QString HeaderFault(const THeader& H) {
    // Bit 3 marks RLE and the rest gives the base type, so type 10 gives base 2, run-length
    // true-colour.
    const int Base = H.Type & ~8;
    if ((H.Type != Base && H.Type != (Base | 8)) || Base < 1 || Base > 3)
        return QStringLiteral("unsupported TGA image type %1").arg(H.Type);
    if (H.MapType > 1) return QStringLiteral("bad colour map type %1").arg(H.MapType);
    if (H.Width == 0 || H.Height == 0 || H.Width > MaxSide || H.Height > MaxSide)
        return QStringLiteral("unsupported dimensions %1x%2").arg(H.Width).arg(H.Height);
    if (Base == 1) {
        // A mapped image must declare a map with at least one entry, or its indices would refer to
        // nothing.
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
    // Files shorter than a header are rejected before any field is read, since ReadHeader reads up
    // to byte 17.
    return Bytes.size() >= HeaderSize && HeaderFault(ReadHeader(Bytes)).isEmpty();
}

QImage DecodeTGA(const QByteArray& Bytes, TTGAInfo& Info, QString& Error) {
    if (Bytes.size() < HeaderSize) {
        Error = QStringLiteral("truncated TGA header");
        return {};
    }
    const THeader H = ReadHeader(Bytes);
    Error = HeaderFault(H);
    if (!Error.isEmpty()) return {};

    // Everything the header promises must be present before decoding.
    const int Base = H.Type & ~8;
    const bool Rle = H.Type & 8;
    // Bit counts are rounded up to whole bytes, so 15-bit pixels take 2 bytes.
    const qint64 PixelBytes = (H.Bits + 7) / 8;
    // For example, 256 map entries of 24 bits take 768 bytes between the image ID and the pixel
    // data.
    const qint64 MapBytes = H.MapType == 1 ? qint64(H.MapLength) * ((H.MapBits + 7) / 8) : 0;
    const qint64 DataStart = HeaderSize + H.IdLength + MapBytes;
    const qint64 Pixels = qint64(H.Width) * H.Height;
    // An RLE packet covers at most 128 pixels with at least one header byte and one pixel.
    const qint64 Needed = Rle ? (Pixels + 127) / 128 * (1 + PixelBytes) : Pixels * PixelBytes;
    if (DataStart + Needed > Bytes.size()) {
        Error = QStringLiteral("truncated TGA data: at least %1 bytes needed, %2 present")
                    .arg(DataStart + Needed)
                    .arg(Bytes.size());
        return {};
    }
    if (Base == 1 && !Rle) {
        const auto* P = reinterpret_cast<const quint8*>(Bytes.constData() + DataStart);
        for (qint64 i = 0; i < Pixels; ++i) {
            const int Index = H.Bits == 8 ? P[i] : qFromLittleEndian<quint16>(P + 2 * i);
            // Every index must be below MapFirst + MapLength. Run-length mapped data is not
            // scanned here.
            if (Index >= H.MapFirst + H.MapLength) {
                Error = QStringLiteral("colour-map index %1 out of range").arg(Index);
                return {};
            }
        }
    }

    int W = 0, Hgt = 0, Channels = 0;
    // Four channels are requested, so stb returns RGBA whatever the file holds.
    stbi_uc* Pixels8 = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(Bytes.constData()),
                                             int(Bytes.size()), &W, &Hgt, &Channels, 4);
    if (!Pixels8) {
        Error = QStringLiteral("bad TGA data: %1").arg(QString::fromLatin1(stbi_failure_reason()));
        return {};
    }
    QImage Image(W, Hgt, QImage::Format_RGBA8888);
    // RGBA8888 rows are exactly 4 × W bytes, already a multiple of 4, so one copy fills the image.
    // stb's buffer is freed straight after.
    if (!Image.isNull()) std::memcpy(Image.bits(), Pixels8, size_t(W) * size_t(Hgt) * 4);
    stbi_image_free(Pixels8);

    Info.Width = W;
    Info.Height = Hgt;
    // The low four bits of the descriptor count alpha bits per pixel. A nonzero count selects an
    // alpha format below, and zero selects the X variant.
    const int AlphaBits = H.Descriptor & 0xF;
    switch (Base) {
    case 1:
        Info.Format = TPixelFormat::P8;
        break;
    case 3:
        Info.Format = H.Bits == 16 ? TPixelFormat::A8L8 : TPixelFormat::L8;
        break;
    default:
        Info.Format = H.Bits == 32 ? (AlphaBits ? TPixelFormat::A8R8G8B8 : TPixelFormat::X8R8G8B8)
                      : H.Bits == 24
                          ? TPixelFormat::R8G8B8
                          : (AlphaBits ? TPixelFormat::A1R5G5B5 : TPixelFormat::X1R5G5B5);
    }
    return Image;
}
