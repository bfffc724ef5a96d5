/*
 * Checks that SafeRelativePath turns an archive entry name into a relative path with forward
 * slashes and refuses any name that would leave the target folder, and that JoinFolder puts
 * exactly one separator between a folder and a name. In the table, a default QString as the
 * expected value means the name is refused. The cases show that ".." is refused only as a whole
 * segment, so "a..b" and "c.." are kept. They also show that empty and "." segments inside a name
 * are dropped, while a trailing separator, a trailing "." or "..", a root, a drive, a tab or a NUL
 * makes the name refused.
 */
#include "core/platform/SafePath.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(SafePath, KeepsNamesThatStayInsideAndRefusesTheRest) {
    const std::pair<QString, QString> Cases[] = {
        {QStringLiteral("meshes\\x\\a.nif"), QStringLiteral("meshes/x/a.nif")},
        {QStringLiteral("meshes/x\\a.nif"), QStringLiteral("meshes/x/a.nif")},
        {QStringLiteral("readme.txt"), QStringLiteral("readme.txt")},
        {QStringLiteral("a..b\\c..\\.d"), QStringLiteral("a..b/c../.d")},
        {QStringLiteral("..\\evil.txt"), {}},
        {QStringLiteral("meshes\\..\\..\\evil.txt"), {}},
        {QStringLiteral("meshes/../evil.txt"), {}},
        {QStringLiteral("\\etc\\passwd"), {}},
        {QStringLiteral("/etc/passwd"), {}},
        {QStringLiteral("C:\\windows\\x.dll"), {}},
        {QStringLiteral("c:evil.txt"), {}},
        {QStringLiteral("meshes\\"), {}},
        {QStringLiteral("meshes\\.."), {}},
        {QStringLiteral("meshes\\."), {}},
        {QStringLiteral(""), {}},
        {QStringLiteral("a\tb.txt"), {}},
        {QStringLiteral("a\\\\b.txt"), QStringLiteral("a/b.txt")},
        {QStringLiteral("a\\.\\b.txt"), QStringLiteral("a/b.txt")},
        {QStringLiteral("a/./b.txt"), QStringLiteral("a/b.txt")},
        {QStringLiteral(".\\a.txt"), QStringLiteral("a.txt")},
        {QStringLiteral("a\\b\\"), {}},
        {QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"), {}},
    };
    // The loop goes on past a failed row, so streaming the input name into the message is what
    // tells which row failed.
    for (const auto& [Name, Expected] : Cases)
        EXPECT_EQ(SafeRelativePath(Name), Expected) << Name.toStdString();
}

// The folder is given once without and once with a trailing slash, and both must give a single "/"
// before the name.
TEST(SafePath, JoinAlwaysPutsOneSeparator) {
    EXPECT_EQ(JoinFolder(QStringLiteral("/out"), QStringLiteral("textures/a.dds")),
              QStringLiteral("/out/textures/a.dds"));
    EXPECT_EQ(JoinFolder(QStringLiteral("/out/"), QStringLiteral("a.dds")),
              QStringLiteral("/out/a.dds"));
}
