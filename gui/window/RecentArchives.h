#pragma once

#include <QStringList>

class TMemIniFile;

// The archives opened last, newest first, at most Limit of them, kept in
// the settings file's "Recent" section as File1, File2 ….
class TRecentArchives {
public:
    static constexpr int Limit = 10;

    void Load(const TMemIniFile& Ini);
    void Save(TMemIniFile& Ini) const;
    // Puts the archive first; the same file named again moves up.
    void Add(const QString& FileName);
    const QStringList& Files() const { return FFiles; }

private:
    QStringList FFiles;
};
