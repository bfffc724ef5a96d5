/*
 * Runs VerifyArchive, which returns one text per problem in an archive's bytes and an empty list
 * for a sound one. Archives come from BuildArchive, which can report its section offsets in a
 * TFixtureLayout. Each fault case damages one field of a fresh archive and looks for a phrase in
 * the joined report. The last test shows which hashes the verifier expects.
 */
#include "core/archive/BSATypes.h"
#include "core/archive/BSAVerify.h"
#include "core/platform/CodePage.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::Contains;
using testing::HasSubstr;

namespace {

QStringList Verify(const QByteArray& Bytes) {
    return VerifyArchive(TMemorySource(Bytes, "v.bsa"));
}

// Entries in key order, as a writer leaves them.
std::vector<TFixtureEntry> Sorted() {
    std::vector<TFixtureEntry> E = {
        {"meshes\\a.nif", "aaaa"}, {"textures\\b.dds", "bb"}, {"x\\c.txt", "c"}};
    // An entry's key is the two hash words of its Latin-1 name, combined by MakeHashSortKey.
    auto Key = [](const TFixtureEntry& F) {
        quint32 H1 = 0, H2 = 0;
        CalcHash(QString::fromLatin1(F.Name), H1, H2);
        return MakeHashSortKey(H1, H2);
    };
    std::sort(E.begin(), E.end(), [&](auto& L, auto& R) { return Key(L) < Key(R); });
    return E;
}

} // namespace

TEST(Verify, SoundArchivesHaveNoProblems) {
    EXPECT_TRUE(Verify(BuildArchive(Sorted())).isEmpty());
    // An archive with no entries is sound too.
    EXPECT_TRUE(Verify(BuildArchive({})).isEmpty());
}

TEST(Verify, ReportsEachKindOfFault) {
    struct TCase {
        const char* Expected;
        std::function<void(QByteArray&, const TFixtureLayout&)> Break;
    };
    // Each patch writes 32 bits at a byte offset. The hash table holds 8 bytes per entry, so
    // HashTable + 8 is entry 1's first hash word and HashTable + 16 is entry 2's. The byte just
    // before the table ends the last name. The expected phrases show which check each patch
    // reaches.
    const TCase Cases[] = {
        {"too short for an archive header (5 bytes)", [](QByteArray& B, auto&) { B.truncate(5); }},
        {"its version is 0x101", [](QByteArray& B, auto&) { PatchInt(B, 0, 0x101); }},
        {"negative entry count", [](QByteArray& B, auto&) { PatchInt(B, 8, -3); }},
        {"past the end of the file",
         [](QByteArray& B, const TFixtureLayout& L) { B.truncate(L.Data - 1); }},
        {"need", [](QByteArray& B, auto&) { PatchInt(B, 8, 1000); }},
        {"do not ascend",
         [](QByteArray& B, const TFixtureLayout& L) { PatchInt(B, L.NameOffsets + 4, 0); }},
        {"stored hash",
         [](QByteArray& B, const TFixtureLayout& L) { PatchInt(B, L.HashTable + 8, 1); }},
        {"out of sort-key order",
         [](QByteArray& B, const TFixtureLayout& L) { PatchInt(B, L.HashTable + 16, 0); }},
        {"outside the data section", [](QByteArray& B, auto&) { PatchInt(B, 12, 1000); }},
        {"negative size", [](QByteArray& B, auto&) { PatchInt(B, 12, -1); }},
        {"overlaps", [](QByteArray& B, auto&) { PatchInt(B, 16 + 8, 0); }},
        {"not followed by a zero byte",
         [](QByteArray& B, const TFixtureLayout& L) { B[L.HashTable - 1] = 'z'; }},
    };
    for (const auto& C : Cases) {
        TFixtureLayout L;
        // Rebuilt for each case so that only that case's damage is present.
        QByteArray Bytes = BuildArchive(Sorted(), &L);
        C.Break(Bytes, L);
        const QStringList Problems = Verify(Bytes);
        // Joined so that one substring check covers every reported problem; the phrase streamed
        // after it names the failing case.
        EXPECT_THAT(Problems.join('\n').toStdString(), HasSubstr(C.Expected)) << C.Expected;
    }
}

// Names stored in capitals with the hashes of their lower-cased forms, in
// the order of those hashes, as the game's tools write them.
TEST(Verify, NamesAreHashedLowerCasedWhateverCaseTheyAreStoredIn) {
    std::vector<TFixtureEntry> Entries = {{"Meshes\\A.NIF", "aaaa"},
                                          {"textures\\\xC4\xF0.dds", "bb"}, // Др
                                          {"X\\Readme.txt", "c"}};
    // The name is decoded through the ANSI code page, lower-cased, then hashed.
    auto Hashes = [](const TFixtureEntry& E) {
        quint32 H1 = 0, H2 = 0;
        CalcHash(AnsiToUnicode(E.Name).toLower(), H1, H2);
        return std::pair{H1, H2};
    };
    std::sort(Entries.begin(), Entries.end(), [&](auto& L, auto& R) {
        return MakeHashSortKey(Hashes(L).first, Hashes(L).second) <
               MakeHashSortKey(Hashes(R).first, Hashes(R).second);
    });
    // The built hash words are overwritten with these, 8 bytes per entry in sorted order, first
    // word then second.
    TFixtureLayout L;
    QByteArray Bytes = BuildArchive(Entries, &L);
    for (size_t i = 0; i < Entries.size(); ++i) {
        PatchInt(Bytes, L.HashTable + 8 * qint64(i), qint32(Hashes(Entries[i]).first));
        PatchInt(Bytes, L.HashTable + 8 * qint64(i) + 4, qint32(Hashes(Entries[i]).second));
    }
    // Accepted: mixed-case names, including the non-ASCII one, are hashed lower-cased.
    EXPECT_EQ(Verify(Bytes), QStringList());

    // A hash of the name as stored, capitals and all, is a wrong one.
    const size_t Wrong = size_t(std::find_if(Entries.begin(), Entries.end(),
                                             [](auto& E) { return E.Name == "Meshes\\A.NIF"; }) -
                                Entries.begin());
    // Wrong is the position of Meshes\\A.NIF after sorting; its pair becomes the hash of the
    // stored capitals.
    quint32 H1 = 0, H2 = 0;
    CalcHash(QStringLiteral("Meshes\\A.NIF"), H1, H2);
    PatchInt(Bytes, L.HashTable + 8 * qint64(Wrong), qint32(H1));
    PatchInt(Bytes, L.HashTable + 8 * qint64(Wrong) + 4, qint32(H2));
    const QStringList Problems = Verify(Bytes);
    // The message gives the index, the stored name and the stored pair, then the pair the
    // lower-cased name hashes to.
    EXPECT_THAT(Problems,
                Contains(QStringLiteral("entry %1 (Meshes\\A.NIF): stored hash %2/%3, the "
                                        "name hashes to %4/%5")
                             .arg(Wrong)
                             .arg(H1)
                             .arg(H2)
                             .arg(Hashes(Entries[Wrong]).first)
                             .arg(Hashes(Entries[Wrong]).second)));
    // Only that entry is reported for its hash.
    EXPECT_EQ(Problems.filter(QStringLiteral("stored hash")).size(), 1)
        << Problems.join('\n').toStdString();
}
