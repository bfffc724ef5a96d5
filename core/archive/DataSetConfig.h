#pragma once

#include "core/platform/FileLayer.h"
#include "core/platform/FolderWalk.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TCaseInsensitiveFolders;

// Something a data set left out, and why: the command line prints Text(),
// the window words it in its own language from the rest.
struct TSetWarning {
    enum class TKind : quint8 {
        Given,            // Subject is the whole text
        UnsupportedToken, // line Line of File names a folder by the token Subject
        ArchiveNotFound,  // File names the archive Subject, found in no data folder
        NothingNamed,     // File names no data folder and no archive
        Twice,            // the folder or archive Subject is named twice; File is
                          // its later spelling when that differs (a link, "..")
        Unreadable,       // an archive or folder that cannot be read: Error
        WalkProblem,      // something below a folder: Problem
        NulInPath,        // the value Subject holds a NUL, which no path can: read at
                          // line Line of File, or a source given so when File is empty
    };
    TKind Kind = TKind::Given;
    QString File;
    int Line = 0;
    QString Subject;
    std::optional<TFileError> Error;
    std::optional<TWalkProblem> Problem;

    TSetWarning() = default;
    explicit TSetWarning(QString Text) : Subject(std::move(Text)) {}
    TSetWarning(TKind K, QString F, QString S, int L = 0)
        : Kind(K), File(std::move(F)), Line(L), Subject(std::move(S)) {}
    // In English, naming the file (and the line) it is about.
    QString Text() const;
};

// What makes a data set: data folders and archives, each list in priority
// order, lowest first, and the warnings met while finding them.
struct TDataSetSources {
    QStringList Folders;
    QStringList Archives; // paths
    std::vector<TSetWarning> Warnings;
};

// The game's configuration file as this user has it:
// $XDG_CONFIG_HOME/openmw/openmw.cfg, XDG_CONFIG_HOME defaulting to ~/.config.
QString DefaultDataSetConfig();

// What a configuration file names, before archives are looked up.
struct TDataSetConfig {
    QStringList Folders;               // "data=" lines in order, then "data-local="
    QStringList ArchiveNames;          // "fallback-archive=" lines in order
    std::vector<TSetWarning> Warnings; // values skipped, each with its file and line
};

// Reads the configuration file FileName: "key=value" lines, keys and values
// trimmed, empty lines and lines starting with "#" left out, CRLF taken as
// LF, keys other than data, data-local and fallback-archive ignored. A value
// in double quotes ends at the first unescaped quote, "&" escaping the next
// character ("&&", "&\""). A value may start with ?userdata?, ?userconfig?
// or ?global?; one with any other ?token?, and one holding a NUL, is skipped
// with a warning. A relative path is relative to the file's folder; folders
// are clean absolute paths (CleanAbsolutePath). Raises TFileError when the
// file cannot be read.
TDataSetConfig ReadDataSetConfig(const QString& FileName);
// The same for the bytes of the file FileName, already read.
TDataSetConfig ParseDataSetConfig(const QByteArray& Bytes, const QString& FileName);

// Path made absolute against Base (the current folder when Base is empty)
// and cleaned, ".." above the root dropped as the system drops it: one
// spelling for a source however it was named.
QString CleanAbsolutePath(const QString& Path, const QString& Base = {});

// The sources a configuration file gives: each named archive looked up,
// letter case ignored, in the data folders from the highest priority down;
// a name found in none is a warning. Each folder is looked at once, in
// Folders when given, and a name is looked for only in those that can be
// listed.
TDataSetSources DataSetSourcesOf(const QString& ConfigFile);
TDataSetSources DataSetSourcesOf(const QString& ConfigFile, TCaseInsensitiveFolders& Folders);
