// Reads arbitrary bytes as the game's configuration file.
#include "core/archive/DataSetConfig.h"

#include <QByteArray>
#include <cstdio>

namespace {

[[noreturn]] void Fail(const char* What, const QString& Value) {
    fprintf(stderr, "%s [%s]\n", What, qPrintable(Value));
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const TDataSetConfig Config =
        ParseDataSetConfig(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)),
                           QStringLiteral("/fuzz/openmw.cfg"));
    // Every folder read is absolute and clean, whatever the line held, and
    // nothing holds a NUL, which the system would take as the path's end.
    for (const QString& Folder : Config.Folders) {
        if (!Folder.startsWith(u'/')) Fail("not absolute", Folder);
        if (Folder.startsWith(QStringLiteral("/..")) && (Folder.size() == 3 || Folder[3] == u'/'))
            Fail("above the root", Folder);
        if (Folder.contains(QChar(0))) Fail("a NUL in a folder", Folder);
    }
    for (const QString& Name : Config.ArchiveNames)
        if (Name.contains(QChar(0))) Fail("a NUL in an archive name", Name);
    return 0;
}
