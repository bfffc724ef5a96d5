/*
 * Checks conversion between Windows-1251 archive names and Unicode. It covers a Cyrillic round
 * trip and question marks for characters the code page lacks. It also checks agreement with Qt's
 * windows-1251 decoder for all 256 byte values, and the decoding of names found on disk one path
 * component at a time.
 */
#include "core/platform/CodePage.h"
#include "tests/support/TestSupport.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

TEST(CodePage, RoundTripsAsciiAndCyrillic) {
    const QByteArray Bytes("textures\\\xC4\xF0\xE0\xEA\xEE\xED\xB8.dds");
    const QString Text = AnsiToUnicode(Bytes);
    EXPECT_EQ(Text, QStringLiteral("textures\\Дракон\u0451.dds"));
    EXPECT_EQ(UnicodeToAnsi(Text), Bytes);
    EXPECT_TRUE(AnsiCanHold(Text));
    EXPECT_EQ(AnsiToUnicode(QByteArray("plain\\ascii.nif")), QStringLiteral("plain\\ascii.nif"));
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarksAndAreToldApart) {
    EXPECT_EQ(UnicodeToAnsi(QStringLiteral("a\u4E2Db\U0001F600c")), QByteArray("a?b?c"));
    EXPECT_FALSE(AnsiCanHold(QStringLiteral("caf\u00E9")));
    EXPECT_FALSE(AnsiCanHold(QStringLiteral("\U0001F600")));
}

TEST(CodePage, EveryByteDecodesAsTheSystemDecoderDoesAndComesBack) {
    QStringDecoder Decoder("windows-1251");
    ASSERT_TRUE(Decoder.isValid());
    // A byte the system decoder leaves undefined, so that it yields the replacement character,
    // must come back as "?". Every defined byte must encode back to itself.
    for (int b = 0; b < 256; ++b) {
        const char Byte = char(b);
        const QString Expected = Decoder.decode(QByteArrayView(&Byte, 1));
        // resetState keeps one byte's decoding from affecting the next.
        Decoder.resetState();
        const QString Got = AnsiToUnicode(&Byte, 1);
        const bool Defined = Expected.size() == 1 && Expected[0] != QChar::ReplacementCharacter;
        EXPECT_EQ(Got, Defined ? Expected : QStringLiteral("?")) << b;
        if (Defined) {
            EXPECT_EQ(UnicodeToAnsi(Got), QByteArray(1, Byte)) << b;
            EXPECT_TRUE(AnsiCanHold(Got)) << b;
        }
    }
}

TEST(CodePage, DiskNamesAreUtf8OrElseWindows1251ComponentByComponent) {
    EXPECT_EQ(DecodeDiskName("plain/name.dds"), QStringLiteral("plain/name.dds"));
    EXPECT_EQ(DecodeDiskName("\xD0\xB4/caf\xE9.dds"), QStringLiteral("д/cafй.dds"));
    EXPECT_EQ(DecodeDiskName("\xE4\xF0/\xD0\xB4"), QStringLiteral("др/д"));
}
