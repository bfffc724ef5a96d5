#include "core/archive/BSATypes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

struct THashCase {
    const char16_t* Name;
    quint32 Hash1, Hash2;
};
void PrintTo(const THashCase& C, std::ostream* Os) {
    PrintTo(QString::fromUtf16(C.Name), Os);
}

class NameHash : public testing::TestWithParam<THashCase> {};

TEST_P(NameHash, MatchesKnownWords) {
    quint32 H1 = 0, H2 = 0;
    ASSERT_TRUE(CalcHash(QString::fromUtf16(GetParam().Name), H1, H2));
    EXPECT_EQ(H1, GetParam().Hash1);
    EXPECT_EQ(H2, GetParam().Hash2);
}

INSTANTIATE_TEST_SUITE_P(Names, NameHash,
                         testing::Values(THashCase{u"simple.dds", 0x706D691Fu,
                                                   0x85CE098Cu}, // fifth unit of a half unshifted
                                         THashCase{u"ab", 0x00000061u, 0x80000018u},
                                         THashCase{u"textures\\tx_a.dds", 0x071D1701u, 0x02D4797Bu},
                                         // 16-bit code units, not bytes: "Б" is U+0411
                                         THashCase{u"\u0411x", 0x00000411u, 0x00007800u}));

TEST(NameHash, ShortNamesLeaveTheWordsUntouched) {
    for (const QString& Name : {QString(), QStringLiteral("a")}) {
        quint32 H1 = 7, H2 = 9;
        EXPECT_FALSE(CalcHash(Name, H1, H2));
        EXPECT_EQ(H1, 7u);
        EXPECT_EQ(H2, 9u);
    }
}

TEST(NameHash, SortKeyOrdersByTheFractionNotWordByWord) {
    // Hash1 differs by one, but the larger Hash2 fraction of the first wins.
    EXPECT_GT(MakeHashSortKey(100, 4000000000u), MakeHashSortKey(101, 0));
    EXPECT_EQ(MakeHashSortKey(1886218527u, 2244872588u), 1886218529244872588ull);
}

TEST(NameHash, LogLineLowerCasesOnlyAsciiLetters) {
    EXPECT_EQ(NameHashLine(QStringLiteral("SIMPLE.DDS")),
              QStringLiteral("Hash1=1886218527  Hash2=2244872588"));
    EXPECT_EQ(NameHashLine(QStringLiteral("x")), QString());
    // Cyrillic capitals stay as typed, so the hash differs from the lower-cased name's.
    EXPECT_NE(NameHashLine(QStringLiteral("Б.dds")), NameHashLine(QStringLiteral("б.dds")));
}
