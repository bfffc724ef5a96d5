/*
 * Keeps archive paths newest first and loads and saves them as File1 to File<Limit> in the Recent
 * section of an ini file. Slots past the list's end are saved as empty text.
 */
#include "app/RecentArchives.h"

#include "platform/MemIniFile.h"

#include <QFileInfo>

namespace {
const QString Section = QStringLiteral("Recent");
QString Key(int i) {
    return QStringLiteral("File%1").arg(i + 1);
}
} // namespace

void TRecentArchives::Load(const TMemIniFile& Ini) {
    FFiles.clear();
    for (int i = 0; i < Limit; ++i) {
        const QString File = Ini.ReadString(Section, Key(i), QString());
        if (!File.isEmpty() && !FFiles.contains(File)) FFiles << File;
    }
}

void TRecentArchives::Save(TMemIniFile& Ini) const {
    for (int i = 0; i < Limit; ++i)
        Ini.WriteString(Section, Key(i), FFiles.value(i));
}

// The path is made absolute first so that relative spellings of one file match. A path already
// present moves to the front instead of appearing twice.
void TRecentArchives::Add(const QString& FileName) {
    const QString File = QFileInfo(FileName).absoluteFilePath();
    FFiles.removeAll(File);
    FFiles.prepend(File);
    while (FFiles.size() > Limit)
        FFiles.removeLast();
}
