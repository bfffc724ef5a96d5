/*
 * Holds the recent list in memory as plain strings, with sets marked by a prefix. Load and Save
 * map that list to and from the numbered keys File1, File2 … of the settings file.
 */
#include "gui/window/RecentArchives.h"

#include "core/platform/MemIniFile.h"

#include <QFileInfo>

namespace {
const QString Section = QStringLiteral("Recent");
const QString SetMark = QStringLiteral("set:");
QString Key(int i) {
    return QStringLiteral("File%1").arg(i + 1);
}
} // namespace

void TRecentArchives::Load(const TMemIniFile& Ini) {
    FFiles.clear();
    for (int i = 0; i < Limit; ++i) {
        const QString File = Ini.ReadString(Section, Key(i), QString());
        // Empty keys and repeated entries are skipped without leaving gaps: keys File1 and File3,
        // with File2 absent, load as a list of two.
        if (!File.isEmpty() && !FFiles.contains(File)) FFiles << File;
    }
}

void TRecentArchives::Save(TMemIniFile& Ini) const {
    // Only the archives there are: no empty keys for the places left.
    for (int i = 0; i < Limit; ++i)
        if (i < FFiles.size())
            Ini.WriteString(Section, Key(i), FFiles[i]);
        else
            Ini.DeleteKey(Section, Key(i));
}

bool TRecentArchives::IsSet(const QString& Entry) {
    return Entry.startsWith(SetMark);
}

QString TRecentArchives::FileOf(const QString& Entry) {
    return IsSet(Entry) ? Entry.mid(SetMark.size()) : Entry;
}

void TRecentArchives::Add(const QString& FileName, bool Set) {
    // The path is made absolute before the mark is added, so one file opened under two relative
    // names becomes a single entry.
    const QString File = (Set ? SetMark : QString()) + QFileInfo(FileName).absoluteFilePath();
    FFiles.removeAll(File);
    FFiles.prepend(File);
    // Entries past Limit drop off the end, so the oldest ones go first.
    while (FFiles.size() > Limit)
        FFiles.removeLast();
}
