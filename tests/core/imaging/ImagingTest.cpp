#include "core/imaging/ImageResize.h"
#include "core/imaging/InfoBarTexts.h"
#include "core/imaging/MultiImage.h"
#include "core/imaging/PreviewCompose.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/support/TestSupport.h"

#include <QtEndian>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

// Largest difference of any channel between two pictures of equal size.
int MaxDifference(const QImage& A, const QImage& B) {
    const QImage X = A.convertToFormat(QImage::Format_RGBA8888),
                 Y = B.convertToFormat(QImage::Format_RGBA8888);
    if (X.size() != Y.size()) return 1000;
    int Max = 0;
    for (int y = 0; y < X.height(); ++y)
        for (int i = 0; i < X.width() * 4; ++i)
            Max = qMax(Max, qAbs(int(X.constScanLine(y)[i]) - int(Y.constScanLine(y)[i])));
    return Max;
}

// Mean absolute difference of the colour channels.
double MeanDifference(const QImage& A, const QImage& B, bool WithAlpha) {
    const QImage X = A.convertToFormat(QImage::Format_RGBA8888),
                 Y = B.convertToFormat(QImage::Format_RGBA8888);
    double Sum = 0;
    qint64 N = 0;
    for (int y = 0; y < X.height(); ++y)
        for (int x = 0; x < X.width(); ++x)
            for (int c = 0; c < (WithAlpha ? 4 : 3); ++c, ++N)
                Sum +=
                    qAbs(int(X.constScanLine(y)[4 * x + c]) - int(Y.constScanLine(y)[4 * x + c]));
    return Sum / double(N);
}

} // namespace

TEST(DDS, UncompressedLayoutsDecodeExactly) {
    const QImage Picture = TestPattern(37, 21);
    // Each layout with the name a DX10 header gives it (Unknown: none).
    for (const auto& [F, Dxgi] : {std::pair{TPixelFormat::A8R8G8B8, TPixelFormat::B8G8R8A8},
                                  {TPixelFormat::X8R8G8B8, TPixelFormat::B8G8R8X8},
                                  {TPixelFormat::A8B8G8R8, TPixelFormat::R8G8B8A8},
                                  {TPixelFormat::R8G8B8, TPixelFormat::Unknown},
                                  {TPixelFormat::R5G6B5, TPixelFormat::B5G6R5},
                                  {TPixelFormat::A1R5G5B5, TPixelFormat::B5G5R5A1},
                                  {TPixelFormat::X1R5G5B5, TPixelFormat::Unknown},
                                  {TPixelFormat::A4R4G4B4, TPixelFormat::B4G4R4A4},
                                  {TPixelFormat::L8, TPixelFormat::R8},
                                  {TPixelFormat::A8L8, TPixelFormat::Unknown},
                                  {TPixelFormat::A8, TPixelFormat::A8}}) {
        for (const bool Dx10 : {false, true}) {
            if (Dx10 && Dxgi == TPixelFormat::Unknown) continue;
            TMultiImage Image;
            ASSERT_TRUE(Image.LoadFromBytes(MakeDDS(Picture, {F, 1, false, Dx10})))
                << PixelFormatName(F).toStdString() << " " << Image.Error().toStdString();
            EXPECT_EQ(Image.Format(0), Dx10 ? Dxgi : F);
            EXPECT_EQ(Image.Size(0), qint64(37) * 21 * BitsPerPixel(F) / 8);
            EXPECT_EQ(MaxDifference(Image.ToQImage(0), ExpectedUncompressed(Picture, F)), 0)
                << PixelFormatName(F).toStdString() << (Dx10 ? " DX10" : "");
        }
    }
}

TEST(DDS, BlockFormatsDecodeCloseToTheOriginal) {
    const QImage Picture = TestPattern(64, 32);
    struct TCase {
        TPixelFormat Format;
        bool Alpha;
        double Tolerance;
    };
    for (const TCase C : {TCase{TPixelFormat::DXT1, false, 6}, TCase{TPixelFormat::DXT3, true, 6},
                          TCase{TPixelFormat::DXT5, true, 6}}) {
        TMultiImage Image;
        ASSERT_TRUE(Image.LoadFromBytes(MakeDDS(Picture, {C.Format, 1, false, false})));
        EXPECT_LT(MeanDifference(Image.ToQImage(0), Picture, C.Alpha), C.Tolerance)
            << PixelFormatName(C.Format).toStdString();
    }
    // ATI1 is grey from red; ATI2 carries red and green.
    TMultiImage One, Two;
    ASSERT_TRUE(One.LoadFromBytes(MakeDDS(Picture, {TPixelFormat::ATI1, 1, false, false})));
    ASSERT_TRUE(Two.LoadFromBytes(MakeDDS(Picture, {TPixelFormat::ATI2, 1, false, true})));
    const QImage A = One.ToQImage(0), B = Two.ToQImage(0);
    const QImage P = Picture.convertToFormat(QImage::Format_RGBA8888);
    double RedError = 0, GreenError = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            RedError += qAbs(A.constScanLine(y)[4 * x] - P.constScanLine(y)[4 * x]);
            EXPECT_EQ(A.constScanLine(y)[4 * x], A.constScanLine(y)[4 * x + 1]);
            GreenError += qAbs(B.constScanLine(y)[4 * x + 1] - P.constScanLine(y)[4 * x + 1]);
        }
    EXPECT_LT(RedError / (64 * 32), 4);
    EXPECT_LT(GreenError / (64 * 32), 4);
}

TEST(DDS, MipmapsAndCubeFacesAreSubImagesInFileOrder) {
    TMultiImage Image;
    ASSERT_TRUE(Image.LoadFromBytes(
        MakeDDS(TestPattern(512, 512), {TPixelFormat::DXT1, 10, false, false})));
    ASSERT_EQ(Image.ImageCount(), 10);
    EXPECT_TRUE(Image.AllImagesValid());
    EXPECT_EQ(Image.Width(9), 1);
    EXPECT_EQ(Image.Size(0), 131072);
    EXPECT_EQ(Image.Size(9), 8); // one whole block

    TMultiImage Cube;
    ASSERT_TRUE(
        Cube.LoadFromBytes(MakeDDS(TestPattern(16, 16), {TPixelFormat::A8R8G8B8, 5, true, false})));
    ASSERT_EQ(Cube.ImageCount(), 30);
    EXPECT_EQ(Cube.Width(5), 16); // face 2 starts again at full size
    EXPECT_EQ(Cube.Width(4), 1);
    EXPECT_EQ(MaxDifference(Cube.ToQImage(5),
                            ExpectedUncompressed(TestPattern(16, 16, 1), TPixelFormat::A8R8G8B8)),
              0);

    TMultiImage Dx10Cube;
    EXPECT_TRUE(
        Dx10Cube.LoadFromBytes(MakeDDS(TestPattern(8, 8), {TPixelFormat::DXT5, 4, true, true})));
    EXPECT_EQ(Dx10Cube.ImageCount(), 24);
}

TEST(DDS, HostileHeadersAreRefused) {
    const QByteArray Good = MakeDDS(TestPattern(64, 64), {TPixelFormat::DXT1, 7, false, false});
    struct TMutation {
        const char* Refusal;
        std::function<void(QByteArray&)> Apply;
    };
    auto Set = [](int At, quint32 V) {
        return [=](QByteArray& B) { qToLittleEndian<quint32>(V, B.data() + At); };
    };
    const TMutation Mutations[] = {
        {"unsupported dimensions", Set(12, 65535)},
        {"unsupported dimensions",
         [](QByteArray& B) {
             qToLittleEndian<quint32>(65535, B.data() + 12);
             qToLittleEndian<quint32>(65535, B.data() + 16);
         }},
        {"unsupported dimensions", Set(16, 0)},
        {"mipmap levels", Set(28, 8)},
        {"missing faces", Set(112, 0x200 | 0x400)},
        {"truncated data", [](QByteArray& B) { B.chop(1); }},
        {"truncated DDS header", [](QByteArray& B) { B.truncate(100); }},
        {"bad DDS header size", Set(4, 100)},
        {"unsupported compression", Set(84, 0x12345678)},
        {"volume textures", Set(112, 0x200000)},
    };
    for (const TMutation& M : Mutations) {
        QByteArray Bytes = Good;
        M.Apply(Bytes);
        TMultiImage Image;
        EXPECT_FALSE(Image.LoadFromBytes(Bytes)) << M.Refusal;
        EXPECT_THAT(Image.Error().toStdString(), HasSubstr(M.Refusal));
        EXPECT_EQ(Image.ImageCount(), 0);
        EXPECT_EQ(Image.ActiveImage(), -1);
    }
    // Masks that disagree with the bit count.
    QByteArray Bytes = MakeDDS(TestPattern(4, 4), {TPixelFormat::R5G6B5, 1, false, false});
    qToLittleEndian<quint32>(0xFF0000, Bytes.data() + 92);
    TMultiImage Image;
    EXPECT_FALSE(Image.LoadFromBytes(Bytes));
    EXPECT_THAT(Image.Error().toStdString(), HasSubstr("masks"));
}

TEST(TGA, EveryLayoutDecodesToThePicture) {
    // Flat regions give the RLE encoder runs to make.
    QImage Picture = TestPattern(23, 17).convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 10; ++x)
        Picture.setPixel(x, 3, qRgba(10, 20, 30, 255));
    struct TCase {
        TTGAOptions O;
        int Tolerance;
    };
    const TCase Cases[] = {
        {{2, 32, false, false, false}, 0}, {{2, 32, true, true, true}, 0},
        {{2, 24, false, true, false}, 0},  {{2, 24, true, false, true}, 0},
        {{3, 8, false, false, false}, 0},  {{3, 8, true, true, false}, 0},
        {{1, 8, false, false, true}, 0},   {{1, 8, true, true, false}, 0},
    };
    // A picture of few colours for the colour-mapped cases.
    QImage Few(23, 17, QImage::Format_ARGB32);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            Few.setPixel(x, y, qRgb((x / 4) * 40, (y / 4) * 50, 200));
    for (const TCase& C : Cases) {
        const QImage& Source = C.O.Type == 1 ? Few : Picture;
        TMultiImage Image;
        ASSERT_TRUE(Image.LoadFromBytes(MakeTGA(Source, C.O))) << Image.Error().toStdString();
        QImage Expected = Source.convertToFormat(QImage::Format_RGBA8888);
        if (C.O.Bits == 24 || C.O.Type == 1)
            Expected = Source.convertToFormat(QImage::Format_RGB32)
                           .convertToFormat(QImage::Format_RGBA8888);
        if (C.O.Type == 3) {
            for (int y = 0; y < Expected.height(); ++y)
                for (int x = 0; x < Expected.width(); ++x) {
                    const QRgb P = Source.pixel(x, y);
                    const int G = (qRed(P) * 77 + qGreen(P) * 150 + qBlue(P) * 29) >> 8;
                    Expected.setPixel(x, y, qRgb(G, G, G));
                }
        }
        EXPECT_EQ(MaxDifference(Image.ToQImage(0), Expected), C.Tolerance)
            << "type " << C.O.Type << " bits " << C.O.Bits << " rle " << C.O.Rle << " top "
            << C.O.TopOrigin;
    }
}

TEST(TGA, HostileFilesAreRefused) {
    const QByteArray Good = MakeTGA(TestPattern(16, 16), {2, 32, false, false, false});
    QByteArray Huge = Good;
    qToLittleEndian<quint16>(16000, Huge.data() + 12);
    qToLittleEndian<quint16>(16000, Huge.data() + 14);
    QByteArray Cut = Good.left(Good.size() - 10);
    QByteArray Index = MakeTGA(TestPattern(8, 8).convertToFormat(QImage::Format_RGB32),
                               {1, 8, false, false, false});
    Index[Index.size() - 1] = char(250); // beyond the palette
    QByteArray RleHuge = MakeTGA(TestPattern(16, 16), {2, 32, true, false, false});
    qToLittleEndian<quint16>(16000, RleHuge.data() + 12);
    qToLittleEndian<quint16>(16000, RleHuge.data() + 14);
    for (const auto& [Bytes, Refusal] :
         {std::pair{Huge, "truncated"}, std::pair{Cut, "truncated"},
          std::pair{Index, "out of range"}, std::pair{RleHuge, "truncated"}}) {
        TMultiImage Image;
        EXPECT_FALSE(Image.LoadFromBytes(Bytes)) << Refusal;
        EXPECT_THAT(Image.Error().toStdString(), HasSubstr(Refusal));
    }
}

TEST(QtFormats, JpegAndBmpWithAndWithoutResolution) {
    const QImage Picture = TestPattern(40, 30);
    struct TCase {
        const char* Kind;
        int Dpi;
        TImageFileFormat Format;
    };
    for (const TCase C :
         {TCase{"jpeg", 72, TImageFileFormat::JPEG}, TCase{"jpeg", 0, TImageFileFormat::JPEG},
          TCase{"bmp", 300, TImageFileFormat::BMP}, TCase{"bmp", 0, TImageFileFormat::BMP}}) {
        const QByteArray Bytes = MakeQtImage(Picture, C.Kind, C.Dpi);
        EXPECT_EQ(DetectImageFormat(Bytes), C.Format);
        TMultiImage Image;
        ASSERT_TRUE(Image.LoadFromBytes(Bytes)) << Image.Error().toStdString();
        EXPECT_EQ(Image.ImageCount(), 1);
        EXPECT_EQ(Image.Width(0), 40);
        EXPECT_EQ(Image.Format(0), TPixelFormat::R8G8B8);
        const double Tolerance = C.Format == TImageFileFormat::JPEG ? 8 : 0.01; // BMP is lossless
        EXPECT_LT(
            MeanDifference(Image.ToQImage(0), Picture.convertToFormat(QImage::Format_RGB32), false),
            Tolerance);
        if (C.Dpi == 0) {
            EXPECT_FALSE(Image.Dpi().has_value()) << C.Kind;
        } else {
            ASSERT_TRUE(Image.Dpi().has_value()) << C.Kind;
            EXPECT_NEAR(Image.Dpi()->x(), C.Dpi, 0.5);
        }
    }
    TMultiImage Image;
    EXPECT_FALSE(Image.LoadFromBytes("neither an image nor anything else"));
    EXPECT_EQ(DetectImageFormat("neither"), TImageFileFormat::None);
}

TEST(MultiImage, ActiveImageIsClamped) {
    TMultiImage Image;
    Image.SetActiveImage(3);
    EXPECT_EQ(Image.ActiveImage(), -1);
    ASSERT_TRUE(
        Image.LoadFromBytes(MakeDDS(TestPattern(8, 8), {TPixelFormat::DXT1, 4, false, false})));
    for (const auto& [Set, Got] :
         {std::pair{-5, 0}, std::pair{2, 2}, std::pair{4, 3}, std::pair{99, 3}}) {
        Image.SetActiveImage(Set);
        EXPECT_EQ(Image.ActiveImage(), Got);
    }
}

TEST(InfoBar, TextsFollowTheActiveSubImage) {
    TMultiImage Image;
    ASSERT_TRUE(Image.LoadFromBytes(
        MakeDDS(TestPattern(512, 512), {TPixelFormat::DXT1, 10, false, false})));
    const QLocale English(QLocale::English);
    TInfoBarTexts T = SupportedTexts(Image, English);
    EXPECT_EQ(T.Dimension, "Dimension: 512x512 pixels");
    EXPECT_EQ(T.DataFormat, "DataFormat: DXT1   (Size in memory: 128 KiB)");
    EXPECT_EQ(T.ActImage, "SubImage: 1/10");
    Image.SetActiveImage(9);
    T = SupportedTexts(Image, English);
    EXPECT_EQ(T.Dimension, "Dimension: 1x1 pixels");
    EXPECT_EQ(T.DataFormat, "DataFormat: DXT1   (Size in memory: 8 B)");
    EXPECT_EQ(T.ActImage, "SubImage: 10/10");

    const TInfoBarTexts U = UnsupportedTexts();
    EXPECT_EQ(U.Dimension, "Dimension: ");
    EXPECT_EQ(U.DataFormat, "DataFormat: ");
    EXPECT_EQ(U.ActImage, "0/0");
}

TEST(InfoBar, SizesUnitsAndResolution) {
    struct TCase {
        int Width, Height;
        TPixelFormat Format;
        QLocale Locale;
        const char* Size;
    };
    const TCase Cases[] = {
        {64, 32, TPixelFormat::A8R8G8B8, QLocale(QLocale::English),
         "8,192 B"},                                                     // exactly 8192 bytes
        {8193, 1, TPixelFormat::L8, QLocale(QLocale::English), "8 KiB"}, // one byte more
        {1024, 1024, TPixelFormat::A8R8G8B8, QLocale(QLocale::English), "4,096 KiB"},
        {1024, 1024, TPixelFormat::A8R8G8B8, QLocale(QLocale::German), "4.096 KiB"},
    };
    for (const TCase& C : Cases) {
        TMultiImage Image;
        ASSERT_TRUE(Image.LoadFromBytes(
            MakeDDS(TestPattern(C.Width, C.Height), {C.Format, 1, false, false})));
        EXPECT_THAT(SupportedTexts(Image, C.Locale).DataFormat.toStdString(), HasSubstr(C.Size));
    }
    TMultiImage Jpeg;
    ASSERT_TRUE(Jpeg.LoadFromBytes(MakeQtImage(TestPattern(16, 16), "jpeg", 72)));
    EXPECT_EQ(SupportedTexts(Jpeg).Dimension, "Dimension: 16x16 pixels (DPI 72x72)");
}

TEST(Resize, ThumbnailsStartFromASmallMipmapAndKeepTheAspect) {
    TMultiImage Image;
    ASSERT_TRUE(Image.LoadFromBytes(
        MakeDDS(TestPattern(128, 64), {TPixelFormat::A8R8G8B8, 8, false, false})));
    const QImage Thumb = Thumbnail(Image, 32);
    EXPECT_EQ(Thumb.size(), QSize(32, 16));
    // 64 x 32 (level 1) halved: compare with the level's own 2x2 averages.
    EXPECT_LT(MeanDifference(Thumb, Image.ToQImage(2), true), 3);

    // Transparent pixels do not darken their neighbours.
    QImage Two(2, 2, QImage::Format_RGBA8888);
    Two.fill(Qt::transparent);
    Two.setPixelColor(0, 0, QColor(200, 100, 50, 255));
    const QImage One = ResizePicture(Two, 1, 1);
    EXPECT_NEAR(One.pixelColor(0, 0).red(), 200, 1); // premultiplied at alpha 64: within 1
    EXPECT_EQ(One.pixelColor(0, 0).green(), 100);
    EXPECT_EQ(One.pixelColor(0, 0).alpha(), 64);
    EXPECT_EQ(ResizePicture(TestPattern(30, 20), 7, 5).size(), QSize(7, 5));
    // An opaque picture halves to the same pixels by either road.
    QImage Opaque = TestPattern(10, 6)
                        .convertToFormat(QImage::Format_RGB32)
                        .convertToFormat(QImage::Format_RGBA8888);
    QImage WithAlpha = Opaque;
    WithAlpha.setPixelColor(9, 5, QColor(1, 2, 3, 254)); // not opaque: the general road
    const QImage Fast = ResizePicture(Opaque, 5, 3), General = ResizePicture(WithAlpha, 5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            if (x == 4 && y == 2) continue; // the pixel made not opaque
            EXPECT_EQ(Fast.pixel(x, y), General.pixel(x, y)) << x << "," << y;
        }

    Image.Resize(16, 8);
    EXPECT_EQ(Image.Width(3), 16);
    EXPECT_EQ(Image.ToQImage(3).size(), QSize(16, 8));
}

TEST(TGA, RunsAcrossRowsAndPastTheEndDecodeCleanly) {
    for (const int Count : {8, 128}) { // the whole 4 x 2 picture, and far past its end
        QByteArray Bytes(18, '\0');
        Bytes[2] = 10; // RLE true-colour
        Bytes[12] = 4;
        Bytes[14] = 2;
        Bytes[16] = 32;
        Bytes[17] = 0x28; // top-left origin, 8 alpha bits
        Bytes += char(0x80 | (Count - 1));
        Bytes += QByteArray("\x30\x20\x10\xFF", 4); // B, G, R, A
        TMultiImage Image;
        ASSERT_TRUE(Image.LoadFromBytes(Bytes)) << Count << ": " << Image.Error().toStdString();
        const QImage P = Image.ToQImage(0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(P.pixelColor(x, y), QColor(0x10, 0x20, 0x30)) << Count;
    }
}

namespace {

// A BMP file laid out by hand: a 40-byte header, a grey palette for 8 bits
// and below, then Data.
QByteArray MakeBmp(int Width, int Height, int Bits, int Compression, const QByteArray& Data) {
    const int Palette = Bits <= 8 ? (1 << Bits) * 4 : 0;
    QByteArray B(14 + 40 + Palette, '\0');
    B[0] = 'B', B[1] = 'M';
    qToLittleEndian<quint32>(quint32(B.size() + Data.size()), B.data() + 2);
    qToLittleEndian<quint32>(quint32(14 + 40 + Palette), B.data() + 10);
    qToLittleEndian<quint32>(40, B.data() + 14);
    qToLittleEndian<qint32>(Width, B.data() + 18);
    qToLittleEndian<qint32>(Height, B.data() + 22);
    qToLittleEndian<quint16>(1, B.data() + 26);
    qToLittleEndian<quint16>(quint16(Bits), B.data() + 28);
    qToLittleEndian<quint32>(quint32(Compression), B.data() + 30);
    for (int i = 0; i < Palette / 4; ++i)
        B[54 + 4 * i] = B[54 + 4 * i + 1] = B[54 + 4 * i + 2] = char(i * 255 / (Palette / 4 - 1));
    return B + Data;
}

// A JPEG marker stream with one frame header and Scans empty scans.
QByteArray MakeJpegScans(int Side, int Scans) {
    QByteArray B("\xFF\xD8", 2);
    auto Segment = [&](quint8 Marker, const QByteArray& Body) {
        B += char(0xFF);
        B += char(Marker);
        B += char((Body.size() + 2) >> 8);
        B += char((Body.size() + 2) & 0xFF);
        B += Body;
    };
    QByteArray Frame(9, '\0');
    Frame[0] = 8;
    qToBigEndian<quint16>(quint16(Side), Frame.data() + 1);
    qToBigEndian<quint16>(quint16(Side), Frame.data() + 3);
    Frame[5] = 1, Frame[6] = 1, Frame[7] = 0x11;
    Segment(0xC2, Frame); // progressive
    for (int i = 0; i < Scans; ++i) {
        Segment(0xDA, QByteArray("\x01\x01\x00\x00\x00\x00", 6));
        B += QByteArray("\x00\x00", 2); // entropy-coded data
    }
    return B + QByteArray("\xFF\xD9", 2);
}

} // namespace

TEST(HostileImages, TruncatedAndMisplacedDataIsRefused) {
    const QByteArray Plain = MakeBmp(64, 64, 24, 0, QByteArray(64 * 64 * 3, 'x'));
    QByteArray Offset = Plain;
    qToLittleEndian<quint32>(quint32(Plain.size() + 10), Offset.data() + 10);
    QByteArray Map = MakeTGA(TestPattern(8, 8).convertToFormat(QImage::Format_RGB32),
                             {1, 8, true, false, false});
    Map[Map.size() - 1] = char(250); // the last RLE packet's value lies beyond the palette
    QByteArray Below = MakeTGA(TestPattern(8, 8).convertToFormat(QImage::Format_RGB32),
                               {1, 8, false, false, false});
    qToLittleEndian<quint16>(1, Below.data() + 3); // the map starts at index 1 ...
    Below[Below.size() - 1] = char(0);             // ... and index 0 is used
    QByteArray Scans = MakeJpegScans(4096, 5000);
    const std::pair<QByteArray, const char*> Cases[] = {
        {Plain.left(354), "truncated BMP data"},
        {Offset, "past the end of the file"},
        {Map, "out of range"},
        {Below, "out of range"},
        {Scans, "more than 500 scans"},
        {Scans.left(10), "no frame header"}, // cut inside it
    };
    for (const auto& [Bytes, Refusal] : Cases) {
        TMultiImage Image;
        EXPECT_FALSE(Image.LoadFromBytes(Bytes)) << Refusal;
        EXPECT_THAT(Image.Error().toStdString(), HasSubstr(Refusal));
    }
    TMultiImage Fewer;
    ASSERT_TRUE(Fewer.LoadFromBytes(MakeJpegScans(4096, 500))) << Fewer.Error().toStdString();
    EXPECT_EQ(Fewer.Format(0), TPixelFormat::L8);
}

TEST(HostileImages, LargePicturesAreDescribedWithoutDecoding) {
    // 16384 x 16384 in runs of 128 pixels: 16 MB of file for 1 GiB of picture.
    QByteArray Tga(18, '\0');
    Tga[2] = 10; // RLE true-colour
    qToLittleEndian<quint16>(16384, Tga.data() + 12);
    qToLittleEndian<quint16>(16384, Tga.data() + 14);
    Tga[16] = 24;
    Tga += QByteArray("\xFF\x10\x20\x30", 4).repeated(16384 * 16384 / 128);
    TMultiImage Image;
    ASSERT_TRUE(Image.LoadFromBytes(Tga)) << Image.Error().toStdString();
    EXPECT_EQ(Image.Width(0), 16384);
    EXPECT_EQ(Image.Format(0), TPixelFormat::R8G8B8);
    EXPECT_EQ(SupportedTexts(Image).Dimension, "Dimension: 16384x16384 pixels");
    Tga.chop(1); // one byte short is refused, though nothing was decoded
    EXPECT_FALSE(Image.LoadFromBytes(Tga));
}

TEST(HostileImages, PixelsAnRleBmpSkipsReadAsZeros) {
    // A run of 4 pixels of index 5, a move of (2, 1), a run of 2 of index 6,
    // then the end of the picture: everything else is index 0.
    const QByteArray Rle("\x04\x05\x00\x02\x02\x01\x02\x06\x00\x01", 10);
    TMultiImage Image;
    ASSERT_TRUE(Image.LoadFromBytes(MakeBmp(8, 4, 8, 1, Rle))) << Image.Error().toStdString();
    const QImage P = Image.ToQImage(0).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(P.size(), QSize(8, 4));
    QStringList Rows;
    for (int y = 0; y < 4; ++y) {
        QString Row;
        for (int x = 0; x < 8; ++x)
            Row += QString::number(qRed(P.pixel(x, y)) / 1); // the grey palette: index i is i
        Rows << Row;
    }
    EXPECT_EQ(Rows, (QStringList{"00000000", "00000000", "00000066", "55550000"}));
}

TEST(DDS, Bc4AndBc5BlocksDecodeToTheirExactValuesInBothModes) {
    // Two endpoints and 3-bit indices: with the first endpoint larger, six
    // values between them in sevenths; otherwise four in fifths, then 0 and 255.
    const quint8 Descending[8] = {200,  10,   0x88, 0xC6,
                                  0xFA, 0x88, 0xC6, 0xFA}; // indices 0..7, twice
    const quint8 Ascending[8] = {10, 200, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
    const int Sevenths[8] = {200, 10, 173, 146, 119, 91, 64, 37};
    const int Fifths[8] = {10, 200, 48, 86, 124, 162, 0, 255};
    for (const bool Two : {false, true}) {
        QByteArray Dds = MakeDDS(QImage(4, 4, QImage::Format_RGBA8888),
                                 {Two ? TPixelFormat::ATI2 : TPixelFormat::ATI1, 1, false, false});
        const qsizetype Data = Dds.size() - (Two ? 16 : 8);
        std::memcpy(Dds.data() + Data, Descending, 8);
        if (Two) std::memcpy(Dds.data() + Data + 8, Ascending, 8);
        TMultiImage Image;
        ASSERT_TRUE(Image.LoadFromBytes(Dds));
        const QImage P = Image.ToQImage(0);
        for (int i = 0; i < 16; ++i) {
            const QRgb C = P.pixel(i % 4, i / 4);
            EXPECT_EQ(qRed(C), Sevenths[i % 8]) << "pixel " << i;
            EXPECT_EQ(qGreen(C), Two ? Fifths[i % 8] : Sevenths[i % 8]) << "pixel " << i;
        }
    }
}

TEST(PreviewCompose, ColourAloneAlphaAloneAndTheCheckerboard) {
    QImage Picture(16, 1, QImage::Format_ARGB32);
    for (int x = 0; x < 16; ++x)
        Picture.setPixel(x, 0, x < 8 ? qRgba(200, 100, 50, 0) : qRgba(10, 20, 30, 128));
    const QImage Colour = ComposePreview(Picture, TChannelView::Colour);
    EXPECT_EQ(Colour.pixel(0, 0), qRgb(200, 100, 50)); // colour kept where fully transparent
    EXPECT_EQ(Colour.pixel(8, 0), qRgb(10, 20, 30));
    const QImage Alpha = ComposePreview(Picture, TChannelView::Alpha);
    EXPECT_EQ(Alpha.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(Alpha.pixel(8, 0), qRgb(128, 128, 128));
    const QImage All = ComposePreview(Picture, TChannelView::All);
    EXPECT_EQ(All.pixel(0, 0), qRgb(255, 255, 255)); // the board's light square shows through
    const QRgb Half = All.pixel(8, 0);               // half over the board's grey square
    EXPECT_NEAR(qRed(Half), (10 + 204) / 2, 2);
    EXPECT_NEAR(qBlue(Half), (30 + 204) / 2, 2);
    EXPECT_EQ(ComposePreview(Picture, TChannelView::All).size(), Picture.size());
}

TEST(PreviewCompose, APartIsThatPartOfTheWhole) {
    // A picture is composed only where it is seen: each part must match
    // the whole, the checkerboard included.
    const QImage Picture = TestPattern(40, 24).convertToFormat(QImage::Format_RGBA8888);
    const QRect Parts[] = {{5, 3, 9, 7}, {0, 0, 40, 24}, {31, 17, 20, 20}, {8, 8, 8, 8}};
    for (const TChannelView View : {TChannelView::All, TChannelView::Colour, TChannelView::Alpha}) {
        const QImage Whole = ComposePreview(Picture, View);
        for (const QRect& Part : Parts)
            EXPECT_EQ(ComposePreview(Picture, View, Part),
                      Whole.copy(Part.intersected(Picture.rect())))
                << int(View) << " " << Part.x() << "," << Part.y();
    }
    EXPECT_TRUE(ComposePreview(Picture, TChannelView::All, {50, 50, 4, 4}).isNull());
}

TEST(QtFormats, ATopDownBmpDecodesRightWayUp) {
    // Rows stored from the top: a negative height in the header.
    const QImage Picture = TestPattern(6, 4).convertToFormat(QImage::Format_RGB32);
    TMultiImage Image;
    ASSERT_TRUE(Image.LoadFromBytes(MakeTopDownBmp(Picture))) << Image.Error().toStdString();
    EXPECT_EQ(Image.Height(0), 4);
    const QImage Decoded = Image.ToQImage(0);
    ASSERT_EQ(Decoded.size(), QSize(6, 4));
    EXPECT_EQ(MaxDifference(Decoded, Picture), 0);
    EXPECT_EQ(Thumbnail(Image, 3).size(), QSize(3, 2));
}

TEST(Resize, LargeReductionsAverageEveryPixelAsASmoothScaleDoes) {
    // Pictures reduced by factors of 2 to 1024, some not whole: the result
    // is the area average that Qt's smooth scaling gives, transparent pixels
    // weighing nothing.
    QImage Holes = TestPattern(1024, 512).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < Holes.height(); y += 2)
        for (int x = 0; x < Holes.width(); ++x)
            Holes.setPixel(x, y, 0);
    struct TCase {
        const char* What;
        QImage Source;
        QSize Size;
    };
    // RGBA8888 as the decoder gives it, with its alpha ramp or opaque.
    auto Rgba = [](int W, int H) {
        return TestPattern(W, H).convertToFormat(QImage::Format_RGBA8888);
    };
    auto OpaqueRgba = [](int W, int H) {
        return TestPattern(W, H)
            .convertToFormat(QImage::Format_RGB32)
            .convertToFormat(QImage::Format_RGBA8888);
    };
    const TCase Cases[] = {
        {"alpha, to one pixel", Rgba(1024, 1024), {1, 1}},
        {"alpha, halved twice", Rgba(1024, 512), {256, 128}},
        {"alpha, by factors not whole", Rgba(1000, 600), {7, 5}},
        {"opaque, by 16", OpaqueRgba(1024, 512), {64, 32}},
        {"opaque, halved twice", OpaqueRgba(512, 256), {128, 64}},
        {"another format, by factors not whole", TestPattern(1000, 600), {7, 5}},
        {"transparent rows", Holes, {8, 4}},
    };
    for (const TCase& C : Cases) {
        const QImage Small = ResizePicture(C.Source, C.Size.width(), C.Size.height());
        ASSERT_EQ(Small.size(), C.Size) << C.What;
        const QImage Reference =
            C.Source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                .scaled(C.Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(MeanDifference(Small, Reference, true), 4) << C.What;
    }
}
