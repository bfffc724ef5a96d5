// "BTDX" (BA2) archives of versions 1, 7 and 8: general archives with
// stored and packed entries, texture archives handed out as DDS files,
// and hostile ones.
#include "core/archive/ArchiveFormat.h"
#include "core/archive/BSAUnit.h"
#include "core/archive/DdsHeader.h"
#include "core/imaging/DDSContainer.h"
#include "core/imaging/MultiImage.h"
#include "tests/fixtures/Ba2Builder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/fixtures/LittleEndian.h"
#include "tests/support/TestSupport.h"

#include <QtEndian>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

// Reads the archive from memory under the name x.ba2, which every refusal message has to mention.
std::unique_ptr<TBSA> Open(const QByteArray& Bytes) {
    return std::make_unique<TBSA>(std::make_unique<TMemorySource>(Bytes, QStringLiteral("x.ba2")),
                                  nullptr);
}

// Little-endian 32-bit read at a byte offset, used for checking header fields.
quint32 Peek32(const QByteArray& B, qint64 At) {
    return qFromLittleEndian<quint32>(B.constData() + At);
}

// The same Size and Seed always give the same bytes, so expected contents can be rebuilt at will.
// Each step of Seed shifts every byte by 101, masked to one byte.
QByteArray Noise(qint64 Size, int Seed) {
    QByteArray Bytes(Size, Qt::Uninitialized);
    for (qint64 i = 0; i < Size; ++i)
        Bytes[i] = char((i * 7919 + (i >> 3) * 31 + Seed * 101) & 0xff);
    return Bytes;
}

// Compressible text packed, noise and an empty file stored, a name written
// with slashes, and one in the archives' code page.
std::vector<TBa2File> Files() {
    // 400 repetitive lines give the packed entries something that shrinks.
    QByteArray Text;
    for (int i = 0; i < 400; ++i)
        Text += "line " + QByteArray::number(i) + " of a text that packs well\n";
    return {{"meshes\\armor\\Iron.NIF", Text, true},
            {"textures/Mixed Case.DDS", Noise(3000, 1)},
            {"sound\\empty.wav", {}},
            {"strings\\\xC4\xF0.txt", Text.left(777), true}};
}
// Listed in stored order: the slashed name comes back with backslashes, and the code-page name as
// Unicode text.
const QStringList FileNames = {"meshes\\armor\\Iron.NIF", "textures\\Mixed Case.DDS",
                               "sound\\empty.wav", QStringLiteral("strings\\Др.txt")};

// Sums Ba2LevelSize over the levels and multiplies by the faces, so the data holds exactly the
// surfaces the header describes.
QByteArray Surfaces(quint8 Dxgi, int Width, int Height, int Mips, int Faces, int Seed) {
    qint64 Size = 0;
    for (int l = 0; l < Mips; ++l)
        Size += Ba2LevelSize(Dxgi, Width, Height, l);
    return Noise(Size * Faces, Seed);
}

// A block format cut into a packed top level and stored rest, an
// uncompressed one the other way round, BC7 (a DX10 header), a cube map.
std::vector<TBa2Texture> Textures() {
    // Fields run name, width, height, levels, DXGI format, cube, data and chunks; a chunk is first
    // level, last level and whether it is packed. The four textures make 2 + 2 + 1 + 1 = 6 chunks,
    // and three of them pack a chunk, which are the counts the facts must report.
    return {
        {"textures\\armor\\iron_d.dds",
         16,
         8,
         3,
         71,
         false,
         Surfaces(71, 16, 8, 3, 1, 1),
         {{0, 0, true}, {1, 2, false}}},
        {"textures\\sky\\Clouds.dds",
         8,
         8,
         4,
         28,
         false,
         Surfaces(28, 8, 8, 4, 1, 2),
         {{0, 1, false}, {2, 3, true}}},
        {"textures\\armor\\iron_n.dds",
         8,
         8,
         1,
         98,
         false,
         Surfaces(98, 8, 8, 1, 1, 3),
         {{0, 0, true}}},
        {"textures/sky/cube.dds", 4, 4, 2, 71, true, Surfaces(71, 4, 4, 2, 6, 4), {{0, 1, false}}},
    };
}
// cube.dds was written with forward slashes and is listed with backslashes.
const QStringList TextureNames = {"textures\\armor\\iron_d.dds", "textures\\sky\\Clouds.dds",
                                  "textures\\armor\\iron_n.dds", "textures\\sky\\cube.dds"};

// A texture entry is expected back as a generated DDS header followed by its surfaces.
QByteArray DdsOf(const TBa2Texture& T) {
    return DdsHeaderFor(T.Width, T.Height, T.Mips, T.Dxgi, T.Cube) + T.Data;
}

} // namespace

TEST(Ba2, EveryVersionAndTypeListsItsNamesAndGivesEachEntrysBytes) {
    // Expected bytes are built once; Files() and Textures() give the same data on each call
    // because Noise is deterministic.
    std::vector<QByteArray> General, Texture;
    for (const TBa2File& F : Files())
        General.push_back(F.Data);
    for (const TBa2Texture& T : Textures())
        Texture.push_back(DdsOf(T));
    TScratch Dir;
    for (const quint32 Version : {1u, 7u, 8u})
        for (const bool Textured : {false, true}) {
            const QString Kind = Textured ? QStringLiteral("DX10") : QStringLiteral("GNRL");
            SCOPED_TRACE(QStringLiteral("%1 version %2").arg(Kind).arg(Version).toStdString());
            const QString Archive = Dir.Put(QStringLiteral("%1%2.ba2").arg(Kind).arg(Version),
                                            Textured ? BuildBa2Textures(Textures(), Version)
                                                     : BuildBa2General(Files(), Version));
            const std::vector<QByteArray>& Expected = Textured ? Texture : General;
            const QStringList& Names = Textured ? TextureNames : FileNames;
            TBSA Bsa(Archive, nullptr);
            EXPECT_EQ(Bsa.FormatName(),
                      QStringLiteral("BA2 %1 (version %2)").arg(Kind).arg(Version));
            // The chunk count appears for DX10 only. The packed entries are then Iron.NIF and the
            // strings file in GNRL, and three textures in DX10.
            QStringList Facts = {"Format: BA2 (\"BTDX\")",
                                 QStringLiteral("Version: %1").arg(Version), "Type: " + Kind,
                                 "Files: 4"};
            if (Textured) Facts << "Chunks: 6";
            Facts << (Textured ? "Compressed files: 3 (zlib)" : "Compressed files: 2 (zlib)");
            EXPECT_EQ(Bsa.Format()->Facts(), Facts);

            QStringList Listed;
            for (int i = 0; i < Bsa.Count(); ++i)
                Listed << Bsa.EntryName(i);
            ASSERT_EQ(Listed, Names);
            for (int i = 0; i < Bsa.Count(); ++i) {
                SCOPED_TRACE(Names[i].toStdString());
                // The listed size must equal the bytes extracted; for textures, that includes the
                // DDS header.
                EXPECT_EQ(Bsa.Items(i).FileSize, Expected[size_t(i)].size());
                QByteArray Read;
                ASSERT_TRUE(Bsa.ExtractFileToStream(Read, i));
                EXPECT_EQ(Read, Expected[size_t(i)]);
            }
            // The lookup ignores case, and the texture archive has no such name, so it gives -1.
            EXPECT_EQ(Bsa.GetBSAIndexIgnoreCase("MESHES\\ARMOR\\IRON.NIF"), Textured ? -1 : 0);

            const QString Out = QStringLiteral("out-%1%2/").arg(Kind).arg(Version);
            // Every entry is written below Out, then read back with backslashes turned into folder
            // separators.
            EXPECT_TRUE(Bsa.ExtractAll(Dir.Path(Out)).isEmpty());
            for (int i = 0; i < Names.size(); ++i)
                EXPECT_EQ(Dir.Read(Out + QString(Names[i]).replace(u'\\', u'/')),
                          Expected[size_t(i)])
                    << Names[i].toStdString();
        }
}

// The surfaces a DDS writer made, cut into chunks and handed back, decode
// through the program's DDS reader to the pixels of the file they came from.
TEST(Ba2, ATextureDecodesToThePixelsOfTheFileItWasCutFrom) {
    // Each case pairs the program's pixel format with the DXGI number the archive stores for it,
    // along with a size, a level count and a way of cutting the levels into chunks.
    const struct {
        const char* Name;
        TPixelFormat Format;
        quint8 Dxgi;
        int Width, Height, Levels;
        bool Cube;
        std::vector<TBa2Chunk> Chunks;
    } Cases[] = {
        {"BC1", TPixelFormat::DXT1, 71, 32, 16, 5, false, {{0, 0, true}, {1, 4, false}}},
        {"BC1, a level a chunk",
         TPixelFormat::DXT1,
         71,
         8,
         8,
         4,
         false,
         {{0, 0, false}, {1, 1, true}, {2, 2, false}, {3, 3, true}}},
        {"BC3", TPixelFormat::DXT5, 77, 16, 16, 3, false, {{0, 1, true}, {2, 2, true}}},
        {"B8G8R8A8", TPixelFormat::A8R8G8B8, 87, 8, 4, 2, false, {{0, 1, true}}},
        {"R8G8B8A8", TPixelFormat::A8B8G8R8, 28, 8, 8, 2, false, {{0, 0, false}, {1, 1, false}}},
        {"R8", TPixelFormat::L8, 61, 8, 8, 1, false, {{0, 0, true}}},
        {"A8", TPixelFormat::A8, 65, 4, 4, 1, false, {{0, 0, false}}},
        {"BC1 cube map", TPixelFormat::DXT1, 71, 8, 8, 2, true, {{0, 1, true}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QImage Picture = TestPattern(C.Width, C.Height, 3);
        // MakeDDS writes a whole file. mid(128) drops its legacy header, so only the surfaces go
        // into the archive and the reader has to rebuild a header.
        const QByteArray Source = MakeDDS(Picture, {C.Format, C.Levels, C.Cube, false});
        const TBa2Texture T{"textures\\t.dds", C.Width, C.Height, C.Levels, C.Dxgi, C.Cube,
                            Source.mid(128),   C.Chunks};
        const auto Bsa = Open(BuildBa2Textures({T}, 1));
        QByteArray Dds;
        ASSERT_TRUE(Bsa->ExtractFileToStream(Dds, 0));
        // The size reported before extraction matches the bytes produced.
        EXPECT_EQ(Dds.size(), Bsa->Items(0).FileSize);

        TMultiImage Read, Made;
        ASSERT_TRUE(Read.LoadFromBytes(Dds)) << Read.Error().toStdString();
        ASSERT_TRUE(Made.LoadFromBytes(Source));
        // A cube has six faces per level, so two levels give 12 sub-images.
        ASSERT_EQ(Read.ImageCount(), C.Levels * (C.Cube ? 6 : 1));
        ASSERT_EQ(Read.ImageCount(), Made.ImageCount());
        for (int i = 0; i < Read.ImageCount(); ++i) {
            EXPECT_EQ(Read.Width(i), Made.Width(i)) << i;
            EXPECT_EQ(Read.Height(i), Made.Height(i)) << i;
            const QImage Got = Read.ToQImage(i);
            ASSERT_FALSE(Got.isNull()) << i;
            // Compared as decoded pixels, so the rebuilt header only has to describe the same
            // layout as MakeDDS's, not match it byte for byte.
            EXPECT_EQ(Got, Made.ToQImage(i)) << "sub-image " << i;
        }
    }
}

TEST(Ba2, TheDdsHeaderUsesTheLegacyFormWhereThereIsOne) {
    // Each case gives the expected legacy fields, or FourCC DX10 where there is no legacy form,
    // plus the format the program's parser must read back.
    const struct {
        quint32 Dxgi;
        const char* FourCC; // "DX10": the DX10 header follows
        quint32 PfFlags;
        int Bits;
        quint32 R, G, B, A;
        quint32 Pitch; // of 16 x 8: the top level's size, or a row's
        bool Linear;   // the pitch is the top level's size
        TPixelFormat Read;
    } Cases[] = {
        {71, "DXT1", 0x4, 0, 0, 0, 0, 0, 64, true, TPixelFormat::DXT1},
        {74, "DXT3", 0x4, 0, 0, 0, 0, 0, 128, true, TPixelFormat::DXT3},
        {77, "DXT5", 0x4, 0, 0, 0, 0, 0, 128, true, TPixelFormat::DXT5},
        {80, "ATI1", 0x4, 0, 0, 0, 0, 0, 64, true, TPixelFormat::ATI1},
        {83, "ATI2", 0x4, 0, 0, 0, 0, 0, 128, true, TPixelFormat::ATI2},
        {87, "", 0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 64, false, TPixelFormat::A8R8G8B8},
        {88, "", 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0, 64, false, TPixelFormat::X8R8G8B8},
        {28, "", 0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 64, false, TPixelFormat::A8B8G8R8},
        {61, "", 0x20000, 8, 0xFF, 0, 0, 0, 16, false, TPixelFormat::L8},
        {65, "", 0x2, 8, 0, 0, 0, 0xFF, 16, false, TPixelFormat::A8},
        {98, "DX10", 0x4, 0, 0, 0, 0, 0, 128, true, TPixelFormat::BC7},
        {95, "DX10", 0x4, 0, 0, 0, 0, 0, 128, true, TPixelFormat::BC6H_UF16},
        // An sRGB format keeps what it is.
        {72, "DX10", 0x4, 0, 0, 0, 0, 0, 64, true, TPixelFormat::DXT1},
        {2, "DX10", 0x4, 0, 0, 0, 0, 0, 256, false, TPixelFormat::Unknown},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Dxgi);
        // 16 by 8 with 3 levels. For the pitch, DXT1's 4 by 2 blocks of 8 bytes make 64, 16-byte
        // blocks make 128, a 32-bit row 64 and an 8-bit row 16.
        const QByteArray H = DdsHeaderFor(16, 8, 3, C.Dxgi, false);
        const bool Dx10 = QByteArray(C.FourCC) == "DX10";
        // The legacy header is 128 bytes, and the DX10 extension adds 20.
        ASSERT_EQ(H.size(), Dx10 ? 148 : 128);
        EXPECT_EQ(H.left(4), "DDS ");
        // 124 is the header's own size, not counting the DDS magic.
        EXPECT_EQ(Peek32(H, 4), 124u);
        // Caps, height, width, pixel format and mipmap count, plus linear size for block formats
        // or pitch for the rest.
        EXPECT_EQ(Peek32(H, 8), 0x1u | 0x2 | 0x4 | 0x1000 | 0x20000 | (C.Linear ? 0x80000 : 0x8));
        EXPECT_EQ(Peek32(H, 12), 8u);
        EXPECT_EQ(Peek32(H, 16), 16u);
        EXPECT_EQ(Peek32(H, 20), C.Pitch);
        EXPECT_EQ(Peek32(H, 28), 3u);
        // 32 is the size of the pixel-format structure.
        EXPECT_EQ(Peek32(H, 76), 32u);
        EXPECT_EQ(Peek32(H, 80), C.PfFlags);
        // An empty FourCC is four zero bytes.
        EXPECT_EQ(H.mid(84, 4), QByteArray(C.FourCC).leftJustified(4, '\0'));
        EXPECT_EQ(Peek32(H, 88), quint32(C.Bits));
        EXPECT_EQ(Peek32(H, 92), C.R);
        EXPECT_EQ(Peek32(H, 96), C.G);
        EXPECT_EQ(Peek32(H, 100), C.B);
        EXPECT_EQ(Peek32(H, 104), C.A);
        EXPECT_EQ(Peek32(H, 108), 0x1000u | 0x8 | 0x400000); // texture, complex, mipmap
        EXPECT_EQ(Peek32(H, 112), 0u);
        if (Dx10) {
            // The DX10 extension carries the DXGI format itself, then a dimension, no misc flags
            // and an array size of one.
            EXPECT_EQ(Peek32(H, 128), C.Dxgi);
            EXPECT_EQ(Peek32(H, 132), 3u); // a 2D texture
            EXPECT_EQ(Peek32(H, 136), 0u);
            EXPECT_EQ(Peek32(H, 140), 1u);
        }
        // For the Unknown case, only the header is checked.
        if (C.Read == TPixelFormat::Unknown) continue;
        TDDSLayout L;
        QString Error;
        // The surfaces are zeros of exactly the computed size, so the parser must find three
        // surfaces whose last ends at the end of the file; this shows the header and the size
        // function agree.
        const QByteArray File = H + QByteArray(DdsSurfacesSize(16, 8, 3, C.Dxgi, false), '\0');
        ASSERT_TRUE(ParseDDS(File, L, Error)) << Error.toStdString();
        EXPECT_EQ(L.Format, C.Read);
        EXPECT_EQ(L.Surfaces.size(), 3u);
        EXPECT_EQ(L.Surfaces.back().Offset + L.Surfaces.back().Length, File.size());
    }
}

TEST(Ba2, ACubeMapsHeaderNamesItsSixFaces) {
    for (const quint32 Dxgi : {71u, 98u}) {
        SCOPED_TRACE(Dxgi);
        // 8 by 8, one level, as a cube.
        const QByteArray H = DdsHeaderFor(8, 8, 1, Dxgi, true);
        EXPECT_EQ(Peek32(H, 108), 0x1000u | 0x8); // texture, complex: no mipmaps
        EXPECT_EQ(Peek32(H, 112), 0xFE00u);       // the cube map and all six faces
        if (Dxgi == 98) {
            EXPECT_EQ(Peek32(H, 136), 4u); // a cube
            EXPECT_EQ(Peek32(H, 140), 1u); // one of them
        }
        TDDSLayout L;
        QString Error;
        const QByteArray File = H + QByteArray(DdsSurfacesSize(8, 8, 1, Dxgi, true), '\0');
        ASSERT_TRUE(ParseDDS(File, L, Error)) << Error.toStdString();
        // Six faces of one level each make six surfaces.
        EXPECT_EQ(L.Surfaces.size(), 6u);
        EXPECT_EQ(L.Surfaces.back().Offset + L.Surfaces.back().Length, File.size());
    }
}

TEST(Ba2, TheSurfacesSizeIsEveryLevelOfEveryFace) {
    const struct {
        int Width, Height, Mips;
        quint32 Dxgi;
        bool Cube;
        qint64 Size;
    } Cases[] = {
        {16, 8, 3, 71, false, 64 + 16 + 8}, // 4 x 2 blocks, 2 x 1, 1
        {5, 3, 3, 28, false, 60 + 8 + 4},   // 5 x 3, 2 x 1, 1 x 1 pixels
        {1, 1, 1, 98, false, 16},           // one block however small
        {4, 4, 2, 71, true, (8 + 8) * 6},   // each face's levels
        {1024, 1, 11, 61, false, 2047},     // halving to 1 and no further
        {8, 8, 0, 77, false, 64},           // no count is one level
        {8, 8, 1, 200, false, -1},          // a format not known
    };
    for (const auto& C : Cases)
        EXPECT_EQ(DdsSurfacesSize(C.Width, C.Height, C.Mips, C.Dxgi, C.Cube), C.Size)
            << C.Width << "x" << C.Height << " DXGI " << C.Dxgi;
}

TEST(Ba2, HostileTablesAreRefusedWithTheirReason) {
    // G and T receive the builder's offsets of records, names, chunks and data, so each spoil
    // patches exactly the field it targets.
    TBa2Layout G, T;
    const QByteArray General = BuildBa2General(Files(), 1, &G);
    const QByteArray Texture = BuildBa2Textures(Textures(), 1, &T);
    // Each case spoils one field of the intact bytes and names a phrase the refusal must contain.
    // 0x7fffffff comes back as 2147483647 and 1 << 40 as 1099511627776, and an offset near ~0 must
    // be refused rather than wrap around.
    const struct {
        const char* Name;
        bool Textured;
        std::function<void(QByteArray&)> Spoil;
        const char* Said;
    } Cases[] = {
        {"cut inside the header", false, [](QByteArray& B) { B.truncate(20); },
         "too short for the 24-byte header"},
        {"unknown version", false, [](QByteArray& B) { Patch32(B, 4, 2); }, "version 2"},
        {"unknown type", true, [](QByteArray& B) { B.replace(8, 4, "XXXX"); }, "type \"XXXX\""},
        {"file count past the file", false, [](QByteArray& B) { Patch32(B, 12, 0x7fffffff); },
         "counts 2147483647 files, more than the file holds"},
        {"texture count past the file", true, [](QByteArray& B) { Patch32(B, 12, 100000); },
         "more than the file holds"},
        {"name table past the end", false,
         [](QByteArray& B) { Patch64(B, 16, quint64(B.size()) + 1); }, "its name table"},
        {"name table far past the end", true, [](QByteArray& B) { Patch64(B, 16, ~0ull); },
         "its name table"},
        {"name table inside the records", false, [](QByteArray& B) { Patch64(B, 16, 30); },
         "begins inside its file records"},
        {"name table inside the chunk records", true,
         [&](QByteArray& B) { Patch64(B, 16, quint64(T.Chunks.back())); },
         "begins inside its texture records"},
        {"a name running past the end", false,
         [&](QByteArray& B) { Patch16(B, G.Names.back(), 0xFFFF); },
         "name of file 3 in the name table runs past the end"},
        {"data past the end", false,
         [&](QByteArray& B) { Patch64(B, G.Records[1] + 16, 1ull << 40); },
         "the data of textures\\Mixed Case.DDS (3000 bytes at 1099511627776) lies past the end"},
        {"packed data past the end", false,
         [&](QByteArray& B) { Patch32(B, G.Records[0] + 24, 0x7ffffff0); }, "past the end"},
        {"a chunk past the end", true,
         [&](QByteArray& B) { Patch64(B, T.Chunks[1], quint64(B.size()) - 4); },
         "chunk 1 of textures\\armor\\iron_d.dds"},
        {"a chunk's offset wraps", true, [&](QByteArray& B) { Patch64(B, T.Chunks[0], ~0ull - 8); },
         "lies past the end"},
        {"chunk records of another size", true,
         [&](QByteArray& B) { Patch16(B, T.Records[2] + 14, 32); }, "32 bytes long, not 24"},
        {"more chunks than the file holds", true,
         [&](QByteArray& B) { B[T.Records[3] + 13] = char(255); }, "past the end of the file"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case starts from a fresh copy of the untouched archive.
        QByteArray Bytes = C.Textured ? Texture : General;
        C.Spoil(Bytes);
        // Only opening runs inside the lambda, so these tables are refused when the archive is
        // opened, before any entry is read.
        const TFileError E = CaughtFileError([&] { Open(Bytes); });
        EXPECT_THAT(E.what(), HasSubstr("x.ba2"));
        EXPECT_THAT(E.what(), HasSubstr(C.Said));
    }
}

// A damaged entry is an error naming it; the others stay readable, one at a
// time and extracted all together.
TEST(Ba2, AnEntryThatCannotBeUnpackedIsNamedAndTheRestReads) {
    // Version 8 this time; the offsets in G and T again aim the spoils.
    TBa2Layout G, T;
    const QByteArray General = BuildBa2General(Files(), 8, &G);
    const QByteArray Texture = BuildBa2Textures(Textures(), 8, &T);
    // Each spoil damages packed bytes, shrinks a declared size, or inflates one past the 1 GiB
    // limit the message names. The short-chunk cases show the arithmetic: iron_d takes 64 + 16 + 8
    // = 88 bytes, and the 4 by 4 cube in format 71 takes 8 + 8 per face, six times, for 96,
    // against the 80 patched in.
    const struct {
        const char* Name;
        bool Textured;
        std::function<void(QByteArray&)> Spoil;
        const char* Entry;
        const char* Said;
    } Cases[] = {
        {"stream damaged", false,
         [&](QByteArray& B) {
             // Flipping bits in two bytes of the first packed stream leaves its record intact but
             // the stream unreadable.
             B[G.Data[0] + 3] = char(B[G.Data[0] + 3] ^ 0x5a);
             B[G.Data[0] + 9] = char(B[G.Data[0] + 9] ^ 0x33);
         },
         "meshes\\armor\\Iron.NIF", "cannot be unpacked"},
        {"declared smaller", false, [&](QByteArray& B) { Patch32(B, G.Records[0] + 28, 100); },
         "meshes\\armor\\Iron.NIF", "more than the 100 bytes declared"},
        {"a bomb", false, [&](QByteArray& B) { Patch32(B, G.Records[0] + 28, 0xfffffff0); },
         "meshes\\armor\\Iron.NIF", "more than the 1 GiB"},
        {"chunk unpacked size huge", true,
         [&](QByteArray& B) { Patch32(B, T.Chunks[0] + 12, 0xfffffff0); },
         "textures\\armor\\iron_d.dds", "more than the 1 GiB"},
        {"a packed chunk damaged", true,
         [&](QByteArray& B) { B[T.Data[0] + 5] = char(B[T.Data[0] + 5] ^ 0x77); },
         "textures\\armor\\iron_d.dds", "chunk 0: "},
        // The stored chunk of the levels 1 and 2 declares 8 bytes fewer.
        {"chunks short of the mipmaps", true,
         [&](QByteArray& B) { Patch32(B, T.Chunks[1] + 12, Peek32(B, T.Chunks[1] + 12) - 8); },
         "textures\\armor\\iron_d.dds",
         "its chunks hold 80 bytes, where a texture of 16 x 8 in DXGI format 71 with 3 mipmap "
         "levels takes 88"},
        {"a cube map's chunk short of its faces", true,
         [&](QByteArray& B) { Patch32(B, T.Chunks[5] + 12, 16 * 5); }, "textures\\sky\\cube.dds",
         "where a texture of 4 x 4 (six faces) in DXGI format 71 with 2 mipmap levels takes 96"},
    };
    TScratch Dir;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        QByteArray Bytes = C.Textured ? Texture : General;
        C.Spoil(Bytes);
        // Each case overwrites the same spoilt.ba2, whose name the error must carry.
        const QString Archive = Dir.Put("spoilt.ba2", Bytes);
        TBSA Bsa(Archive, nullptr);
        // The entry is found by name, since the damage lies in the data and records, not in the
        // names.
        const int Spoilt = Bsa.GetBSAIndexIgnoreCase(C.Entry);
        ASSERT_GE(Spoilt, 0);
        QByteArray Read;
        const TFileError E = CaughtFileError([&] { Bsa.ExtractFileToStream(Read, Spoilt); });
        EXPECT_THAT(E.what(), HasSubstr("spoilt.ba2"));
        EXPECT_THAT(E.what(), HasSubstr(C.Entry));
        EXPECT_THAT(E.what(), HasSubstr(C.Said));

        // Entry 1 is Mixed Case.DDS or Clouds.dds, and no spoil touches its record, chunks or
        // data.
        const int Other = 1; // untouched by every spoil
        const QByteArray Expected = C.Textured ? DdsOf(Textures()[1]) : Files()[1].Data;
        ASSERT_TRUE(Bsa.ExtractFileToStream(Read, Other));
        EXPECT_EQ(Read, Expected);

        // Each case extracts into its own folder, with spaces turned into dashes.
        const QString Out = QStringLiteral("out-%1").arg(C.Name).replace(u' ', u'-');
        try {
            // ExtractAll goes on past the damaged entry and then throws TExtractError listing
            // exactly that one.
            Bsa.ExtractAll(Dir.Path(Out));
            ADD_FAILURE() << "extracted every entry";
        } catch (const TExtractError& All) {
            ASSERT_EQ(All.Failures().size(), 1u);
            EXPECT_EQ(All.Failures()[0].Entry, QString::fromLatin1(C.Entry));
        }
        // The untouched entry was still written during the failed extraction.
        EXPECT_EQ(Dir.Read(Out + u'/' + QString(Bsa.EntryName(Other)).replace(u'\\', u'/')),
                  Expected);
    }
}

TEST(Ba2, TheFormatIsToldByItsFirstBytesOnly) {
    // The magic BTDX decides the format: three bytes are too few, and lower case does not count.
    EXPECT_TRUE(ArchiveFormatOf(QByteArrayView("BTDX\1\0\0\0", 8)));
    EXPECT_FALSE(ArchiveFormatOf(QByteArrayView("BTD", 3)));
    EXPECT_FALSE(ArchiveFormatOf(QByteArrayView("btdx\1\0\0\0", 8)));
    // Named .bsa, or anything, it is opened as what it is; with no files
    // it is an empty archive.
    TScratch Dir;
    // A BA2 named .bsa opens as BA2 with its four entries.
    TBSA Odd(Dir.Put("odd.bsa", BuildBa2General(Files(), 7)), nullptr);
    EXPECT_EQ(Odd.FormatName(), "BA2 GNRL (version 7)");
    EXPECT_EQ(Odd.Count(), 4);
    for (const bool Textured : {false, true}) {
        // An archive with no files or textures opens with a count of zero.
        const auto Empty = Open(Textured ? BuildBa2Textures({}) : BuildBa2General({}));
        EXPECT_EQ(Empty->Count(), 0);
    }
}
