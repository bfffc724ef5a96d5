#pragma once

#include "archive/BSAEntryReader.h"
#include "archive/BSARootFolders.h"
#include "archive/BSATypes.h"
#include "platform/FileLayer.h"
#include "platform/Progress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One open archive: created open with every table read, or not at all. The
// file stays open and locked until the object is destroyed; entry data is
// read from it on demand.
class TBSA {
public:
    // Opens the archive at BSAPathName. Raises TFileError naming the file and
    // the reason when it cannot be opened, read or described by its header.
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
    int Count() const { return FilesCount; }
    // Sum of every entry's size.
    qint64 TotalSize() const;

    // --- Extraction: false when the entry does not exist; read and write
    // failures raise TFileError.
    bool ExtractFile(const QString& BSAFile, const QString& ExplorerPathName);
    bool ExtractFile(int Index, const QString& ExplorerPathName);
    // Every entry below ExplorerPath, folders created. Names that would leave
    // the folder are skipped; after the others are written, one error lists them.
    void ExtractAll(const QString& ExplorerPath);
    bool ExtractFileToStream(QByteArray& Stream, const QString& BSAFile);
    bool ExtractFileToStream(QByteArray& Stream, int BSAIndex);
    bool SetPreviewBuffer(const QString& BSAFile);

    // --- The textures a model names.
    // Appends every texture name found in a model's bytes, in the order found.
    static void GetNifTexturesList(const QByteArray& NifFileStream, QStringList& List);
    // Appends the status report of every texture name: in the archive, loose
    // in the archive's folder, or missing; the ".dds" form of each first.
    void CheckTexturesInBSA(const QStringList& SourceList, QStringList& ResultList) const;
    // The same report for archive names taken as they are.
    void CheckListFilesInBSA(const QStringList& SourceList, QStringList& ResultList) const;
    // Writes the model and every texture it names that can be found into
    // TempFolder; names that would leave it are not written.
    void ExtractNifWithTextures(const QString& BSAFile, const QString& TempFolder);
    static QString NotSupportedText();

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
    void ReadHeader();
    void ReadDirectory();
    void BuildNameIndex() const;
    [[noreturn]] void ThrowBadArchive(const QString& Reason) const;
    // The file on disk for an archive path below DataFilesPath, letter case
    // ignored; empty when there is none.
    QString LooseFile(const QString& ArchivePath) const;
    void AppendStatusGroups(const QStringList (&Groups)[3], QStringList& ResultList) const;

    TFileDataArray A;
    qint32 FilesCount = 0;
    std::unique_ptr<TByteSource> F;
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
};
