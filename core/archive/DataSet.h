#pragma once

#include "core/archive/DataSetConfig.h"
#include "core/archive/DataSetRule.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IProgress;
class TAtomicFile;
class TBSA;
class TBSARootFolders;
class TFolderHandles;
struct TWalkResult;
struct TExtractFailure;

// One copy of a path: the provider that holds it and its item there (the
// archive's entry, or the folder's file).
struct TSetCopy {
    qint32 Provider = -1;
    qint32 Item = -1;
};

// A winner and a provider it overrides, with how many paths it overrides
// there.
struct TOverridePair {
    qint32 Winner = -1;
    qint32 Overridden = -1;
    qint64 Count = 0;
};

// The models of a set that name textures found nowhere in it.
struct TSetMissingTextures {
    struct TModel {
        qint32 Path = -1;
        QStringList Missing; // sorted, each once
    };
    std::vector<TModel> Models; // by path
    QStringList Unreadable;     // "model (provider): reason"
    bool Any() const { return !Models.empty() || !Unreadable.isEmpty(); }
};

// The files a game sees through its data folders and archives: every path
// with its providers in priority order, the winner first (DataSetRule.h).
// Built from the archives' tables and one walk of each folder. Archives
// that cannot be opened and folders that cannot be read are left out with
// a warning; at most a bounded number of archives stay open at once, the
// rest are opened again when their bytes are read. One thread uses a set.
class TDataSet {
public:
    explicit TDataSet(const TDataSetSources& Sources, IProgress* Progress = nullptr,
                      int MaxOpenArchives = 0);
    ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // --- Providers, lowest priority first.
    int ProviderCount() const { return int(FProviders.size()); }
    TProviderKind ProviderKind(int Provider) const;
    // The archive's or the folder's absolute path.
    QString ProviderPath(int Provider) const;

    // --- Paths, numbered in first-seen order.
    int PathCount() const { return int(FPaths.size()); }
    // The path lower-cased, with backslashes; -1 from FindPath when the set
    // has none.
    QStringView PathName(int Path) const;
    int FindPath(const QString& Name) const;
    // Every copy of Path, the winner first.
    std::vector<TSetCopy> CopiesOf(int Path) const;
    // The copy's archive path, or the loose file's path as spelled on disk.
    QString CopyLocation(const TSetCopy& Copy) const;
    // The bytes of a copy, or of Path's winner; raises TFileError naming
    // the archive or file when they cannot be read, or when they are more
    // than MostBytes (TooLarge) when that is given.
    QByteArray CopyBytes(const TSetCopy& Copy, qint64 MostBytes = -1) const;
    // Writes a copy's bytes into Out in bounded pieces; a loose file is
    // opened through Folders when given (one per thread).
    void CopyTo(const TSetCopy& Copy, TAtomicFile& Out, TFolderHandles* Folders = nullptr) const;
    // A loose copy's path as the file system spells it, which need not be
    // valid UTF-8; empty for an archive's copy.
    QByteArray CopyDiskPath(const TSetCopy& Copy) const;
    // The archive of an archive provider, opened again if it was closed.
    const TBSA& ArchiveOf(int Provider) const { return Archive(Provider); }
    // Whether Path has more than one provider.
    bool IsOverridden(int Path) const;
    // The copy that wins, without listing the others.
    TSetCopy Winner(int Path) const;
    QByteArray WinnerBytes(int Path) const { return CopyBytes(Winner(Path)); }

    // Every path with more than one provider, sorted by name.
    std::vector<qint32> Overridden() const;
    // Each pair of a winner and a provider it overrides, with the paths it
    // overrides there: most first, ties by the winner's path, then the other's.
    std::vector<TOverridePair> OverridePairs(IProgress* Progress = nullptr) const;
    // The paths Winner wins where Overridden has a copy too, sorted by name.
    std::vector<qint32> OverriddenBy(int Winner, int Overridden) const;
    // The path a texture name from a model resolves to, as the
    // single-archive check resolves it: its ".dds" form first, then the
    // name as written; -1 when the set has neither.
    int FindTexture(const QString& Texture) const;
    // Every model (.nif) naming textures found nowhere in the set, each name
    // resolved as the single-archive check resolves it.
    TSetMissingTextures MissingTextures(IProgress* Progress = nullptr) const;
    // The folder index of every path, path i filed with index i, for
    // browsing the set as an archive is browsed. Built on first use.
    const TBSARootFolders& Root() const;

    // Files and archives named and left out, or named twice, each naming
    // the file and the reason.
    const std::vector<TSetWarning>& Warnings() const { return FWarnings; }
    // Archives open at this moment.
    int OpenArchives() const { return FOpenCount; }
    // The configuration file the set was read from; empty when it was given
    // its sources directly. Extraction never writes over it.
    const QString& ConfigFile() const { return FConfigFile; }
    void SetConfigFile(const QString& File) { FConfigFile = File; }

private:
    struct TProvider;
    struct TPath {
        qint32 KeyAt, KeyLength; // in FKeys
        qint32 First;            // in FCopies: the winner
        quint32 Hash;
    };
    struct TCopyLink {
        TSetCopy Copy;
        qint32 Next; // the copy it overrides; -1 at the last
    };

    void AddArchive(const QString& Path);
    // Files the folder at Path, walked already.
    void AddFolder(const QString& Path, TWalkResult Walk);
    // Files the path key Key (whose hash is Hash) as Item of the provider
    // being added; each provider counts once per path.
    void Add(const QString& Key, quint32 Hash, qint32 Provider, qint32 Item);
    // Files the names NameOf(0 … Count-1) as items of Provider.
    template <typename TNameOf> void AddAll(int Count, const TNameOf& NameOf, qint32 Provider);
    int Slot(QStringView Key, quint32 Hash) const;
    // Files every path again in a table of Slots slots (a power of two).
    void Grow(size_t Slots);
    // Room for More paths of Chars characters in all in the lists, so that
    // adding them moves nothing; the table is sized once for them.
    void Reserve(size_t More, qsizetype Chars);
    TBSA& Archive(int Provider) const;
    void CloseOldest() const;

    std::vector<std::unique_ptr<TProvider>> FProviders;
    std::vector<TPath> FPaths;
    std::vector<TCopyLink> FCopies;
    struct TSlot {
        qint32 Path = -1; // -1: empty
        quint32 Hash = 0; // the path's, so that probing need not visit it
    };
    std::vector<TSlot> FSlots; // open addressing over FPaths
    QString FKeys;             // every key, one after another
    std::vector<TSetWarning> FWarnings;
    QString FConfigFile;
    int FMaxOpen;
    mutable int FOpenCount = 0;
    mutable quint64 FUseClock = 0;
    mutable std::unique_ptr<TBSARootFolders> FRoot;
};

// Writes Path's winner below Folder at the path Name (the set's own path
// when empty), through the one safe-name check; returns the path written.
// Raises TFileError when the name would leave Folder, something stands in
// the way, or the copy cannot be read or written.
QString ExtractSetPathBelow(const TDataSet& Set, int Path, const QString& Folder,
                            const QString& Name = {});
// Writes the model at Path into Folder under its file name, and every
// texture it names that the set has, at the name the model gives; names
// that would leave Folder are not written. Returns the model's path and
// adds every file written to Written when given.
QString ExtractSetModelWithTextures(const TDataSet& Set, int Path, const QString& Folder,
                                    QStringList* Written = nullptr);

// What extracting a set wrote and what it could not.
struct TSetExtractResult {
    qint64 Written = 0;
    std::vector<TExtractFailure> Failures; // Entry: the set's path
    QStringList Skipped;                   // paths that would leave the folder
};

// Refuses, naming both, a target folder that is, holds or lies inside any
// of the set's data folders or archives, as the file system has them
// (links, "..", letter case): extracting there would write into what the
// set reads.
void RefuseTargetInSet(const TDataSet& Set, const QString& Folder);

// The set as the game sees it below Folder: each path, lower-cased, with its
// winner's bytes. The one safe-name check holds (no name leaves Folder, no
// link below it is followed), and the tree is written into a staging folder
// and then moved into place, so a signal's stop leaves nothing behind;
// each file is copied in bounded pieces. What cannot be written or put in
// place is reported and the rest goes on. Raises TFileError when Folder is
// refused (RefuseTargetInSet) or cannot be made.
TSetExtractResult ExtractDataSet(const TDataSet& Set, const QString& Folder,
                                 IProgress* Progress = nullptr);
