#pragma once

#include "core/imaging/DDSContainer.h"
#include "core/imaging/PixelFormat.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

enum class TImageFileFormat { None, DDS, TGA, JPEG, BMP };

// The format of a file, told from its bytes; None when it is none of these.
TImageFileFormat DetectImageFormat(const QByteArray& Bytes);

// Every sub-image of one image file (each mipmap level and cube face of a
// DDS texture is one) with an active one. Sub-images are described from the
// file's headers, after the data they promise is checked to be there; their
// pixels are decoded only when a sub-image is first asked for as a picture,
// so describing a file costs nothing in proportion to its picture.
class TMultiImage {
public:
    // Loads every sub-image of Bytes; false, with the reason in Error() and
    // no sub-images, when the data is refused. Error() also says why
    // ToQImage gave a null picture for a format only named (BC6H).
    bool LoadFromBytes(const QByteArray& Bytes);
    void Clear();
    QString Error() const { return FError; }
    // The pixel format a texture's header names when the texture was
    // refused for that format ("R16G16B16A16_FLOAT (DXGI 10)"), for the
    // information bar; empty otherwise.
    QString NamedFormat() const { return FLayout.Named; }
    // Its size, from the same header; 0 x 0 otherwise.
    QSize NamedSize() const { return QSize(FLayout.NamedWidth, FLayout.NamedHeight); }

    int ImageCount() const { return int(FImages.size()); }
    // The active sub-image; setting clamps into 0 .. count - 1 (-1 when empty).
    int ActiveImage() const { return FActive; }
    void SetActiveImage(int Index);
    // Whether every sub-image has data and positive dimensions.
    bool AllImagesValid() const;

    int Width(int Index) const { return FImages[size_t(Index)].Width; }
    int Height(int Index) const { return FImages[size_t(Index)].Height; }
    TPixelFormat Format(int Index) const { return FImages[size_t(Index)].Format; }
    // Bytes the sub-image's data occupies in its own format.
    qint64 Size(int Index) const;
    // Resolution in dots per inch, only when the file records one.
    std::optional<QPointF> Dpi() const { return FDpi; }

    // The sub-image as a picture: RGBA8888 for DDS and TGA files, JPEG and
    // BMP pictures as Qt reads them. Null for a bad index, or when the data
    // cannot be decoded after all.
    QImage ToQImage(int Index) const;
    // Resizes every sub-image to Width x Height.
    void Resize(int Width, int Height);

private:
    struct TSubImage {
        int Width = 0;
        int Height = 0;
        TPixelFormat Format = TPixelFormat::Unknown;
        TDDSSurface Surface;    // DDS data still to decode
        mutable QImage Picture; // decoded, or resized
    };

    TImageFileFormat FKind = TImageFileFormat::None;
    QByteArray FBytes;
    TDDSLayout FLayout;
    std::vector<TSubImage> FImages;
    int FActive = -1;
    std::optional<QPointF> FDpi;
    mutable QString FError; // set by ToQImage too
};
