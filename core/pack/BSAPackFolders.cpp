/*
 * Keeps the folders and files of an archive being assembled, as paths only. Each TFolder holds two
 * lists kept index for index, names and disk files, so every add or remove touches both.
 * TFoldersOwner keeps its folders in a vector and maps each lower-cased inner path to its index in
 * FIndex. That map must be rebuilt whenever a removal shifts the indices.
 */
#include "core/pack/BSAPackFolders.h"

#include "core/platform/FileLayer.h"

#include <QFile>
#include <utility>

QString LastComponent(const QString& BSAFile) {
    // Without a backslash, lastIndexOf gives -1, so the whole string is returned.
    return BSAFile.mid(BSAFile.lastIndexOf(u'\\') + 1);
}

void TFolder::AddFile(QString FileName, TDiskFile ExplorerFile) {
    Files << std::move(FileName).toLower(); // lowered in place when it is not shared
    ExplorerFiles.push_back(std::move(ExplorerFile));
}

int TFolder::IndexOfFile(const QString& FileName) const {
    for (int i = 0; i < Files.size(); ++i)
        if (Files[i].compare(FileName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TFolder::RemoveFileAt(int Index) {
    // Both lists lose the same index, which keeps names and disk files paired.
    Files.removeAt(Index);
    ExplorerFiles.erase(ExplorerFiles.begin() + Index);
}

qint64 TFolder::GetFolderSize() const {
    qint64 Total = 0;
    for (const TDiskFile& File : ExplorerFiles)
        Total += FileSizeByName(File.Path);
    return Total;
}

TFoldersOwner::TFoldersOwner(const QString& AOwnerName) : OwnerName(AOwnerName) {
    // The root folder, named as the owner, is added first and so sits at index 0.
    AddFolder(AOwnerName);
}

int TFoldersOwner::IndexOf(const QString& InnerPath) const {
    // Keys are lower-cased on both insert and lookup, which makes the search ignore case; the
    // result is -1 when the path is absent.
    return FIndex.value(InnerPath.toLower(), -1);
}

TFolder* TFoldersOwner::GetFolder(const QString& InnerPath) const {
    const int Index = IndexOf(InnerPath);
    return Index < 0 ? nullptr : FFolders[size_t(Index)].get();
}

int TFoldersOwner::AddFolder(const QString& InnerPath) {
    const int Found = IndexOf(InnerPath);
    // A repeat in any letter case returns the existing index and keeps the first spelling.
    if (Found >= 0) return Found;
    FFolders.push_back(std::make_unique<TFolder>(InnerPath));
    const int Index = int(FFolders.size()) - 1;
    FIndex.insert(InnerPath.toLower(), Index);
    return Index;
}

bool TFoldersOwner::AddFile(const QString& InnerPath, const QString& FileName,
                            const TDiskFile& ExplorerFile) {
    TFolder* Folder = GetFolder(InnerPath);
    if (!Folder) return false;
    Folder->AddFile(FileName, ExplorerFile);
    return true;
}

const TDiskFile* TFoldersOwner::FindExplorerFile(const QString& InnerPath,
                                                 const QString& BSAFile) const {
    const TFolder* Folder = GetFolder(InnerPath);
    // Only the last component is matched, so a full archive path and a bare name find the same
    // file.
    const int Index = Folder ? Folder->IndexOfFile(LastComponent(BSAFile)) : -1;
    return Index < 0 ? nullptr : &Folder->ExplorerFiles[size_t(Index)];
}

QString TFoldersOwner::GetExplorerFile(const QString& InnerPath, const QString& BSAFile) const {
    const TDiskFile* File = FindExplorerFile(InnerPath, BSAFile);
    return File ? QFile::decodeName(File->Path) : QString();
}

void TFoldersOwner::RemoveFolder(const QString& InnerPath) {
    const int Index = IndexOf(InnerPath);
    if (Index < 0) return;
    FFolders.erase(FFolders.begin() + Index);
    // Erasing shifts every later folder down one index, so the whole map is rebuilt.
    Reindex();
}

bool TFoldersOwner::RemoveFile(const QString& InnerPath, const QString& BSAFile) {
    TFolder* Folder = GetFolder(InnerPath);
    const int Index = Folder ? Folder->IndexOfFile(LastComponent(BSAFile)) : -1;
    if (Index < 0) return false;
    Folder->RemoveFileAt(Index);
    return true;
}

qint64 TFoldersOwner::GetFoldersSize() const {
    qint64 Total = 0;
    for (const auto& Folder : FFolders)
        Total += Folder->GetFolderSize();
    return Total;
}

qint64 TFoldersOwner::GetFilesCount() const {
    qint64 Total = 0;
    for (const auto& Folder : FFolders)
        Total += Folder->GetFilesCount();
    return Total;
}

void TFoldersOwner::Reindex() {
    FIndex.clear();
    for (size_t i = 0; i < FFolders.size(); ++i)
        FIndex.insert(FFolders[i]->InnerPath.toLower(), int(i));
}
