/*
 * Tests the BC7 block decoder on blocks built bit by bit, then tests loading DDS files with a DX10
 * header through TMultiImage. TBlockWriter lays out a block's fields from bit 0 upward, and Solid
 * uses it for one-colour blocks. MakeDx10 writes the 148-byte header that the file tests start
 * from. The file tests cover mip levels, array slices and cube faces, DXGI formats against their
 * legacy-header twins, two-channel and signed formats, formats that are only named, and headers
 * that must be refused.
 */
#include "core/imaging/BC7Decode.h"
#include "core/imaging/InfoBarTexts.h"
#include "core/imaging/MultiImage.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/fixtures/LittleEndian.h"
#include "tests/support/TestSupport.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

using testing::HasSubstr;

namespace {

using TRgba = std::array<int, 4>;

// A BC7 block written field by field from its lowest bit up.
class TBlockWriter {
public:
    // Writes Value's bits lowest first, with bit i going to bit FAt % 8 of byte FAt / 8. For
    // example, Mode(6) puts 64 in 7 bits: six zeros, then a 1 at bit 6. The check flags a value
    // too wide for its field.
    TBlockWriter& Put(int Value, int Bits) {
        EXPECT_LT(Value, 1 << Bits) << "a field wider than its bits, at bit " << FAt;
        // Only 1 bits are set, which relies on the bytes starting at zero; FAt only grows, so no
        // bit is written twice.
        for (int i = 0; i < Bits; ++i, ++FAt)
            if (Value >> i & 1) FBytes[FAt / 8] |= quint8(1 << FAt % 8);
        return *this;
    }
    // The mode's number of 0 bits, then a 1.
    TBlockWriter& Mode(int Number) { return Put(1 << Number, Number + 1); }
    // Endpoint channels: every endpoint's red, then green, blue and (with
    // AlphaBits) alpha.
    TBlockWriter& Endpoints(const std::vector<TRgba>& E, int ColourBits, int AlphaBits) {
        // The order is channel by channel, not endpoint by endpoint: all reds, then all greens,
        // then all blues, then alphas only when AlphaBits is non-zero.
        for (int c = 0; c < (AlphaBits ? 4 : 3); ++c)
            for (const TRgba& End : E)
                Put(End[size_t(c)], c < 3 ? ColourBits : AlphaBits);
        return *this;
    }
    // Index pixel by pixel, one bit short at the anchors.
    TBlockWriter& Indices(const std::array<int, 16>& Index, int Bits,
                          std::initializer_list<int> Anchors) {
        // Each anchor pixel's index is one bit shorter because its top bit is implied zero. Mode 1
        // with 3-bit indices and anchors 0 and 15 takes 14 * 3 + 2 * 2 = 46 bits.
        for (int i = 0; i < 16; ++i)
            Put(Index[size_t(i)],
                std::find(Anchors.begin(), Anchors.end(), i) != Anchors.end() ? Bits - 1 : Bits);
        return *this;
    }
    std::array<quint8, 16> Block() const {
        // Every writer chain must add up to exactly 128 bits; otherwise a field was left out or
        // doubled.
        EXPECT_EQ(FAt, 128) << "the block's fields do not fill 128 bits";
        return FBytes;
    }

private:
    std::array<quint8, 16> FBytes{};
    // The next bit to be written, from 0 up to 128.
    int FAt = 0;
};

// A mode-6 block of one colour: each channel 2 * its 7 bits + the p-bit.
std::array<quint8, 16> Solid(int R7, int G7, int B7, int A7, int P) {
    // Both endpoints are equal and every index is 0, so every pixel has one colour. The bits are 7
    // for the mode, 56 for endpoints, 2 p-bits and 15 * 4 + 3 for indices, which makes 128. For
    // example, Solid(100, 0, 0, 127, 0) decodes to 200, 0, 0, 254.
    return TBlockWriter()
        .Mode(6)
        .Endpoints({{R7, G7, B7, A7}, {R7, G7, B7, A7}}, 7, 7)
        .Put(P, 1)
        .Put(P, 1)
        .Indices({}, 4, {0})
        .Block();
}

TRgba PixelOf(const quint8* Pixels, int i) {
    // Pixels holds RGBA bytes, four per pixel, with pixels in the order the Map strings below read
    // them.
    return {Pixels[4 * i], Pixels[4 * i + 1], Pixels[4 * i + 2], Pixels[4 * i + 3]};
}

TRgba PixelOf(const QImage& Image, int x, int y) {
    const QColor C = Image.pixelColor(x, y);
    return {C.red(), C.green(), C.blue(), C.alpha()};
}

// A DDS file with a DX10 header before Data.
QByteArray MakeDx10(int Width, int Height, int Levels, quint32 Dxgi, quint32 Misc,
                    quint32 ArraySize, const QByteArray& Data) {
    // The 148 bytes are the 4-byte magic, the 124-byte header and the 20-byte DX10 header. Flags
    // 0x1007 mark caps, height, width and pixel format, and 0x20000 is added for a mip count. 0x4
    // at 80 says a FourCC follows, and 0x1000 at 108 is the texture cap. The DX10 part holds the
    // DXGI format at 128, the dimension at 132, the misc flags at 136 (4 marks a cube) and the
    // array size at 140.
    QByteArray B(148, '\0');
    std::memcpy(B.data(), "DDS ", 4);
    Patch32(B, 4, 124);
    Patch32(B, 8, 0x1007 | (Levels > 1 ? 0x20000 : 0));
    Patch32(B, 12, quint32(Height));
    Patch32(B, 16, quint32(Width));
    Patch32(B, 28, quint32(Levels));
    Patch32(B, 76, 32);
    Patch32(B, 80, 0x4); // a FourCC
    std::memcpy(B.data() + 84, "DX10", 4);
    Patch32(B, 108, 0x1000);
    Patch32(B, 128, Dxgi);
    Patch32(B, 132, 3); // a 2D texture
    Patch32(B, 136, Misc);
    Patch32(B, 140, ArraySize);
    return B + Data;
}

QByteArray Bytes(const std::array<quint8, 16>& Block) {
    return QByteArray(reinterpret_cast<const char*>(Block.data()), 16);
}

} // namespace

// One block of each mode with endpoints and indices chosen so that each
// pixel's colour can be worked out by hand: index 0 gives endpoint 0, the
// largest index endpoint 1, others ((64 - w) * e0 + w * e1 + 32) >> 6 with
// w from the weight tables; endpoints widen by repeating their top bits.
TEST(BC7, EveryModeDecodesToColoursWorkedOutByHand) {
    // Worked through for mode 0's pixel 0: endpoint 0's red 15 with p-bit 1 is 31 of 5 bits, which
    // widens to 255. Its green 0 with p-bit 1 is 1, which widens to (1 << 3) | (1 >> 2) = 8,
    // giving 255, 8, 8.
    struct TCase {
        const char* What;
        std::array<quint8, 16> Block;
        const char* Map; // per pixel, rows from the top: an index into Colours
        std::vector<TRgba> Colours;
    };
    // Worked through for mode 1's pixel 2: 6-bit endpoints with their subset's p-bit 0 become 7
    // bits, widened to 8 by repeating the top bit, so red 63 becomes 126 then 253 and blue 32
    // becomes 64 then 129. Index 3 of the 3-bit table weighs 27, so red is (37 * 253 + 32) >> 6 =
    // 146, green is (27 * 253 + 32) >> 6 = 107 and blue is (37 * 129 + 32) >> 6 = 75.
    const TCase Cases[] = {
        {"mode 0: three subsets of partition 0, a p-bit per endpoint",
         TBlockWriter()
             .Mode(0)
             .Put(0, 4)
             .Endpoints({{15, 0, 0}, {0, 0, 0}, {0, 15, 0}, {15, 15, 15}, {0, 0, 15}, {7, 7, 7}}, 4,
                        0)
             .Put(1, 1) // p-bits: 4 bits + p widen from 5 bits
             .Put(0, 1)
             .Put(0, 1)
             .Put(1, 1)
             .Put(1, 1)
             .Put(0, 1)
             // Anchors: 0, then 3 and 15 for the second and third subsets.
             .Indices({0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 7, 7, 0, 0, 0, 0}, 3, {0, 3, 15})
             .Block(),
         "0011 0311 0245 2222",
         {{255, 8, 8, 255},
          {0, 247, 0, 255},
          {8, 8, 255, 255},
          {0, 0, 0, 255},
          {115, 115, 115, 255},
          {255, 255, 255, 255}}},
        {"mode 1: two subsets of partition 13 (top and bottom), a p-bit per subset",
         TBlockWriter()
             .Mode(1)
             .Put(13, 6)
             .Endpoints({{63, 0, 32}, {0, 63, 0}, {10, 20, 30}, {1, 1, 1}}, 6, 0)
             .Put(0, 1)
             .Put(1, 1)
             .Indices({0, 7, 3, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 3}, 3, {0, 15})
             .Block(),
         "0120 0000 3444 4445",
         {{253, 0, 129, 255},
          {0, 253, 0, 255},
          {146, 107, 75, 255}, // weight 27 of 64
          {6, 6, 6, 255},
          {42, 82, 122, 255},
          {27, 50, 73, 255}}}, // the second anchor, 2 bits: weight 27
        {"mode 2: three subsets of partition 6, no p-bits",
         TBlockWriter()
             .Mode(2)
             .Put(6, 6)
             .Endpoints({{31, 0, 0}, {0, 0, 0}, {0, 31, 0}, {0, 0, 31}, {16, 16, 16}, {31, 31, 31}},
                        5, 0)
             // Anchors 0, 15 (second subset) and 3 (third).
             .Indices({0, 0, 3, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0}, 2, {0, 15, 3})
             .Block(),
         "0034 0022 1511 1111",
         {{255, 0, 0, 255},
          {0, 255, 0, 255},
          {132, 132, 132, 255},
          {255, 255, 255, 255},
          {172, 172, 172, 255},
          {0, 84, 171, 255}}},
        {"mode 3: two subsets of partition 1 (the last column), a p-bit per endpoint",
         TBlockWriter()
             .Mode(3)
             .Put(1, 6)
             .Endpoints({{100, 50, 25}, {127, 127, 127}, {0, 0, 0}, {64, 0, 127}}, 7, 0)
             .Put(1, 1)
             .Put(1, 1)
             .Put(1, 1)
             .Put(0, 1)
             .Indices({0, 3, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1}, 2, {0, 15})
             .Block(),
         "0123 0004 0003 0005",
         {{201, 101, 51, 255},
          {255, 255, 255, 255},
          {219, 152, 118, 255},
          {1, 1, 1, 255},
          {128, 0, 254, 255},
          {43, 1, 84, 255}}},
        {"mode 4: rotation 1 swaps alpha and red; the selector gives colour the 3-bit indices",
         TBlockWriter()
             .Mode(4)
             .Put(1, 2)
             .Put(1, 1)
             .Endpoints({{31, 0, 0, 63}, {0, 31, 16, 16}}, 5, 6)
             .Indices({0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, {0}) // alpha
             .Indices({0, 0, 7, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, {0}) // colour
             .Block(),
         "0123 0000 0000 0000",
         {{255, 0, 0, 255}, {65, 0, 0, 255}, {255, 255, 132, 0}, {255, 147, 76, 108}}},
        {"mode 4: no rotation; without the selector colour takes the 2-bit indices",
         TBlockWriter()
             .Mode(4)
             .Put(0, 2)
             .Put(0, 1)
             .Endpoints({{31, 0, 0, 63}, {0, 31, 16, 16}}, 5, 6)
             .Indices({0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, {0}) // colour
             .Indices({0, 0, 7, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3, {0}) // alpha
             .Block(),
         "0123 0000 0000 0000",
         {{255, 0, 0, 255}, {0, 255, 132, 255}, {255, 0, 0, 65}, {255, 0, 0, 145}}},
        {"mode 5: rotation 2 swaps alpha and green; 8-bit alpha endpoints",
         TBlockWriter()
             .Mode(5)
             .Put(2, 2)
             .Endpoints({{127, 0, 64, 200}, {0, 127, 0, 10}}, 7, 8)
             .Indices({0, 0, 0, 0, 0, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, {0}) // colour
             .Indices({0, 0, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 2, {0}) // alpha
             .Block(),
         "0000 0123 0000 0000",
         {{255, 200, 129, 0}, {0, 200, 0, 255}, {84, 10, 42, 171}, {255, 138, 129, 0}}},
        {"mode 6: colour and alpha together, 4-bit indices, p-bits to the low bit",
         TBlockWriter()
             .Mode(6)
             .Endpoints({{10, 20, 30, 127}, {127, 100, 0, 0}}, 7, 7)
             .Put(0, 1)
             .Put(1, 1)
             .Indices({0, 15, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, {0})
             .Block(),
         "0120 0000 0000 0000",
         {{20, 40, 60, 254}, {255, 201, 1, 1}, {145, 126, 29, 120}}},
        {"mode 7: two subsets of partition 0 with alpha, a p-bit per endpoint",
         TBlockWriter()
             .Mode(7)
             .Put(0, 6)
             .Endpoints({{31, 0, 0, 31}, {0, 0, 0, 0}, {0, 31, 0, 16}, {16, 16, 16, 0}}, 5, 5)
             .Put(1, 1)
             .Put(0, 1)
             .Put(0, 1)
             .Put(1, 1)
             .Indices({0, 3, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 2, {0, 15})
             .Block(),
         "0123 0022 0022 0024",
         {{255, 4, 4, 255}, {0, 0, 0, 0}, {0, 251, 0, 130}, {134, 134, 134, 4}, {44, 213, 44, 89}}},
        {"the reserved mode: a first byte of 0 is transparent black",
         {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0xFF},
         "0000 0000 0000 0000",
         {{0, 0, 0, 0}}},
    };
    for (const TCase& C : Cases) {
        quint8 Pixels[64];
        // Filled with 0xAB first so that a pixel the decoder leaves unwritten fails its comparison
        // instead of matching stale zeros.
        std::memset(Pixels, 0xAB, sizeof Pixels);
        DecodeBC7Block(C.Block.data(), Pixels);
        // Spaces only group the rows; each of the 16 digits left indexes Colours for pixel i.
        const QString Map = QString::fromLatin1(C.Map).remove(u' ');
        ASSERT_EQ(Map.size(), 16) << C.What;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(PixelOf(Pixels, i), C.Colours[size_t(Map[i].digitValue())])
                << C.What << ", pixel " << i;
    }
}

TEST(BC7, ADdsOfBc7BlocksDecodesEachBlockInPlaceClippedAtTheEdges) {
    // 6 x 5: four blocks, the right and bottom ones cut; two more levels,
    // 3 x 2 and 1 x 1, of a block each.
    const std::array<quint8, 16> Blocks[] = {
        Solid(100, 0, 0, 127, 0), Solid(0, 100, 0, 127, 1),   Solid(0, 0, 100, 127, 0),
        Solid(50, 50, 50, 60, 1), Solid(127, 127, 0, 127, 1), Solid(10, 20, 30, 40, 0),
    };
    // Blocks follow in file order: the top level's four, row by row, then one block for each
    // smaller level.
    QByteArray Data;
    for (const auto& B : Blocks)
        Data += Bytes(B);
    // Each colour is 2 * channel + p-bit of its Solid block; for example, Solid(50, 50, 50, 60, 1)
    // gives 101, 101, 101, 121.
    const TRgba Colours[] = {{200, 0, 0, 254},     {1, 201, 1, 255},   {0, 0, 200, 254},
                             {101, 101, 101, 121}, {255, 255, 1, 255}, {20, 40, 60, 80}};
    for (const quint32 Dxgi : {97u, 98u, 99u}) { // typeless, UNORM, sRGB: all as stored
        TMultiImage Image;
        ASSERT_TRUE(Image.LoadFromBytes(MakeDx10(6, 5, 3, Dxgi, 0, 1, Data)))
            << Image.Error().toStdString();
        ASSERT_EQ(Image.ImageCount(), 3);
        EXPECT_EQ(Image.Format(0), TPixelFormat::BC7);
        // 64 bytes is four 16-byte blocks, as many as the top level holds.
        EXPECT_EQ(SupportedTexts(Image, QLocale(QLocale::English)).DataFormat,
                  "DataFormat: BC7   (Size in memory: 64 B)");
        const QImage Top = Image.ToQImage(0);
        ASSERT_EQ(Top.size(), QSize(6, 5));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(PixelOf(Top, x, y), Colours[(y / 4) * 2 + x / 4]) << x << "," << y;
        // Level 1, at 3 x 2, is a single clipped block, the fifth.
        EXPECT_EQ(PixelOf(Image.ToQImage(1), 2, 1), Colours[4]);
        EXPECT_EQ(Image.ToQImage(2).size(), QSize(1, 1));
        EXPECT_EQ(PixelOf(Image.ToQImage(2), 0, 0), Colours[5]);
    }
}

TEST(BC7, ArraySlicesAndCubeFacesAreSubImagesInFileOrder) {
    struct TCase {
        const char* What;
        quint32 Misc, ArraySize;
        int Count;
    };
    // A cube counts six faces for each array element, and an array size of 0 is read as one image.
    for (const TCase C : {TCase{"an array of three", 0, 3, 3}, TCase{"one cube", 4, 1, 6},
                          TCase{"two cubes", 4, 2, 12}, TCase{"an array size of 0", 0, 0, 1}}) {
        QByteArray Data;
        // Image i is Solid(i, 2i, 3i), which decodes to 2i, 4i, 6i, 254, so the last image's
        // colour shows it was read from the last block's offset.
        for (int i = 0; i < C.Count; ++i)
            Data += Bytes(Solid(i, 2 * i, 3 * i, 127, 0));
        TMultiImage Image;
        ASSERT_TRUE(Image.LoadFromBytes(MakeDx10(4, 4, 1, 98, C.Misc, C.ArraySize, Data)))
            << C.What << ": " << Image.Error().toStdString();
        ASSERT_EQ(Image.ImageCount(), C.Count) << C.What;
        const int Last = C.Count - 1;
        EXPECT_EQ(PixelOf(Image.ToQImage(Last), 3, 3), (TRgba{2 * Last, 4 * Last, 6 * Last, 254}))
            << C.What;
        // One block short is refused, not read past the end.
        EXPECT_FALSE(
            Image.LoadFromBytes(MakeDx10(4, 4, 1, 98, C.Misc, C.ArraySize, Data.chopped(1))));
        // The refused load leaves this text in Error.
        EXPECT_THAT(Image.Error().toStdString(), HasSubstr("truncated data")) << C.What;
    }
}

// The same data behind a DX10 header decodes as it does behind the legacy
// one; DXGI formats the legacy header has no name for are named as DXGI
// names them. sRGB and typeless variants decode as stored.
TEST(DDSDx10, DxgiFormatsDecodeAsTheirLegacyTwins) {
    const QImage Picture = TestPattern(13, 10);
    struct TCase {
        TPixelFormat Legacy;
        quint32 Dxgi; // written over the fixture's own; 0 keeps it
        TPixelFormat Named;
        const char* Name;
    };
    const TCase Cases[] = {
        {TPixelFormat::DXT1, 0, TPixelFormat::DXT1, "DXT1"},
        {TPixelFormat::DXT1, 70, TPixelFormat::DXT1, "DXT1"},
        {TPixelFormat::DXT1, 72, TPixelFormat::DXT1, "DXT1"},
        {TPixelFormat::DXT3, 75, TPixelFormat::DXT3, "DXT3"},
        {TPixelFormat::DXT5, 0, TPixelFormat::DXT5, "DXT5"},
        {TPixelFormat::DXT5, 78, TPixelFormat::DXT5, "DXT5"},
        {TPixelFormat::ATI1, 0, TPixelFormat::BC4, "BC4"},
        {TPixelFormat::ATI1, 79, TPixelFormat::BC4, "BC4"},
        {TPixelFormat::ATI2, 0, TPixelFormat::BC5, "BC5"},
        {TPixelFormat::ATI2, 82, TPixelFormat::BC5, "BC5"},
        {TPixelFormat::A8B8G8R8, 0, TPixelFormat::R8G8B8A8, "R8G8B8A8"},
        {TPixelFormat::A8B8G8R8, 29, TPixelFormat::R8G8B8A8, "R8G8B8A8"},
        {TPixelFormat::A8B8G8R8, 27, TPixelFormat::R8G8B8A8, "R8G8B8A8"},
        {TPixelFormat::A8R8G8B8, 91, TPixelFormat::B8G8R8A8, "B8G8R8A8"},
        {TPixelFormat::X8R8G8B8, 93, TPixelFormat::B8G8R8X8, "B8G8R8X8"},
        {TPixelFormat::R5G6B5, 0, TPixelFormat::B5G6R5, "B5G6R5"},
        {TPixelFormat::L8, 0, TPixelFormat::R8, "R8"},
        {TPixelFormat::A8, 0, TPixelFormat::A8, "A8"},
    };
    for (const TCase& C : Cases) {
        // Both files hold the same 13 x 10 picture, with two images as the count check confirms.
        // Only the file built with the last option set is patched at 128, the DXGI format field in
        // MakeDx10's layout.
        QByteArray Dx10 = MakeDDS(Picture, {C.Legacy, 2, false, true});
        if (C.Dxgi) Patch32(Dx10, 128, C.Dxgi);
        TMultiImage New, Old;
        ASSERT_TRUE(New.LoadFromBytes(Dx10)) << C.Name << ": " << New.Error().toStdString();
        ASSERT_TRUE(Old.LoadFromBytes(MakeDDS(Picture, {C.Legacy, 2, false, false})));
        // Behind a DX10 header some formats take a DXGI-style name, such as ATI1 shown as BC4 and
        // L8 as R8, while the pixels still match the legacy file.
        EXPECT_EQ(New.Format(0), C.Named) << C.Name;
        EXPECT_THAT(SupportedTexts(New).DataFormat.toStdString(),
                    HasSubstr(std::string(": ") + C.Name + " "));
        ASSERT_EQ(New.ImageCount(), 2);
        // QImage equality compares size, format and every pixel, level by level.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(New.ToQImage(i), Old.ToQImage(i)) << C.Name << " level " << i;
    }
}

TEST(DDSDx10, TwoChannelLayoutsAndSignedBlocks) {
    // R8G8: red and green, no blue.
    QByteArray RG;
    // Two bytes per pixel, red then green: 0 and 200, 10 and 199, 20 and 198, then 30 and 197.
    for (int i = 0; i < 4; ++i)
        RG += char(10 * i), RG += char(200 - i);
    TMultiImage Image;
    ASSERT_TRUE(Image.LoadFromBytes(MakeDx10(2, 2, 1, 49, 0, 1, RG)))
        << Image.Error().toStdString();
    EXPECT_EQ(Image.Format(0), TPixelFormat::R8G8);
    // Pixel (1, 1) is the fourth: red 30, green 197, no blue and opaque alpha.
    EXPECT_EQ(PixelOf(Image.ToQImage(0), 1, 1), (TRgba{30, 197, 0, 255}));

    // Signed endpoints -127 and 127 (-128 read as -127), the first not
    // larger: four values between in fifths, then -1 and 1; shown from 0
    // (-1) to 255 (1). Indices 0..7, twice.
    const char Signed[8] = {char(0x80), 0x7F,       char(0x88), char(0xC6),
                            char(0xFA), char(0x88), char(0xC6), char(0xFA)};
    // Each fifth is 51 of the 0 to 255 range in which the signed values are shown.
    const int Fifths[8] = {0, 255, 51, 102, 153, 204, 0, 255};
    for (const quint32 Dxgi : {81u, 84u}) { // BC4_SNORM, BC5_SNORM
        // BC5 is two BC4 blocks, red then green, so repeating the block gives both channels the
        // same values.
        const QByteArray Block =
            Dxgi == 84 ? QByteArray(Signed, 8).repeated(2) : QByteArray(Signed, 8);
        ASSERT_TRUE(Image.LoadFromBytes(MakeDx10(4, 4, 1, Dxgi, 0, 1, Block)));
        EXPECT_EQ(PixelFormatName(Image.Format(0)), Dxgi == 84 ? "BC5_SNORM" : "BC4_SNORM");
        const QImage P = Image.ToQImage(0);
        for (int i = 0; i < 16; ++i) {
            // The 16 pixels use the eight indices twice, hence i % 8.
            EXPECT_EQ(qRed(P.pixel(i % 4, i / 4)), Fifths[i % 8]) << Dxgi << " pixel " << i;
            EXPECT_EQ(qGreen(P.pixel(i % 4, i / 4)), Fifths[i % 8]) << Dxgi << " pixel " << i;
        }
    }
}

// BC6H is named, so the information bar tells what the file holds, but not
// decoded; a DXGI format the decoder does not know is refused, named by its
// name and number for the bar and the error.
TEST(DDSDx10, FormatsNotDecodedAreNamedAndGiveNoPixels) {
    for (const auto& [Dxgi, Name] : {std::pair{95u, "BC6H_UF16"}, std::pair{96u, "BC6H_SF16"},
                                     std::pair{94u, "BC6H_TYPELESS"}}) {
        TMultiImage Image;
        // 8 x 4 pixels is two 16-byte blocks, the 32 B the bar reports. The load succeeds so that
        // the header can be described, but no image is produced.
        ASSERT_TRUE(Image.LoadFromBytes(MakeDx10(8, 4, 1, Dxgi, 0, 1, QByteArray(32, '\x55'))))
            << Name << ": " << Image.Error().toStdString();
        EXPECT_EQ(
            SupportedTexts(Image, QLocale(QLocale::English)).DataFormat,
            QStringLiteral("DataFormat: %1   (Size in memory: 32 B)").arg(QLatin1String(Name)));
        EXPECT_TRUE(Image.ToQImage(0).isNull()) << Name;
        EXPECT_THAT(Image.Error().toStdString(), HasSubstr(Name));
    }
    // A format without a known name is shown only by its number, as 200 is.
    for (const auto& [Dxgi, Named] :
         {std::pair{0u, "UNKNOWN (DXGI 0)"}, std::pair{10u, "R16G16B16A16_FLOAT (DXGI 10)"},
          std::pair{2u, "R32G32B32A32_FLOAT (DXGI 2)"}, std::pair{131u, "V208 (DXGI 131)"},
          std::pair{200u, "DXGI 200"}}) {
        TMultiImage Image;
        EXPECT_FALSE(Image.LoadFromBytes(MakeDx10(4, 4, 1, Dxgi, 0, 1, QByteArray(1024, 'x'))));
        EXPECT_EQ(Image.NamedFormat(), QLatin1String(Named));
        EXPECT_EQ(Image.Error(), QStringLiteral("unsupported format ") + QLatin1String(Named));
        EXPECT_EQ(UnsupportedTexts(&Image).DataFormat,
                  QStringLiteral("DataFormat: ") + QLatin1String(Named));
        // Width and height from the refused header are still reported.
        EXPECT_EQ(UnsupportedTexts(&Image).Dimension, "Dimension: 4x4 pixels");
    }
}

TEST(DDSDx10, HostileHeadersAreRefusedBeforeAnythingIsAllocated) {
    // A valid 4 x 4 file of one block; each case spoils one field of a copy.
    const QByteArray Good = MakeDx10(4, 4, 1, 98, 0, 1, Bytes(Solid(1, 2, 3, 4, 0)));
    struct TCase {
        const char* Refusal;
        std::function<void(QByteArray&)> Apply;
    };
    // Set builds a case that writes V as 32 bits at offset At.
    auto Set = [](int At, quint32 V) { return [=](QByteArray& B) { Patch32(B, At, V); }; };
    // Cutting to 147 bytes leaves the DX10 header one byte short, and cutting to 128 leaves none
    // of it. Dimension 4 is a volume. The slice limit counts cube faces, so 342 cubes make 2052
    // faces. 2048 slices pass that limit, but the data holds only one block.
    const TCase Cases[] = {
        {"truncated DX10 header", [](QByteArray& B) { B.truncate(128 + 19); }},
        {"truncated DX10 header", [](QByteArray& B) { B.truncate(128); }},
        {"volume textures", Set(132, 4)},
        {"more than 2048", Set(140, 0xFFFFFFFF)},
        {"more than 2048", Set(140, 2049)},
        {"more than 2048",
         [](QByteArray& B) { Patch32(B, 140, 342), Patch32(B, 136, 4); }}, // cubes
        {"truncated data", Set(140, 2048)},
    };
    for (const TCase& C : Cases) {
        QByteArray Bytes = Good;
        C.Apply(Bytes);
        TMultiImage Image;
        EXPECT_FALSE(Image.LoadFromBytes(Bytes)) << C.Refusal;
        EXPECT_THAT(Image.Error().toStdString(), HasSubstr(C.Refusal));
        // A refused load keeps no images.
        EXPECT_EQ(Image.ImageCount(), 0);
    }
}
