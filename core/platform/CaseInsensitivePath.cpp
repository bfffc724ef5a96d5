#include "core/platform/CaseInsensitivePath.h"

#include <QDir>
#include <QFileInfo>

QString FindFileIgnoreCase(const QString& Folder, const QString& Relative) {
    if (Relative.isEmpty()) return {};
    QString Exact = QDir(Folder).filePath(Relative);
    if (QFileInfo(Exact).isFile()) return Exact;
    QString Path = Folder.isEmpty() ? QStringLiteral(".") : Folder;
    const QStringList Parts = Relative.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < Parts.size(); ++i) {
        const bool Last = i + 1 == Parts.size();
        const QDir Dir(Path);
        const QStringList Entries =
            Dir.entryList((Last ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::NoDotAndDotDot);
        QString Match;
        for (const QString& Entry : Entries)
            if (Entry.compare(Parts[i], Qt::CaseInsensitive) == 0) {
                Match = Entry;
                if (Entry == Parts[i]) break;
            }
        if (Match.isEmpty()) return {};
        Path = Dir.filePath(Match);
    }
    return QFileInfo(Path).isFile() ? Path : QString();
}
