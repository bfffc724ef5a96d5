/*
 * Recognises JPEG and BMP files by their leading bytes, decodes them through Qt's image readers
 * into RGBA8888, and reads the resolution each file records. Decoding reads the size from the
 * header before any pixels and refuses a side above MaxSide. It also reports the file's own pixel
 * layout, taken from its bit depth rather than from the decoded image.
 */
#include "imaging/QtImageFormats.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace {
constexpr int MaxSide = 16384;
}

bool IsJPEG(const QByteArray& Bytes) {
    return Bytes.startsWith("\xFF\xD8\xFF");
}

bool IsBMP(const QByteArray& Bytes) {
    // "BM", then a header size of a known BITMAPINFOHEADER family member.
    if (Bytes.size() < 26 || !Bytes.startsWith("BM")) return false;
    // The info header's size is stored little-endian at byte 14, straight after the 14-byte file
    // header.
    const quint32 HeaderSize = qFromLittleEndian<quint32>(Bytes.constData() + 14);
    return HeaderSize == 12 || HeaderSize == 40 || HeaderSize == 52 || HeaderSize == 56 ||
           HeaderSize == 64 || HeaderSize == 108 || HeaderSize == 124;
}

QImage DecodeWithQt(const QByteArray& Bytes, const char* Kind, TPixelFormat& Format,
                    QString& Error) {
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, Kind);
    // size() reads only the header, so an oversized or unreadable file is refused before any
    // pixels are decoded.
    const QSize Size = Reader.size();
    if (!Size.isValid() || Size.width() > MaxSide || Size.height() > MaxSide) {
        Error = QStringLiteral("unsupported %1 dimensions %2x%3")
                    .arg(QString::fromLatin1(Kind))
                    .arg(Size.width())
                    .arg(Size.height());
        return {};
    }
    QImage Image;
    if (!Reader.read(&Image)) {
        Error =
            QStringLiteral("bad %1 data: %2").arg(QString::fromLatin1(Kind), Reader.errorString());
        return {};
    }
    if (qstrcmp(Kind, "jpeg") == 0) {
        Format = Image.isGrayscale() ? TPixelFormat::L8 : TPixelFormat::R8G8B8;
    } else {
        const int Bits =
            Bytes.size() >= 30 ? qFromLittleEndian<quint16>(Bytes.constData() + 28) : 0;
        Format = Bits == 32
                     ? (Image.hasAlphaChannel() ? TPixelFormat::A8R8G8B8 : TPixelFormat::X8R8G8B8)
                 : Bits == 24 ? TPixelFormat::R8G8B8
                 : Bits == 16 ? TPixelFormat::X1R5G5B5
                              : TPixelFormat::P8;
    }
    // Whatever layout Format reports, the pixels returned are RGBA8888.
    return Image.convertToFormat(QImage::Format_RGBA8888);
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
        // Units 2 mean dots per centimetre, so 118 per cm gives about 299.7 dpi.
        if (Units == 2) return QPointF(X * 2.54, Y * 2.54);
        return std::nullopt; // 0: an aspect ratio only
    }
    // A header size of at least 40 guarantees that the resolution fields at bytes 38 and 42 exist.
    if (IsBMP(Bytes) && Bytes.size() >= 46 && qFromLittleEndian<quint32>(P + 14) >= 40) {
        const qint32 X = qFromLittleEndian<qint32>(P + 38), Y = qFromLittleEndian<qint32>(P + 42);
        if (X <= 0 && Y <= 0) return std::nullopt;
        // Pixels per metre become dots per inch: 2835 × 0.0254 gives about 72 dpi. If only one
        // value is positive, both are still returned.
        return QPointF(X * 0.0254, Y * 0.0254);
    }
    return std::nullopt;
}
