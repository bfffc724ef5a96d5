/*
 * HasControlCharacters flags each character from 0x00 to 0x1F and from 0x7F to 0x9F, and
 * PrintableText replaces each one with ?. Characters from 0x20 to 0x7E, and 0xA0, 0x0416 and
 * 0xFFFF, pass unchanged.
 */
#include "core/platform/PrintableText.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(PrintableText, ControlCharactersAnywhereBecomeQuestionMarks) {
    // Each boundary character alone, and placed past the first eight
    // characters, where they are checked eight at a time.
    const std::pair<char16_t, bool> Cases[] = {
        {0x00, true},  {0x0A, true},    {0x1B, true},    {0x1F, true}, {0x20, false},
        {0x7E, false}, {0x7F, true},    {0x80, true},    {0x9B, true}, {0x9F, true},
        {0xA0, false}, {0x0416, false}, {0xFFFF, false},
    };
    for (const auto& [Code, Control] : Cases) {
        // These positions put the inserted character in the first, second or third group of eight
        // characters of the 20-character path.
        for (const qsizetype At : {0, 5, 8, 13, 16}) {
            QString Text = QStringLiteral("meshes\\clutter\\a.nif");
            Text.insert(At, QChar(Code));
            EXPECT_EQ(HasControlCharacters(Text), Control) << int(Code) << " at " << At;
            QString Expected = QStringLiteral("meshes\\clutter\\a.nif");
            Expected.insert(At, Control ? QChar(u'?') : QChar(Code));
            EXPECT_EQ(PrintableText(Text), Expected) << int(Code);
        }
    }
}
