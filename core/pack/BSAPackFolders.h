#pragma once

#include "core/platform/FolderWalk.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One folder of a new archive while it is gathered: its full path inside
// the archive (ending in a backslash, its letter case kept), its file names
// (lower-cased, in the order added, repeats allowed) and, index for index,
// the disk files they come from. Holds paths only; nothing is read.
class TFolder {
public:
    explicit TFolder(const QString& AInnerPath) : InnerPath(AInnerPath) {}

    void AddFile(QString FileName, TDiskFile ExplorerFile);
    // The index of the first file named FileName, ignoring case; -1 if none.
    int IndexOfFile(const QString& FileName) const;
    void RemoveFileAt(int Index);
    // Every file measured again now; -1 for each that cannot be.
    qint64 GetFolderSize() const;
    int GetFilesCount() const { return int(Files.size()); }

    const QString InnerPath;
    QStringList Files;
    std::vector<TDiskFile> ExplorerFiles;
};

// One top-level folder of a new archive (meshes\, textures\ …): a flat list
// of its folders, each keyed by its full inner path, the root folder (the
// owner's own name) first until it is removed. Inner paths are unique
// ignoring case.
class TFoldersOwner {
public:
    explicit TFoldersOwner(const QString& AOwnerName);

    int IndexOf(const QString& InnerPath) const;
    TFolder* GetFolder(const QString& InnerPath) const;
    // The folder's index: an existing one unchanged, or a new one appended.
    int AddFolder(const QString& InnerPath);
    // Adds to an existing folder only; false when there is none.
    bool AddFile(const QString& InnerPath, const QString& FileName, const TDiskFile& ExplorerFile);
    // The disk file of the first file of the folder named as the last
    // component of BSAFile (a name or a full archive path), ignoring case;
    // null when the folder or the file is missing.
    const TDiskFile* FindExplorerFile(const QString& InnerPath, const QString& BSAFile) const;
    // Its path as text; empty when missing.
    QString GetExplorerFile(const QString& InnerPath, const QString& BSAFile) const;
    // Only that folder goes; folders below it stay.
    void RemoveFolder(const QString& InnerPath);
    // Removes the first match only; false when there is none.
    bool RemoveFile(const QString& InnerPath, const QString& BSAFile);
    qint64 GetFoldersSize() const;
    qint64 GetFilesCount() const;

    const QString OwnerName;
    const std::vector<std::unique_ptr<TFolder>>& Folders() const { return FFolders; }

private:
    void Reindex();

    std::vector<std::unique_ptr<TFolder>> FFolders;
    // Inner paths lower-cased to their folder's index: a drop of 20,000
    // files looks its folder up 20,000 times.
    QHash<QString, int> FIndex;
};

// The last component of an archive path: what follows its last backslash.
QString LastComponent(const QString& BSAFile);
