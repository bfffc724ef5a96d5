/*
 * Recognises JPEG and BMP files by their first bytes, reads their size and pixel layout from the
 * headers alone, decodes them through Qt's image readers, and reads the resolution they record.
 * IsJPEG and IsBMP are the cheap tests, and RecordedDpi relies on them too. DescribeJPEG and
 * DescribeBMP share the side limit of 16384; on refusal they set Error, and DescribeJPEG may
 * already have written Width and Height. DecodeWithQt stands apart from them and works on any
 * bytes Qt can read.
 */
#include "core/imaging/QtImageFormats.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace {
// Longest side accepted for either format, in pixels.
constexpr int MaxSide = 16384;
// Number of scans above which a JPEG file is refused.
constexpr int MaxScans = 500;
} // namespace

// The start-of-image marker plus the first byte of the next marker, so a file of two bytes is
// never taken as a JPEG.
bool IsJPEG(const QByteArray& Bytes) {
    return Bytes.startsWith("\xFF\xD8\xFF");
}

bool IsBMP(const QByteArray& Bytes) {
    // "BM", then a header size of a known BITMAPINFOHEADER family member.
    if (Bytes.size() < 26 || !Bytes.startsWith("BM")) return false;
    // The header size sits at offset 14, right after the 14-byte file header. Twenty-six bytes
    // also cover every field DescribeBMP reads from a 12-byte core header.
    const quint32 HeaderSize = qFromLittleEndian<quint32>(Bytes.constData() + 14);
    return HeaderSize == 12 || HeaderSize == 40 || HeaderSize == 52 || HeaderSize == 56 ||
           HeaderSize == 64 || HeaderSize == 108 || HeaderSize == 124;
}

bool DescribeJPEG(const QByteArray& Bytes, int& Width, int& Height, TPixelFormat& Format,
                  QString& Error) {
    // The markers are walked from the start of the file: a segment gives its
    // length; a scan's entropy-coded data runs to the next marker that is
    // neither a stuffed zero nor a restart marker.
    const auto* P = reinterpret_cast<const quint8*>(Bytes.constData());
    const qsizetype N = Bytes.size();
    // Components stays 0 until a frame header is read; Scans counts every start-of-scan segment.
    int Scans = 0, Components = 0;
    bool Frame = false;
    // At starts past the two-byte start marker; At + 1 < N keeps both bytes of a marker readable.
    for (qsizetype At = 2; At + 1 < N;) {
        if (P[At] != 0xFF) {
            ++At; // garbage between segments, as decoders tolerate it
            continue;
        }
        const int Marker = P[At + 1];
        At += 2;
        if (Marker == 0xFF) {
            // A run of 0xFF bytes may pad a marker. Stepping back one makes the second 0xFF the
            // new start, so FF FF D9 is read as D9.
            --At; // fill byte
            continue;
        }
        if (Marker == 0xD9) break; // end of image
        // Restart markers and markers 0x01 and 0x00 carry no length field, so the walk moves
        // straight on.
        if ((Marker >= 0xD0 && Marker <= 0xD7) || Marker == 0x01 || Marker == 0x00) continue;
        // A length that cannot be read ends the walk; whether a frame header was seen then decides
        // the result.
        if (At + 2 > N) break;
        const int Length = qFromBigEndian<quint16>(P + At);
        if (Length < 2) {
            Error = QStringLiteral("bad JPEG segment length %1").arg(Length);
            return false;
        }
        // Only the first frame header counts. After its length come precision, height, width and
        // component count, so eight bytes from At must be present.
        const bool IsFrame =
            Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
        if (IsFrame && !Frame && At + 8 <= N) {
            Frame = true;
            Height = qFromBigEndian<quint16>(P + At + 3);
            Width = qFromBigEndian<quint16>(P + At + 5);
            Components = P[At + 7];
        }
        // A length that runs past the end leaves At beyond N, which simply ends the loop.
        At += Length;
        if (Marker != 0xDA) continue;
        if (++Scans > MaxScans) {
            Error = QStringLiteral("more than %1 scans in a JPEG file").arg(MaxScans);
            return false;
        }
        // The entropy-coded bytes of a scan are skipped. FF 00 is a stuffed byte and FF D0 to FF
        // D7 are restart markers inside the data, so neither ends it.
        while (At + 1 < N &&
               !(P[At] == 0xFF && P[At + 1] != 0 && !(P[At + 1] >= 0xD0 && P[At + 1] <= 0xD7)))
            ++At;
    }
    if (!Frame) {
        Error = QStringLiteral("truncated JPEG header: no frame header");
        return false;
    }
    if (Width <= 0 || Height <= 0 || Width > MaxSide || Height > MaxSide) {
        Error = QStringLiteral("unsupported jpeg dimensions %1x%2").arg(Width).arg(Height);
        return false;
    }
    // One component is taken as grey; any other count is taken as RGB.
    Format = Components == 1 ? TPixelFormat::L8 : TPixelFormat::R8G8B8;
    return true;
}

bool DescribeBMP(const QByteArray& Bytes, int& Width, int& Height, TPixelFormat& Format,
                 QString& Error) {
    const auto* P = reinterpret_cast<const quint8*>(Bytes.constData());
    const qint64 Size = Bytes.size();
    const quint32 HeaderSize = qFromLittleEndian<quint32>(P + 14);
    // A header size of 12 marks the core header, whose width and height are 16-bit and whose
    // fields sit at other offsets.
    const bool Core = HeaderSize == 12;
    if (Size < 14 + (Core ? 12 : 40)) {
        Error = QStringLiteral("truncated BMP header");
        return false;
    }
    const qint64 W = Core ? qFromLittleEndian<quint16>(P + 18) : qFromLittleEndian<qint32>(P + 18);
    // In the longer headers height is signed, and a negative height means rows stored top-down;
    // only its magnitude becomes Height.
    const qint64 H = Core ? qFromLittleEndian<quint16>(P + 20) : qFromLittleEndian<qint32>(P + 22);
    const int Bits = qFromLittleEndian<quint16>(P + (Core ? 24 : 28));
    // Core headers have no compression field and are read as uncompressed.
    const quint32 Compression = Core ? 0 : qFromLittleEndian<quint32>(P + 30);
    const qint64 DataStart = qFromLittleEndian<quint32>(P + 10);
    // Width must be positive; height may have either sign but must not be zero.
    if (W <= 0 || H == 0 || W > MaxSide || qAbs(H) > MaxSide) {
        Error = QStringLiteral("unsupported bmp dimensions %1x%2").arg(W).arg(H);
        return false;
    }
    if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32) {
        Error = QStringLiteral("unsupported BMP bit count %1").arg(Bits);
        return false;
    }
    // DataStart is the offset of the pixel data from the start of the file, read at byte 10.
    if (DataStart >= Size) {
        Error = QStringLiteral("the BMP pixel data would start at %1, past the end of the file "
                               "(%2 bytes)")
                    .arg(DataStart)
                    .arg(Size);
        return false;
    }
    // Uncompressed rows are padded to whole 32-bit words.
    const bool Plain = Compression == 0 || Compression == 3 || Compression == 6;
    // Example: W 3 at 24 bits is 72 bits, which rounds up to 3 words, or 12 bytes a row. With H of
    // -2 and DataStart 54, the file needs 78 bytes. The 64-bit arithmetic holds even at 16384 a
    // side.
    const qint64 Needed = DataStart + (W * Bits + 31) / 32 * 4 * qAbs(H);
    if (Plain && Needed > Size) {
        Error =
            QStringLiteral("truncated BMP data: %1 bytes needed, %2 present").arg(Needed).arg(Size);
        return false;
    }
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    // Qt's reader decides whether 32-bit pixels carry alpha, by reporting ARGB32 when it keeps the
    // fourth byte.
    const bool Alpha = QImageReader(&Buffer, "bmp").imageFormat() == QImage::Format_ARGB32;
    Width = int(W);
    Height = int(qAbs(H));
    // 1, 4 and 8 bits all become P8, and 16 bits is always taken as 5-5-5.
    Format = Bits == 32   ? (Alpha ? TPixelFormat::A8R8G8B8 : TPixelFormat::X8R8G8B8)
             : Bits == 24 ? TPixelFormat::R8G8B8
             : Bits == 16 ? TPixelFormat::X1R5G5B5
                          : TPixelFormat::P8;
    return true;
}

// Kind is the format name handed to QImageReader; only "bmp" gets a picture prepared in advance.
QImage DecodeWithQt(const QByteArray& Bytes, const char* Kind) {
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, Kind);
    QImage Image;
    if (qstrcmp(Kind, "bmp") == 0) {
        // Qt's reader writes into a picture of the right size and format
        // that it is given; zeros there stand for what an RLE stream skips.
        // Its size is the header's, whose height is negative for rows stored
        // top-down: the picture is as high either way.
        const QSize Size = Reader.size();
        Image = QImage(Size.width(), qAbs(Size.height()), Reader.imageFormat());
        // If the reader reports no usable format, or the size cannot be allocated, the picture is
        // null and no read is attempted.
        if (Image.isNull()) return {};
        Image.fill(0);
    }
    // For any other kind Image is still null here, and read() allocates it.
    if (!Reader.read(&Image)) return {};
    return Image;
}

std::optional<QPointF> RecordedDpi(const QByteArray& Bytes) {
    const auto* P = reinterpret_cast<const quint8*>(Bytes.constData());
    if (IsJPEG(Bytes)) {
        // APP0 right after the start marker: "JFIF\0", version, units, densities.
        if (Bytes.size() < 18 || P[2] != 0xFF || P[3] != 0xE0 ||
            !Bytes.mid(6, 5).startsWith("JFIF\0"))
            return std::nullopt;
        const int Units = P[13];
        const double X = qFromBigEndian<quint16>(P + 14), Y = qFromBigEndian<quint16>(P + 16);
        if (Units == 1) return QPointF(X, Y);
        // Units 2 counts dots per centimetre: 28 per cm gives 71.12 dpi.
        if (Units == 2) return QPointF(X * 2.54, Y * 2.54);
        return std::nullopt; // 0: an aspect ratio only
    }
    // Only headers of 40 bytes or more hold the resolution fields, at 38 and 42; 46 bytes make
    // both readable.
    if (IsBMP(Bytes) && Bytes.size() >= 46 && qFromLittleEndian<quint32>(P + 14) >= 40) {
        const qint32 X = qFromLittleEndian<qint32>(P + 38), Y = qFromLittleEndian<qint32>(P + 42);
        // Nothing is returned only when neither value is positive.
        if (X <= 0 && Y <= 0) return std::nullopt;
        // Pixels per metre times 0.0254 metres per inch: 2835 gives 72.009 dpi.
        return QPointF(X * 0.0254, Y * 0.0254);
    }
    return std::nullopt;
}
