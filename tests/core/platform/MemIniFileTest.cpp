/*
 * Reads and writes an INI file held in memory. TMemIniFile loads the file once when it is
 * constructed, answers reads from its sections with names matched regardless of letter case, and
 * applies writes to that copy; only UpdateFile puts them on disk, with CR LF line ends and the
 * encoding the file came in. A missing file reads as empty.
 */
#include "core/platform/MemIniFile.h"
#include "core/platform/FileLayer.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(IniFile, ReadsTrimmedLinesAndSectionsIgnoringCase) {
    TScratch Dir;
    // Sections and keys are trimmed of spaces, so "  [ form1 ]  " names Form1. A lone CR, a lone
    // LF and CR LF each end a line, and a key placed before any section is not read as part of
    // Form1.
    TMemIniFile Ini(Dir.Put("Config.ini", "stray=before any section\r\n"
                                          "  [ form1 ]  \r\n"
                                          "; a comment\r\n"
                                          "  top = 120  \r\n"
                                          "SkinName=Light Board (internal)\n"
                                          "noequals\r"
                                          "[Form1]\r\n"
                                          "Top=999\r\n"));
    EXPECT_EQ(Ini.ReadInteger("Form1", "Top", 0), 120); // the first section of a name answers
    EXPECT_EQ(Ini.ReadString("FORM1", "skinname", ""), "Light Board (internal)");
    EXPECT_EQ(Ini.ReadString("Form1", "stray", "none"), "none");
    EXPECT_EQ(Ini.ReadString("Nope", "Top", "dflt"), "dflt");
}

TEST(IniFile, IntegersAndBooleans) {
    struct TCase {
        const char* Value;
        qint32 Expected;
    };
    // A 0x, 0X or $ prefix reads as hexadecimal, so 78 hex gives 120. A bare prefix, trailing
    // letters or an empty value give the default 5, and 0xFFFFFFFF wraps to -1 in 32 bits.
    const TCase Cases[] = {{"0x78", 120}, {"0X78", 120}, {"$78", 120}, {"-7", -7},        {"0x", 5},
                           {"12a", 5},    {"", 5},       {"$", 5},     {"0xFFFFFFFF", -1}};
    for (const auto& C : Cases) {
        TScratch Dir;
        TMemIniFile Ini(Dir.Put("c.ini", QByteArray("[S]\nK=") + C.Value + "\n"));
        EXPECT_EQ(Ini.ReadInteger("S", "K", 5), C.Expected) << C.Value;
    }
    TScratch Dir;
    TMemIniFile Ini(Dir.Put("c.ini", "[S]\nTwo=2\nYes=yes\nZero=0\n"));
    // Any number other than 0 reads as true. A word such as yes is not a number, so it gives the
    // caller's default back.
    EXPECT_TRUE(Ini.ReadBool("S", "Two", false));
    EXPECT_FALSE(Ini.ReadBool("S", "Yes", false));
    EXPECT_TRUE(Ini.ReadBool("S", "Yes", true));
    EXPECT_FALSE(Ini.ReadBool("S", "Zero", true));
    EXPECT_TRUE(Ini.ReadBool("S", "Missing", true));
}

TEST(IniFile, WritesInPlaceAppendsAndFlushesWithCrLf) {
    TScratch Dir;
    TMemIniFile Ini(Dir.Put("c.ini", "; dropped\n[Form1]\nTop=1\nLeft=2\n"));
    Ini.WriteInteger("Form1", "Top", 5);
    Ini.WriteInteger("form1", "TOP", 6);
    Ini.WriteBool("Form1", "OnTop", true);
    Ini.WriteString("meshes\\", "ImageVisible", "0");
    Ini.UpdateFile();
    // The leading comment is not written back. The second write to Top, in other letter case,
    // replaces both the value and the key's spelling. A new key goes to the end of its section,
    // and each section ends with a blank line.
    EXPECT_EQ(Dir.Read("c.ini"), "[Form1]\r\nTOP=6\r\nLeft=2\r\nOnTop=1\r\n\r\n"
                                 "[meshes\\]\r\nImageVisible=0\r\n\r\n");
}

TEST(IniFile, KeepsTheEncodingItFound) {
    const std::pair<QByteArray, QByteArray> Cases[] = {
        {"\xEF\xBB\xBF[A]\r\nK=\xD0\x94\r\n",
         "\xEF\xBB\xBF[A]\r\nK=\xD0\x94\r\n\r\n"},      // UTF-8 with mark
        {"[A]\r\nK=\xC4\r\n", "[A]\r\nK=\xC4\r\n\r\n"}, // ANSI: Д
        {QByteArray("\xFF\xFE[\0A\0]\0\n\0", 10),
         QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0\r\0\n\0", 16)},
    };
    for (const auto& [Input, Output] : Cases) {
        TScratch Dir;
        TMemIniFile Ini(Dir.Put("c.ini", Input));
        // The UTF-16 case holds no K, so only its round trip is checked.
        if (Input.startsWith("[A]") || Input.startsWith("\xEF")) {
            EXPECT_EQ(Ini.ReadString("A", "K", ""), QStringLiteral("Д"));
        }
        Ini.UpdateFile();
        EXPECT_EQ(Dir.Read("c.ini"), Output);
    }
}

TEST(IniFile, MissingFileIsCreatedByTheFirstFlushAndUnwritableOneRaises) {
    TScratch Dir;
    TMemIniFile Ini(Dir.Path("new.ini"));
    EXPECT_EQ(Ini.ReadInteger("Form1", "Top", 3), 3);
    Ini.WriteString("Form1", "LastPageName", QStringLiteral("текстуры\\"));
    Ini.UpdateFile();
    // Written to a new file, the text comes out one byte per letter, with no byte order mark.
    EXPECT_EQ(Dir.Read("new.ini"),
              "[Form1]\r\nLastPageName=\xF2\xE5\xEA\xF1\xF2\xF3\xF0\xFB\\\r\n\r\n");

    TMemIniFile Lost(Dir.Path("gone/c.ini"));
    Lost.WriteInteger("A", "B", 1);
    EXPECT_THROW(Lost.UpdateFile(), TFileError);
}
