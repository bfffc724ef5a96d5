#pragma once

#include "core/archive/BSAEntryReader.h"
#include "core/archive/BSARootFolders.h"
#include "core/archive/BSATypes.h"
#include "core/platform/FileLayer.h"
#include "core/platform/Progress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <thread>
#include <vector>

class IArchiveFormat;
class TCaseInsensitiveFolders;

// An entry that extraction could not write: its name, where it was to go,
// and why, with the reason's kind.
struct TExtractFailure {
    QString Entry;
    QString Target;
    QString Reason;
    TFailure Failure = TFailure::Other;
};

// Extracting every entry wrote all it could, but not these entries. The
// names that would have left the target folder, and were skipped, come
// with it.
class TExtractError : public TFileError {
public:
    TExtractError(const QString& Archive, qint64 Total, std::vector<TExtractFailure> Failures,
                  QStringList Skipped);
    const std::vector<TExtractFailure>& Failures() const { return FFailures; }
    const QStringList& Skipped() const { return FSkipped; }

private:
    std::vector<TExtractFailure> FFailures;
    QStringList FSkipped;
};

// One open archive: created open with every table read, or not at all. The
// file stays open and locked until the object is destroyed; entry data is
// read from it on demand.
//
// One thread uses an archive at a time: the thread that created it. The
// indexes built on first use (the folder index and the name map) are built
// by that thread only; extraction spreads its own file-system work over
// worker threads, which read entry data only.
class TBSA {
public:
    // Opens the archive at BSAPathName. Raises TFileError naming the file and
    // the reason when it cannot be opened, read or described by its header.
    // BSAPathFileName and DataFilesPath are made absolute, so that loose
    // files beside an archive named by a relative path are found.
    TBSA(const QString& BSAPathName, IProgress* Progress);
    // The same over bytes from any source (an archive in memory).
    TBSA(std::unique_ptr<TByteSource> Source, IProgress* Progress);
    ~TBSA();
    TBSA(const TBSA&) = delete;
    TBSA& operator=(const TBSA&) = delete;

    // --- Lookups: -1 or false when nothing matches.
    // First entry whose name contains BSAFile, case significant.
    int GetBSAIndex(const QString& BSAFile) const;
    // First entry whose whole name equals BSAFile, case ignored.
    int GetBSAIndexIgnoreCase(const QString& BSAFile) const;
    bool BSAFileExists(const QString& BSAFile) const { return GetBSAIndexIgnoreCase(BSAFile) >= 0; }
    PFileData GetFileData(int Index) const { return &A[size_t(Index)]; }
    const TFileData& Items(int Index) const { return A[size_t(Index)]; }
    // The entry's name as a string of its own.
    QString EntryName(int Index) const { return A[size_t(Index)].FileName.toString(); }
    int Count() const { return FilesCount; }
    // Sum of every entry's size.
    qint64 TotalSize() const;
    // The archive's bytes, for readers of entry data on other threads.
    const TByteSource& Source() const { return *F; }
    // The reader of a later format (ArchiveFormat.h), which entry readers
    // on other threads go through too; null for the version-256 family.
    const IArchiveFormat* Format() const { return FFormat.get(); }
    // A reader of the entries' bytes for another thread: one per thread.
    TEntryReader NewReader() const { return TEntryReader(*F, FFormat.get()); }
    // "BSA 105", "BA2 GNRL (version 1)"; "BSA 256" for the version-256 family.
    QString FormatName() const;

    // --- Extraction: false when the entry does not exist; read and write
    // failures raise TFileError. A link where the file goes is replaced,
    // never written through; a read-only file there is refused.
    bool ExtractFile(const QString& BSAFile, const QString& ExplorerPathName);
    bool ExtractFile(int Index, const QString& ExplorerPathName);
    // Writes entry Index below Folder at the archive path Name (the entry's
    // own name when empty), through the one safe-name check: its folders
    // below Folder are created without following any link. Returns the path
    // written. Raises TFileError when the name would leave Folder, something
    // stands in the way, or the entry cannot be read or written.
    QString ExtractFileBelow(int Index, const QString& Folder, const QString& Name = {});
    // Every entry below ExplorerPath at its archive path, folders created,
    // each entry that can be written written. Names that would leave the
    // folder are skipped and returned. Of names that give the same path the
    // last in table order is written; of a file and a folder of the same
    // path the entry earlier in table order wins. Entries that could not be
    // written (a clash, a name too long, a read error, something in the way
    // in the target) raise one TExtractError naming each, after the rest are
    // in place. A signal's stop (Interrupt.h) leaves nothing behind.
    QStringList ExtractAll(const QString& ExplorerPath);
    bool ExtractFileToStream(QByteArray& Stream, const QString& BSAFile);
    bool ExtractFileToStream(QByteArray& Stream, int BSAIndex);
    bool SetPreviewBuffer(const QString& BSAFile);

    // --- The textures a model names.
    // Appends every texture name found in a model's bytes, in the order found.
    static void GetNifTexturesList(const QByteArray& NifFileStream, QStringList& List);
    // Appends the status report of every texture name: in the archive, loose
    // in the archive's folder, or missing; the ".dds" form of each first.
    void CheckTexturesInBSA(const QStringList& SourceList, QStringList& ResultList) const;
    // The texture names found neither in the archive nor loose beside it, in
    // their ".dds" form or as written. Folders, when given, keeps the loose
    // folders' names for a check that spans many calls.
    QStringList MissingTextures(const QStringList& SourceList,
                                TCaseInsensitiveFolders* Folders = nullptr) const;
    // The same report for archive names taken as they are.
    void CheckListFilesInBSA(const QStringList& SourceList, QStringList& ResultList) const;
    // Writes the model and every texture it names that can be found into
    // TempFolder; names that would leave it are not written.
    void ExtractNifWithTextures(const QString& BSAFile, const QString& TempFolder);
    // The same for the model at Index; returns the model's path, and adds
    // the path of every file written to Written when given.
    QString ExtractNifWithTextures(int Index, const QString& TempFolder,
                                   QStringList* Written = nullptr);
    static QString NotSupportedText();
    // The file on disk for an archive path below DataFilesPath, letter case
    // ignored, through the folder listings of the check at hand; empty when
    // there is none.
    QString LooseFile(const QString& ArchivePath, TCaseInsensitiveFolders& Folders) const;

    QByteArray PreviewBuffer;
    QString BSAPathFileName;
    QString BSAFileName;
    QString DataFilesPath;
    TBSAHeader Header;
    TBSASectionPos SectionPos;
    // The folder index of every name, entry i filed with BSAIndex i. Built
    // on first use: listing and extracting never need it.
    const TBSARootFolders& Root() const;

private:
    void AssertOwnerThread() const;
    void ReadHeader();
    void ReadDirectory();
    void BuildNameIndex() const;
    [[noreturn]] void ThrowBadArchive(const QString& Reason) const;
    // HasLooseFile: whether LooseFile would find a file.
    bool HasLooseFile(const QString& ArchivePath, TCaseInsensitiveFolders& Folders) const;
    void AppendStatusGroups(const QStringList (&Groups)[3], QStringList& ResultList) const;
    // The model at Index written as ModelName, with its textures.
    QString ExtractNifWithTextures(int Index, const QString& ModelName, const QString& TempFolder,
                                   QStringList* Written = nullptr);

    TFileDataArray A;
    QString FNames; // every name, decoded; entries' names are views of it
    qint32 FilesCount = 0;
    std::unique_ptr<TByteSource> F;
    std::unique_ptr<IArchiveFormat> FFormat;
    IProgress* FProgress = nullptr;

    // Open-addressed table of entry indices keyed by the case-folded name;
    // each name keeps its first index in table order. Built on first lookup.
    struct TNameSlot {
        qint32 Index = -1;
        quint32 Hash = 0;
    };
    mutable std::vector<TNameSlot> FNameSlots;
    mutable std::unique_ptr<TBSARootFolders> FRoot;
    std::unique_ptr<TEntryReader> FReader;
    std::thread::id FOwner;
};
