/*
 * Tests the round trip between code-page bytes and QString: Cyrillic and ASCII survive both ways,
 * and characters the code page lacks turn into question marks.
 */
#include "platform/CodePage.h"
#include "core/TestSupport.h"

#include <gtest/gtest.h>

TEST(CodePage, RoundTripsAsciiAndCyrillic) {
    const QByteArray Bytes("textures\\\xC4\xF0\xE0\xEA\xEE\xED\xB8.dds");
    const QString Text = AnsiToUnicode(Bytes);
    EXPECT_EQ(Text, QStringLiteral("textures\\Дракон\u0451.dds"));
    EXPECT_EQ(UnicodeToAnsi(Text), Bytes);
    EXPECT_EQ(AnsiToUnicode(QByteArray("plain\\ascii.nif")), QStringLiteral("plain\\ascii.nif"));
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    // U+1F600 takes two QChars, yet it yields a single '?', so the conversion works per code
    // point.
    EXPECT_EQ(UnicodeToAnsi(QStringLiteral("a\u4E2Db\U0001F600c")), QByteArray("a?b?c"));
}
