#include "core/imaging/PixelFormat.h"

QString PixelFormatName(TPixelFormat Format) {
    switch (Format) {
    case TPixelFormat::DXT1:
        return QStringLiteral("DXT1");
    case TPixelFormat::DXT3:
        return QStringLiteral("DXT3");
    case TPixelFormat::DXT5:
        return QStringLiteral("DXT5");
    case TPixelFormat::ATI1:
        return QStringLiteral("ATI1");
    case TPixelFormat::ATI2:
        return QStringLiteral("ATI2");
    case TPixelFormat::A8R8G8B8:
        return QStringLiteral("A8R8G8B8");
    case TPixelFormat::X8R8G8B8:
        return QStringLiteral("X8R8G8B8");
    case TPixelFormat::A8B8G8R8:
        return QStringLiteral("A8B8G8R8");
    case TPixelFormat::X8B8G8R8:
        return QStringLiteral("X8B8G8R8");
    case TPixelFormat::R8G8B8:
        return QStringLiteral("R8G8B8");
    case TPixelFormat::R5G6B5:
        return QStringLiteral("R5G6B5");
    case TPixelFormat::A1R5G5B5:
        return QStringLiteral("A1R5G5B5");
    case TPixelFormat::X1R5G5B5:
        return QStringLiteral("X1R5G5B5");
    case TPixelFormat::A4R4G4B4:
        return QStringLiteral("A4R4G4B4");
    case TPixelFormat::L8:
        return QStringLiteral("L8");
    case TPixelFormat::A8L8:
        return QStringLiteral("A8L8");
    case TPixelFormat::A8:
        return QStringLiteral("A8");
    case TPixelFormat::P8:
        return QStringLiteral("P8");
    case TPixelFormat::Unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

bool IsBlockFormat(TPixelFormat Format) {
    switch (Format) {
    case TPixelFormat::DXT1:
    case TPixelFormat::DXT3:
    case TPixelFormat::DXT5:
    case TPixelFormat::ATI1:
    case TPixelFormat::ATI2:
        return true;
    default:
        return false;
    }
}

int BitsPerPixel(TPixelFormat Format) {
    switch (Format) {
    case TPixelFormat::A8R8G8B8:
    case TPixelFormat::X8R8G8B8:
    case TPixelFormat::A8B8G8R8:
    case TPixelFormat::X8B8G8R8:
        return 32;
    case TPixelFormat::R8G8B8:
        return 24;
    case TPixelFormat::R5G6B5:
    case TPixelFormat::A1R5G5B5:
    case TPixelFormat::X1R5G5B5:
    case TPixelFormat::A4R4G4B4:
    case TPixelFormat::A8L8:
        return 16;
    case TPixelFormat::L8:
    case TPixelFormat::A8:
    case TPixelFormat::P8:
        return 8;
    default:
        return 0;
    }
}

qint64 PixelDataSize(TPixelFormat Format, qint64 Width, qint64 Height) {
    if (IsBlockFormat(Format)) {
        const qint64 BlockBytes =
            Format == TPixelFormat::DXT1 || Format == TPixelFormat::ATI1 ? 8 : 16;
        return qMax<qint64>(1, (Width + 3) / 4) * qMax<qint64>(1, (Height + 3) / 4) * BlockBytes;
    }
    return (Width * Height * BitsPerPixel(Format) + 7) / 8;
}
