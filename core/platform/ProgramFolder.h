#pragma once

#include <QString>

// Where the program keeps its files. A portable copy keeps them all beside
// the executable: when a file named "arcwright.portable" or "Config.ini"
// stands there (the build writes the marker into its output folder).
// Everywhere else, an installed copy included, they follow the XDG base
// directories: $XDG_CONFIG_HOME/arcwright/Config.ini,
// $XDG_CACHE_HOME/arcwright/Temp/, $XDG_DATA_HOME/arcwright/Skins/, and the
// user's documents folder for default output. Folder paths end with "/";
// folders are created by whoever first writes into them.
class TProgramFolder {
public:
    explicit TProgramFolder(const QString& ExecutableFolder);

    bool Portable() const { return FPortable; }
    QString ConfigFile() const { return FConfigFile; }
    QString TempFolder() const { return FTempFolder; }
    QString SkinsFolder() const { return FSkinsFolder; }
    // The folder that default output paths start from.
    QString OutputFolder() const { return FOutputFolder; }

private:
    bool FPortable = false;
    QString FConfigFile, FTempFolder, FSkinsFolder, FOutputFolder;
};
