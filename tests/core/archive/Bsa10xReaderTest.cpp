// "BSA\0" archives of versions 103, 104 and 105: every flag that changes the
// layout, stored and compressed entries, embedded names, and hostile ones.
#include "core/archive/ArchiveFormat.h"
#include "core/archive/BSAUnit.h"
#include "core/archive/BSAVerify.h"
#include "tests/fixtures/Bsa10xBuilder.h"
#include "tests/fixtures/LittleEndian.h"
#include "tests/support/TestSupport.h"

#include <QDirIterator>
#include <QtEndian>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

std::unique_ptr<TBSA> Open(const QByteArray& Bytes) {
    return std::make_unique<TBSA>(std::make_unique<TMemorySource>(Bytes, QStringLiteral("x.bsa")),
                                  nullptr);
}

// Compressible text, a picture-like run of bytes, an empty file, and one
// stored the other way from the archive's default.
std::vector<TBsa10xEntry> Sample() {
    QByteArray Text;
    for (int i = 0; i < 400; ++i)
        Text += "line " + QByteArray::number(i) + " of a text that packs well\n";
    QByteArray Noise(3000, Qt::Uninitialized);
    for (int i = 0; i < Noise.size(); ++i)
        Noise[i] = char((i * 7919 + (i >> 3) * 31) & 0xff);
    return {{"meshes\\armor\\iron", "cuirass.nif", Text},
            {"textures\\armor\\iron", "cuirass.dds", Noise},
            {"textures\\armor\\iron", "empty.dds", {}},
            {"meshes\\armor\\iron", "Helmet.NIF", Text.left(777), true}};
}

QString PathOf(const TBsa10xEntry& E) {
    return QString::fromLatin1(E.Folder + '\\' + E.File);
}

} // namespace

TEST(Bsa10x, EveryLayoutListsItsNamesAndGivesEachEntrysBytes) {
    const struct {
        const char* Name;
        TBsa10xOptions Options;
        qint64 Compressed; // entries the archive keeps compressed
    } Layouts[] = {
        {"103 stored", {103, 0x3, false, false}, 1},
        {"103 compressed", {103, 0x3, false, true}, 3},
        {"104 compressed, names embedded", {104, 0x3, true, true}, 3},
        {"104 stored, names embedded", {104, 0x3, true, false}, 1},
        {"105 compressed (LZ4)", {105, 0x3, false, true}, 3},
        {"105 stored, names embedded", {105, 0x3, true, false}, 1},
        // Without the file names block the embedded paths name the files.
        {"105 names only embedded", {105, 0x1, true, true}, 3},
        // Without folder names the embedded paths name the folders.
        {"104 folders named only embedded", {104, 0x2, true, true}, 3},
    };
    const std::vector<TBsa10xEntry> Entries = Sample();
    for (const auto& L : Layouts) {
        SCOPED_TRACE(L.Name);
        const auto Bsa = Open(BuildBsa10x(Entries, L.Options));
        EXPECT_EQ(Bsa->FormatName(), QStringLiteral("BSA %1").arg(L.Options.Version));
        ASSERT_EQ(Bsa->Count(), 4);
        qint64 Packed = 0;
        for (int i = 0; i < Bsa->Count(); ++i) {
            // The builder groups a folder's files; find each by its name.
            const TBsa10xEntry* E = nullptr;
            for (const TBsa10xEntry& Each : Entries)
                if (PathOf(Each) == Bsa->EntryName(i)) E = &Each;
            ASSERT_TRUE(E) << Bsa->EntryName(i).toStdString();
            EXPECT_EQ(Bsa->Items(i).FileSize, E->Data.size());
            Packed += Bsa->Items(i).Packing != TFileData::TPacking::Stored;
            QByteArray Read;
            ASSERT_TRUE(Bsa->ExtractFileToStream(Read, i));
            EXPECT_EQ(Read, E->Data) << Bsa->EntryName(i).toStdString();
        }
        EXPECT_EQ(Packed, L.Compressed);
        EXPECT_EQ(Bsa->GetBSAIndexIgnoreCase("MESHES\\ARMOR\\IRON\\HELMET.NIF"),
                  Bsa->GetBSAIndex("meshes\\armor\\iron\\Helmet.NIF"));
        EXPECT_EQ(Bsa->Root().Count(), 2); // the meshes and textures folders
    }
}

TEST(Bsa10x, ExtractingEverythingWritesTheUnpackedBytes) {
    TScratch Dir;
    const std::vector<TBsa10xEntry> Entries = Sample();
    for (const quint32 Version : {104u, 105u}) {
        SCOPED_TRACE(Version);
        const QString Archive = Dir.Put(QStringLiteral("a%1.bsa").arg(Version),
                                        BuildBsa10x(Entries, {Version, 0x3, true, true}));
        TBSA Bsa(Archive, nullptr);
        const QString Out = Dir.Path(QStringLiteral("out%1/").arg(Version));
        EXPECT_TRUE(Bsa.ExtractAll(Out).isEmpty());
        for (const TBsa10xEntry& E : Entries)
            EXPECT_EQ(Dir.Read(QStringLiteral("out%1/").arg(Version) +
                               QString(PathOf(E)).replace(u'\\', u'/')),
                      E.Data)
                << PathOf(E).toStdString();
    }
}

// A damaged entry is an error naming it; the others stay readable.
TEST(Bsa10x, AnEntryThatCannotBeUnpackedIsNamedAndTheRestReads) {
    const std::vector<TBsa10xEntry> Entries = Sample();
    for (const quint32 Version : {104u, 105u}) {
        TBsa10xLayout L;
        const QByteArray Good = BuildBsa10x(Entries, {Version, 0x3, false, true}, &L);
        // Record order: the meshes folder first (cuirass.nif, Helmet.NIF),
        // then the textures; cuirass.nif is compressed.
        const qint64 Size = L.Data[0];
        const struct {
            const char* Name;
            std::function<void(QByteArray&)> Spoil;
            const char* Said;
        } Cases[] = {
            {"stream damaged",
             [&](QByteArray& B) {
                 B[Size + 4 + 3] = char(B[Size + 4 + 3] ^ 0x5a);
                 B[Size + 4 + 9] = char(B[Size + 4 + 9] ^ 0x33);
             },
             "cannot be unpacked"},
            {"declared larger", [&](QByteArray& B) { Patch32(B, Size, 20000); },
             "cannot be unpacked"},
            {"declared smaller", [&](QByteArray& B) { Patch32(B, Size, 100); },
             "more than the 100 bytes declared"},
            {"a bomb", [&](QByteArray& B) { Patch32(B, Size, 0x7ffffff0); }, "more than the 1 GiB"},
        };
        for (const auto& C : Cases) {
            SCOPED_TRACE(std::string(C.Name) + " " + std::to_string(Version));
            QByteArray Bytes = Good;
            C.Spoil(Bytes);
            const auto Bsa = Open(Bytes);
            const int Spoilt = Bsa->GetBSAIndexIgnoreCase("meshes\\armor\\iron\\cuirass.nif");
            QByteArray Read;
            const TFileError E = CaughtFileError([&] { Bsa->ExtractFileToStream(Read, Spoilt); });
            EXPECT_THAT(E.what(), HasSubstr("cuirass.nif"));
            EXPECT_THAT(E.what(), HasSubstr(C.Said));
            const int Other = Bsa->GetBSAIndexIgnoreCase("textures\\armor\\iron\\cuirass.dds");
            ASSERT_TRUE(Bsa->ExtractFileToStream(Read, Other));
            EXPECT_EQ(Read, Entries[1].Data);
        }
    }
}

TEST(Bsa10x, HostileTablesAreRefusedWithTheirReason) {
    TBsa10xLayout L;
    const QByteArray Good = BuildBsa10x(Sample(), {105, 0x3, false, true}, &L);
    const struct {
        const char* Name;
        std::function<void(QByteArray&)> Spoil;
        const char* Said;
    } Cases[] = {
        {"Xbox", [](QByteArray& B) { Patch32(B, 12, 0x3 | 0x4 | 0x40); }, "Xbox"},
        {"version 106", [](QByteArray& B) { Patch32(B, 4, 106); }, "version 106"},
        {"header size", [](QByteArray& B) { Patch32(B, 8, 40); }, "not 36"},
        {"files past the file", [](QByteArray& B) { Patch32(B, 20, 0x7fffffff); },
         "more than the file holds"},
        {"folder holds too many", [](QByteArray& B) { Patch32(B, 36 + 8, 9); },
         "past the 4 the header counts"},
        {"folders hold too few", [](QByteArray& B) { Patch32(B, 20, 5); },
         "not the 5 the header counts"},
        {"no names at all", [](QByteArray& B) { Patch32(B, 12, 0x1 | 0x4); },
         "keeps no file names"},
        {"names block short", [](QByteArray& B) { Patch32(B, 28, 3); }, "names block holds"},
        {"cut short", [&](QByteArray& B) { B.truncate(L.FileRecords + 10); },
         "past the end of the file"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        QByteArray Bytes = Good;
        C.Spoil(Bytes);
        const TFileError E = CaughtFileError([&] { Open(Bytes); });
        EXPECT_THAT(E.what(), HasSubstr("x.bsa"));
        EXPECT_THAT(E.what(), HasSubstr(C.Said));
    }
}

// An archive cut short opens: the entries it still holds read, the cut one
// fails alone naming why.
TEST(Bsa10x, AnArchiveCutShortLosesOnlyTheEntriesCut) {
    const std::vector<TBsa10xEntry> Entries = Sample();
    for (const quint32 Version : {103u, 105u}) {
        SCOPED_TRACE(Version);
        TBsa10xLayout L;
        QByteArray Bytes = BuildBsa10x(Entries, {Version, 0x3, false, true}, &L);
        Bytes.truncate(L.Data.back() + 2); // into the last entry's data
        const auto Bsa = Open(Bytes);
        ASSERT_EQ(Bsa->Count(), 4);
        int Read = 0;
        QStringList Failed;
        for (int i = 0; i < Bsa->Count(); ++i) {
            QByteArray Out;
            try {
                Bsa->ExtractFileToStream(Out, i);
                ++Read;
            } catch (const TFileError& E) {
                Failed << QString::fromUtf8(E.what());
            }
        }
        EXPECT_EQ(Read, 3);
        ASSERT_EQ(Failed.size(), 1);
        EXPECT_THAT(Failed[0].toStdString(), HasSubstr("past the end of the file"));
        EXPECT_EQ(VerifyArchive(TMemorySource(Bytes, "x.bsa")).size(), 1);
    }
}

// verify holds each stored name hash against its name, whichever way the
// archive keeps its names: a sound archive has none at fault, and a folder's
// and a file's hash changed are each named.
TEST(Bsa10x, VerifyChecksTheNameHashes) {
    const struct {
        TBsa10xOptions Options;
        qint64 FolderNameBytes; // before the first folder's file records
    } Layouts[] = {
        {{105, 0x3, false, true}, 19},
        {{103, 0x3, false, false}, 19},
        {{104, 0x2, true, true}, 0},   // folders named only in each file's path
        {{105, 0x1, true, false}, 19}, // files named only in their data
    };
    for (const auto& [Options, FolderNameBytes] : Layouts) {
        SCOPED_TRACE(Options.Flags);
        TBsa10xLayout L;
        const QByteArray Good = BuildBsa10x(Sample(), Options, &L);
        EXPECT_EQ(VerifyArchive(TMemorySource(Good, "x.bsa")), QStringList{});
        QByteArray Bad = Good;
        Patch32(Bad, L.FolderRecords, 0x12345678);              // folder 0's hash
        Patch32(Bad, L.FileRecords + FolderNameBytes + 4, 0x9); // its first file's
        EXPECT_EQ(VerifyArchive(TMemorySource(Bad, "x.bsa")),
                  (QStringList{"folder 0 (meshes\\armor\\iron): stored hash 0x555df53a12345678, "
                               "the name hashes to 0x555df53a6d116f6e",
                               "entry 0 (meshes\\armor\\iron\\cuirass.nif): stored hash "
                               "0x000000096307f373, the name hashes to 0x0a9125a06307f373"}));
    }
}

// The game finds a name by its hash: verify tells a folder record, or a
// file record within its folder, out of ascending hash order.
TEST(Bsa10x, VerifyChecksTheHashOrder) {
    TBsa10xLayout L;
    // Files named in their data only, so that records can swap whole.
    const QByteArray Good = BuildBsa10x(Sample(), {105, 0x1, true, false}, &L);
    ASSERT_EQ(VerifyArchive(TMemorySource(Good, "x.bsa")), QStringList{});
    QByteArray Folders = Good;
    Folders.replace(36, 48, Good.mid(60, 24) + Good.mid(36, 24));
    // The blocks stay in place: each record now stands before the other's.
    EXPECT_THAT(VerifyArchive(TMemorySource(Folders, "x.bsa")).join('\n').toStdString(),
                HasSubstr("folder 1 (textures\\armor\\iron): out of hash order"));
    QByteArray Files = Good;
    const qint64 First = L.FileRecords + 19; // past the first folder's name
    Files.replace(First, 32, Good.mid(First + 16, 16) + Good.mid(First, 16));
    EXPECT_THAT(VerifyArchive(TMemorySource(Files, "x.bsa")).join('\n').toStdString(),
                testing::MatchesRegex("entry 1 \\(meshes.armor.iron.[a-zA-Z]+\\.(nif|NIF)\\): out "
                                      "of hash order in its folder"));
}

TEST(Bsa10x, TheFormatIsToldByItsFirstBytesOnly) {
    EXPECT_TRUE(ArchiveFormatOf(QByteArrayView("BSA\0\x69\0\0\0", 8)));
    EXPECT_FALSE(ArchiveFormatOf(QByteArrayView("\0\1\0\0", 4))); // version 256
    EXPECT_FALSE(ArchiveFormatOf(QByteArrayView("BSA", 3)));
    // A "BSA\0" archive named .ba2, or anything, is opened as what it is.
    TScratch Dir;
    const QString Odd = Dir.Put("odd.ba2", BuildBsa10x(Sample(), {104, 0x3, false, false}));
    EXPECT_EQ(TBSA(Odd, nullptr).FormatName(), "BSA 104");
}

// verify reads a later archive as its reader does: "ok" for a sound one,
// a line naming each entry that cannot be unpacked, the header's fault.
TEST(Bsa10x, VerifyChecksTheTablesAndUnpacksEveryEntry) {
    TBsa10xLayout L;
    const QByteArray Good = BuildBsa10x(Sample(), {105, 0x3, false, true}, &L);
    EXPECT_EQ(VerifyArchive(TMemorySource(Good, "x.bsa")), QStringList{});
    QByteArray Damaged = Good;
    Patch32(Damaged, L.Data[0], 100); // cuirass.nif unpacks to more
    const QStringList Problems = VerifyArchive(TMemorySource(Damaged, "x.bsa"));
    ASSERT_EQ(Problems.size(), 1);
    EXPECT_THAT(Problems[0].toStdString(), HasSubstr("cuirass.nif"));
    QByteArray Xbox = Good;
    Patch32(Xbox, 12, 0x3 | 0x4 | 0x40);
    EXPECT_THAT(VerifyArchive(TMemorySource(Xbox, "x.bsa")).join('\n').toStdString(),
                HasSubstr("header: an archive made for the Xbox"));
}
