/*
 * The constructor decides once whether the copy is portable and then fills all four paths, each
 * ending in "/". A portable copy takes every path from the executable's folder. Otherwise each
 * path comes from QStandardPaths' writable location, or from a folder below the home directory
 * when Qt gives none.
 */
#include "core/platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString WithSlash(const QString& Folder) {
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

QString Location(QStandardPaths::StandardLocation Kind, const QString& Fallback) {
    const QString Path = QStandardPaths::writableLocation(Kind);
    // With no cache location, the result is home + "/.cache" + "/". For documents the fallback is
    // empty, so the home folder itself, with a slash, is used.
    return WithSlash(Path.isEmpty() ? QDir::homePath() + Fallback : Path);
}

} // namespace

TProgramFolder::TProgramFolder(const QString& ExecutableFolder) {
    const QString Here = WithSlash(ExecutableFolder);
    // Either file alone makes the copy portable.
    FPortable = QFileInfo::exists(Here + QStringLiteral("arcwright.portable")) ||
                QFileInfo::exists(Here + QStringLiteral("Config.ini"));
    if (FPortable) {
        FConfigFile = Here + QStringLiteral("Config.ini");
        FTempFolder = Here + QStringLiteral("Temp/");
        FSkinsFolder = Here + QStringLiteral("Skins/");
        FOutputFolder = Here;
        return;
    }
    const QString Name = QStringLiteral("arcwright/");
    FConfigFile = Location(QStandardPaths::GenericConfigLocation, QStringLiteral("/.config")) +
                  Name + QStringLiteral("Config.ini");
    FTempFolder = Location(QStandardPaths::GenericCacheLocation, QStringLiteral("/.cache")) + Name +
                  QStringLiteral("Temp/");
    FSkinsFolder = Location(QStandardPaths::GenericDataLocation, QStringLiteral("/.local/share")) +
                   Name + QStringLiteral("Skins/");
    // Default output goes straight into the documents folder, with no program subfolder.
    FOutputFolder = Location(QStandardPaths::DocumentsLocation, QString());
}
