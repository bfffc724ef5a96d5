#pragma once

#include "core/archive/BSATypes.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

// The folder index: top-level folders, their folders and the files of each
// folder, all in first-seen order (the archive's table order). Paths are
// compared exactly; hash maps find them without scanning. File names are
// views of the names the index is given, which must outlive it (an open
// archive's names do).

// A folder's path as the index's maps key it: the path itself, hashed by
// TextHash, not Qt's keyed string hash, which costs more than the rest of
// filing a name (the index files every name once).
struct TFolderKey {
    QStringView Path;
    friend bool operator==(TFolderKey L, TFolderKey R) noexcept { return L.Path == R.Path; }
};
size_t qHash(TFolderKey Key, size_t Seed = 0) noexcept;

class TBSAFolder {
public:
    explicit TBSAFolder(const QString& Path);

    int AddFile(QStringView Name, qint32 BSAIndex);
    // Position within this folder of the first file whose lower-cased name
    // equals the lower-cased FileName; -1 when none does.
    int BSAIndexOf(const QString& FileName) const;
    // Clears List, then appends every file name in order.
    void GetFilesList(QStringList& List) const;
    TFileRec GetFile(int Index) const { return A[size_t(Index)]; }

    QString Path() const { return SelfPath; }
    const QString& PathRef() const { return SelfPath; }
    int Count() const { return int(A.size()); }

private:
    QString SelfPath;
    TFileRecArray A;
};

class TRootFolder {
public:
    explicit TRootFolder(const QString& RootPath);

    int AddBSAFile(QStringView BSAFile, qint32 BSAIndex);
    TBSAFolder* GetBSAFolder(const QString& Path) const;
    // Appends every folder path in order; does not clear List.
    void GetFolderList(QStringList& List) const;
    TBSAFolder* GetFolder(int Index) const { return Folders[size_t(Index)].get(); }
    bool FileExists(const QString& BSAFile) const;

    QString Path() const { return FPath; }
    const QString& PathRef() const { return FPath; }
    int Count() const { return int(Folders.size()); }

private:
    int IndexOfFolder(const QString& BSAFile) const;

    QString FPath;
    std::vector<std::unique_ptr<TBSAFolder>> Folders;
    QHash<TFolderKey, int> FFolderIndex; // views of each folder's own SelfPath
};

class TBSARootFolders {
public:
    TBSARootFolders() = default;

    void AddBSAFile(QStringView BSAFile, qint32 BSAIndex);
    static QString ExtractRootFolder(const QString& FullPath);
    int GetRootIndex(const QString& RootFolder) const;
    int AddRootFolder(const QString& RootFolder);
    TRootFolder* GetRootFolder(int Index) const { return Roots[size_t(Index)].get(); }
    TBSAFolder* GetBSAFolder(const QString& RootFolder, const QString& BSAFolderPath) const;
    TBSAFolder* GetBSAFolder(const QString& BSAFolderPath) const;

    int Count() const { return int(Roots.size()); }

private:
    std::vector<std::unique_ptr<TRootFolder>> Roots;
    QHash<TFolderKey, int> FRootIndex; // views of each top-level folder's own FPath
};

// Parts of an archive path; backslash and colon both end a folder.
QString ExtractBSAFolder(const QString& FullPath); // up to the last delimiter, inclusive
QString ExtractBSAName(const QString& FullPath);   // after the last delimiter
