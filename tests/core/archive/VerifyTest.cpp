#include "core/archive/BSATypes.h"
#include "core/archive/BSAVerify.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

QStringList Verify(const QByteArray& Bytes) {
    return VerifyArchive(TMemorySource(Bytes, "v.bsa"));
}

// Entries in key order, as a writer leaves them.
std::vector<TFixtureEntry> Sorted() {
    std::vector<TFixtureEntry> E = {
        {"meshes\\a.nif", "aaaa"}, {"textures\\b.dds", "bb"}, {"x\\c.txt", "c"}};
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
    EXPECT_TRUE(Verify(BuildArchive({})).isEmpty());
}

TEST(Verify, ReportsEachKindOfFault) {
    struct TCase {
        const char* Expected;
        std::function<void(QByteArray&, const TFixtureLayout&)> Break;
    };
    const TCase Cases[] = {
        {"12 header bytes", [](QByteArray& B, auto&) { B.truncate(5); }},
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
        QByteArray Bytes = BuildArchive(Sorted(), &L);
        C.Break(Bytes, L);
        const QStringList Problems = Verify(Bytes);
        EXPECT_THAT(Problems.join('\n').toStdString(), HasSubstr(C.Expected)) << C.Expected;
    }
}
