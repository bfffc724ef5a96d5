#pragma once

#include <QString>
#include <QStringList>

// What makes a data set: data folders and archives, each list in priority
// order, lowest first, and the warnings met while finding them.
struct TDataSetSources {
    QStringList Folders;
    QStringList Archives; // paths
    QStringList Warnings;
};

// The game's configuration file as this user has it:
// $XDG_CONFIG_HOME/openmw/openmw.cfg, XDG_CONFIG_HOME defaulting to ~/.config.
QString DefaultDataSetConfig();

// What a configuration file names, before archives are looked up.
struct TDataSetConfig {
    QStringList Folders;      // "data=" lines in order, then "data-local="
    QStringList ArchiveNames; // "fallback-archive=" lines in order
    QStringList Warnings;     // values skipped, each naming the file and line
};

// Reads the configuration file FileName: "key=value" lines, keys and values
// trimmed, empty lines and lines starting with "#" left out, CRLF taken as
// LF, keys other than data, data-local and fallback-archive ignored. A value
// in double quotes ends at the first unescaped quote, "&" escaping the next
// character ("&&", "&\""). A value may start with ?userdata?, ?userconfig?
// or ?global?; one with any other ?token? is skipped with a warning. A
// relative path is relative to the file's folder. Raises TFileError when
// the file cannot be read.
TDataSetConfig ReadDataSetConfig(const QString& FileName);
// The same for the bytes of the file FileName, already read.
TDataSetConfig ParseDataSetConfig(const QByteArray& Bytes, const QString& FileName);

// The sources a configuration file gives: each named archive looked up,
// letter case ignored, in the data folders from the highest priority down;
// a name found in none is a warning.
TDataSetSources DataSetSourcesOf(const QString& ConfigFile);
