/*
 * Holds one loaded picture file as a list of sub-images, with one per DDS surface or a single one
 * for TGA, JPEG and BMP, plus an active index and any recorded resolution. DDS surfaces keep the
 * file bytes and are decoded into a picture only when ToQImage first asks for them. The other
 * formats are decoded during loading. Resize replaces every sub-image with a decoded, scaled
 * picture and drops its surface.
 */
#include "imaging/MultiImage.h"

#include "imaging/ImageResize.h"
#include "imaging/QtImageFormats.h"
#include "imaging/TGAImage.h"

TImageFileFormat DetectImageFormat(const QByteArray& Bytes) {
    if (IsDDS(Bytes)) return TImageFileFormat::DDS;
    if (IsJPEG(Bytes)) return TImageFileFormat::JPEG;
    if (IsBMP(Bytes)) return TImageFileFormat::BMP;
    // TGA is tried last because it has no signature, so its test is only a plausible header.
    if (LooksLikeTGA(Bytes)) return TImageFileFormat::TGA;
    return TImageFileFormat::None;
}

void TMultiImage::Clear() {
    FBytes.clear();
    FLayout = TDDSLayout();
    FImages.clear();
    FActive = -1;
    FDpi.reset();
}

bool TMultiImage::LoadFromBytes(const QByteArray& Bytes) {
    // Clear runs first, so a failed load leaves an empty object with FActive at -1. FError holds
    // the reason, because Clear itself leaves FError alone.
    Clear();
    FError.clear();
    const TImageFileFormat Kind = DetectImageFormat(Bytes);
    switch (Kind) {
    case TImageFileFormat::DDS:
        if (!ParseDDS(Bytes, FLayout, FError)) return false;
        FBytes = Bytes;
        for (const TDDSSurface& S : FLayout.Surfaces)
            FImages.push_back(TSubImage{S.Width, S.Height, FLayout.Format, S, QImage()});
        break;
    case TImageFileFormat::TGA: {
        TTGAInfo Info;
        QImage Picture = DecodeTGA(Bytes, Info, FError);
        if (Picture.isNull()) return false;
        FImages.push_back(TSubImage{Info.Width, Info.Height, Info.Format, {}, Picture});
        break;
    }
    case TImageFileFormat::JPEG:
    case TImageFileFormat::BMP: {
        TPixelFormat Format = TPixelFormat::Unknown;
        QImage Picture =
            DecodeWithQt(Bytes, Kind == TImageFileFormat::JPEG ? "jpeg" : "bmp", Format, FError);
        if (Picture.isNull()) return false;
        FImages.push_back(TSubImage{Picture.width(), Picture.height(), Format, {}, Picture});
        FDpi = RecordedDpi(Bytes);
        break;
    }
    case TImageFileFormat::None:
        FError = QStringLiteral("not a DDS, TGA, JPEG or BMP image");
        return false;
    }
    FActive = 0;
    return true;
}

void TMultiImage::SetActiveImage(int Index) {
    // Out-of-range indices are clamped: with 3 images, 7 selects 2 and -1 selects 0.
    FActive = FImages.empty() ? -1 : qBound(0, Index, ImageCount() - 1);
}

bool TMultiImage::AllImagesValid() const {
    if (FImages.empty()) return false;
    for (const TSubImage& I : FImages)
        if (I.Width <= 0 || I.Height <= 0 || (I.Picture.isNull() && I.Surface.Length <= 0))
            return false;
    return true;
}

qint64 TMultiImage::Size(int Index) const {
    if (Index < 0 || Index >= ImageCount()) return 0;
    return PixelDataSize(Format(Index), Width(Index), Height(Index));
}

QImage TMultiImage::ToQImage(int Index) const {
    if (Index < 0 || Index >= ImageCount()) return {};
    const TSubImage& I = FImages[size_t(Index)];
    // This assigns through a const reference, so Picture works as a cache filled on the first
    // request, and later calls return it without decoding again.
    if (I.Picture.isNull() && I.Surface.Length > 0)
        I.Picture = DecodeDDSSurface(FBytes, FLayout, I.Surface);
    return I.Picture;
}

void TMultiImage::Resize(int NewWidth, int NewHeight) {
    if (NewWidth <= 0 || NewHeight <= 0) return;
    for (int i = 0; i < ImageCount(); ++i) {
        TSubImage& I = FImages[size_t(i)];
        I.Picture = ToQImage(i).scaled(NewWidth, NewHeight, Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
        I.Width = NewWidth;
        I.Height = NewHeight;
        // An empty surface has no Length, so from here on ToQImage and AllImagesValid rely only on
        // the scaled picture.
        I.Surface = TDDSSurface();
    }
}
