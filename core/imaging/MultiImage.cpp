/*
 * LoadFromBytes detects the format and lets that format's parser or describer check the headers.
 * It then records sub-images without decoding any pixels. ToQImage decodes a sub-image from the
 * shared FBytes the first time it is asked for, and caches the result in the mutable Picture.
 * Resize replaces each picture with a resized one and empties its DDS surface, so the data is
 * never decoded again. FError collects reasons from both loading and decoding.
 */
#include "core/imaging/MultiImage.h"

#include "core/imaging/PictureResize.h"
#include "core/imaging/QtImageFormats.h"
#include "core/imaging/TGAImage.h"

TImageFileFormat DetectImageFormat(const QByteArray& Bytes) {
    // The first test that accepts wins; TGA is tried only after DDS, JPEG and BMP have refused.
    if (IsDDS(Bytes)) return TImageFileFormat::DDS;
    if (IsJPEG(Bytes)) return TImageFileFormat::JPEG;
    if (IsBMP(Bytes)) return TImageFileFormat::BMP;
    if (LooksLikeTGA(Bytes)) return TImageFileFormat::TGA;
    return TImageFileFormat::None;
}

void TMultiImage::Clear() {
    FKind = TImageFileFormat::None;
    FBytes.clear();
    FLayout = TDDSLayout();
    FImages.clear();
    FActive = -1;
    FDpi.reset();
}

bool TMultiImage::LoadFromBytes(const QByteArray& Bytes) {
    // Clearing first means a refused load leaves nothing from an earlier file. Clear does not
    // reset FError, so it is cleared here.
    Clear();
    FError.clear();
    const TImageFileFormat Kind = DetectImageFormat(Bytes);
    TSubImage One;
    switch (Kind) {
    case TImageFileFormat::DDS:
        if (!ParseDDS(Bytes, FLayout, FError)) return false;
        for (const TDDSSurface& S : FLayout.Surfaces)
            FImages.push_back(TSubImage{S.Width, S.Height, FLayout.Format, S, QImage()});
        break;
    case TImageFileFormat::TGA: {
        TTGAInfo Info;
        if (!DescribeTGA(Bytes, Info, FError)) return false;
        FImages.push_back(TSubImage{Info.Width, Info.Height, Info.Format, {}, QImage()});
        break;
    }
    case TImageFileFormat::JPEG:
        if (!DescribeJPEG(Bytes, One.Width, One.Height, One.Format, FError)) return false;
        FImages.push_back(One);
        // Only JPEG and BMP report DPI; for other kinds Clear has already reset it.
        FDpi = RecordedDpi(Bytes);
        break;
    case TImageFileFormat::BMP:
        if (!DescribeBMP(Bytes, One.Width, One.Height, One.Format, FError)) return false;
        FImages.push_back(One);
        FDpi = RecordedDpi(Bytes);
        break;
    case TImageFileFormat::None:
        FError = Bytes.isEmpty() ? QStringLiteral("an empty file")
                                 : QStringLiteral("not a DDS, TGA, JPEG or BMP image");
        return false;
    }
    // Kind, bytes and the active index are set only on success, so a failure leaves FKind None and
    // FActive -1.
    FKind = Kind;
    FBytes = Bytes; // shared, not copied
    FActive = 0;
    return true;
}

void TMultiImage::SetActiveImage(int Index) {
    // For example, with 3 sub-images, Index 7 gives 2 and -4 gives 0.
    FActive = FImages.empty() ? -1 : qBound(0, Index, ImageCount() - 1);
}

bool TMultiImage::AllImagesValid() const {
    if (FImages.empty()) return false;
    for (const TSubImage& I : FImages)
        if (I.Width <= 0 || I.Height <= 0 ||
            (FKind == TImageFileFormat::DDS && I.Picture.isNull() && I.Surface.Length <= 0))
            return false;
    return true;
}

qint64 TMultiImage::Size(int Index) const {
    if (Index < 0 || Index >= ImageCount()) return 0;
    // The size is computed from format and dimensions, not from the file. A 256x256 DXT1 level
    // gives 64*64*8 = 32768. After Resize the original format is still used.
    return PixelDataSize(Format(Index), Width(Index), Height(Index));
}

QImage TMultiImage::ToQImage(int Index) const {
    if (Index < 0 || Index >= ImageCount()) return {};
    const TSubImage& I = FImages[size_t(Index)];
    // Cached pictures, including resized ones, are returned as they are.
    if (!I.Picture.isNull()) return I.Picture;
    switch (FKind) {
    case TImageFileFormat::DDS:
        // An empty surface leaves the picture null. A decode that yields null is tried again on
        // the next call.
        if (I.Surface.Length > 0) I.Picture = DecodeDDSSurface(FBytes, FLayout, I.Surface, &FError);
        break;
    case TImageFileFormat::TGA:
        // Non-DDS files have one sub-image, so the whole buffer is decoded.
        I.Picture = DecodeTGA(FBytes);
        break;
    case TImageFileFormat::JPEG:
        I.Picture = DecodeWithQt(FBytes, "jpeg");
        break;
    case TImageFileFormat::BMP:
        I.Picture = DecodeWithQt(FBytes, "bmp");
        break;
    case TImageFileFormat::None:
        break;
    }
    return I.Picture;
}

void TMultiImage::Resize(int NewWidth, int NewHeight) {
    if (NewWidth <= 0 || NewHeight <= 0) return;
    for (int i = 0; i < ImageCount(); ++i) {
        TSubImage& I = FImages[size_t(i)];
        // ToQImage must run before Surface is reset, while the surface still describes the data to
        // decode.
        I.Picture = ResizePicture(ToQImage(i), NewWidth, NewHeight);
        I.Width = NewWidth;
        I.Height = NewHeight;
        I.Surface = TDDSSurface();
    }
}
