#pragma once

#include <QStringList>

class TMemIniFile;

// The archives and data sets opened last, newest first, at most Limit of
// them, kept in the settings file's "Recent" section as File1, File2 …; a
// set's configuration file is kept as "set:" and its absolute path, which
// no archive's absolute path can be taken for.
class TRecentArchives {
public:
    static constexpr int Limit = 10;

    void Load(const TMemIniFile& Ini);
    void Save(TMemIniFile& Ini) const;
    // Puts the archive (or the set's configuration file) first; the same
    // one named again moves up.
    void Add(const QString& FileName, bool Set = false);
    // The entries as kept, newest first.
    const QStringList& Files() const { return FFiles; }
    static bool IsSet(const QString& Entry);
    // The file an entry names.
    static QString FileOf(const QString& Entry);

private:
    QStringList FFiles;
};
