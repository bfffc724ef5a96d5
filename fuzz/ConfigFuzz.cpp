// Reads arbitrary bytes as the game's configuration file.
#include "core/archive/DataSetConfig.h"

#include <QByteArray>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const TDataSetConfig Config =
        ParseDataSetConfig(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)),
                           QStringLiteral("/fuzz/openmw.cfg"));
    // Every folder read is absolute, whatever the line held.
    for (const QString& Folder : Config.Folders)
        if (!Folder.startsWith(u'/')) {
            fprintf(stderr, "[%s]\n", qPrintable(Folder));
            __builtin_trap();
        }
    return 0;
}
