#pragma once

#include "core/pack/BSAPackFolders.h"
#include "core/pack/GatherSources.h"
#include "core/pack/PackWarnings.h"
#include "core/platform/FileLayer.h"
#include "core/platform/FolderWalk.h"
#include "core/platform/Progress.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// The four top-level folders of every new archive, in the order they are
// shown and written: the page caption and the owner's name.
struct TAssetFolder {
    const char* Caption;
    const char* OwnerName;
};
inline constexpr TAssetFolder AssetFolders[4] = {
    {"Meshes\\", "meshes\\"},
    {"Textures\\", "textures\\"},
    {"Icons\\", "icons\\"},
    {"BookArt\\", "bookart\\"},
};

// What one dropped path brought: the files added, and each thing found
// that could not be added, by kind (ProblemLines gives their English lines).
struct TAddResult {
    qint64 Added = 0;
    std::vector<TWalkProblem> Problems;
};

// A save that failed in one of its two steps; Detail is the cause (file and
// reason), and Cause the file layer's error it came from, when it came
// from one, for the window to word.
class TPackSaveError : public std::runtime_error {
public:
    enum TStep { Gathering, Writing };
    TPackSaveError(TStep AStep, const QString& ADetail)
        : std::runtime_error(ADetail.toStdString()), Step(AStep), Detail(ADetail) {}
    TPackSaveError(TStep AStep, const TFileError& ACause)
        : TPackSaveError(AStep, ACause.Message()) {
        Cause = ACause;
    }
    TStep Step;
    QString Detail;
    std::optional<TFileError> Cause;
};

// A new archive while it is gathered by hand: one owner per asset folder,
// filled from dropped disk folders and files, with running totals, and
// handed to the writer when saved. Owners are found by name ignoring case,
// so a page caption and its owner's name reach the same owner. Saving does
// not end the pack.
class TBSAPackAssembly {
public:
    // A new, empty pack started at Started (which fixes its default name).
    void StartHandCreatingBSA(const QDateTime& Started);
    void Clear();
    bool Started() const { return !Owners.empty(); }

    TFoldersOwner* FindOwner(const QString& OwnerName) const;
    int IndexOfOwner(const QString& OwnerName) const;

    // Each gathers with GatherSources' functions into InnerFolder (or the
    // owner's root when empty), with each file's size, a name given twice
    // packed twice. A disk folder with everything below it lands one level
    // below, under its own name; hidden entries are left out.
    TAddResult AddSingleFolder(const QString& OwnerName, const QString& InnerFolder,
                               const QString& ExplorerFolder);
    // One disk file; added only when that folder exists and the path is a
    // file.
    TAddResult AddSingleFile(const QString& OwnerName, const QString& InnerFolder,
                             const QString& ExplorerFile);
    // A dropped path: a folder (a link to one included) as AddSingleFolder,
    // anything else as AddSingleFile.
    TAddResult AddDropped(const QString& OwnerName, const QString& InnerFolder,
                          const QString& Path);

    QString GetExplorerFile(const QString& OwnerName, const QString& InnerFolder,
                            const QString& BSAFile) const;
    const TDiskFile* FindExplorerFile(const QString& OwnerName, const QString& InnerFolder,
                                      const QString& BSAFile) const;
    // Both recount the totals: a folder by measuring the whole pack again,
    // a file by its size now. RemoveFile takes the first file of that name
    // (a name may be there twice); false when there is none.
    void RemoveFolder(const QString& OwnerName, const QString& InnerFolder);
    bool RemoveFile(const QString& OwnerName, const QString& InnerFolder, const QString& BSAFile);

    // The files of the whole pack, counted now.
    qint64 GetFilesCount() const;
    // The running totals of the pack info frame.
    qint64 FilesCount() const { return FFilesCount; }
    qint64 FilesSize() const { return FFilesSize; }

    // "DD.MM.YYYY HH-MM.bsa" of the time the pack was started.
    QString DefaultFileName() const;
    // What will go wrong in the archive, by the running size total.
    std::vector<TPackWarning> Warnings() const;

    // Writes the pack as a new archive. A path without a folder part or
    // without a file name, or whose folder cannot be made, raises
    // TFileError naming the path before anything is written; a failure of
    // the gathering or of the writing raises TPackSaveError with the cause.
    void WriteBSAFile(const QString& ExplorerBSAFile, IProgress* Progress) const;
    // Called for each entry as the list of files is made: nothing in that
    // list can fail on its own, so tests fail it here.
    std::function<void(const QString& BSAFile)> OnGather;

    // The last folder name of a disk path ending in "/", as an archive path
    // component with its backslash; empty for the file system's root.
    static QString GetLastFolder(const QByteArray& MasterPath);

private:
    // Puts what was gathered into Owner: its folders, then its files, each
    // into its folder; a file whose folder is gone is named, not added.
    TAddResult Add(TFoldersOwner& Owner, TGathered& Found);

    std::vector<std::unique_ptr<TFoldersOwner>> Owners;
    TPackNames FNames; // the archive name of every file
    QDateTime FStarted;
    qint64 FFilesCount = 0;
    qint64 FFilesSize = 0;
};
