/*
 * Assembles a new archive by hand, with one owner per asset folder. Owners are filled by gathering
 * dropped disk folders and files and passing the result to Add, which puts each file into its
 * folder and records its lower-cased archive name in FNames. Count and size totals are kept as
 * files are added and are recomputed or adjusted on removal. Each removal strips the same name key
 * it added, so FNames stays in step with the folders. Saving builds a writer from every folder's
 * entries and reports any failure by the step it hit.
 */
#include "core/pack/BSAPackAssembly.h"

#include "core/pack/BSAPackWriter.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileLayer.h"

#include <QFile>
#include <iterator>
#include <limits>
#include <utility>

namespace {

// A relative disk path ("a/b") as archive folders ("a\b\").
QString InnerOf(const QByteArray& Relative) {
    if (Relative.isEmpty()) return {};
    QString Inner = DecodeDiskName(Relative);
    Inner.replace(u'/', u'\\');
    return Inner + u'\\';
}

// How the window gathers what is dropped on it: sizes for the running
// totals, and a name dropped twice packed twice (the pack warns of it).
TGatherOptions DropOptions(const QString& Prefix) {
    TGatherOptions Options;
    Options.Naming = TGatherOptions::TNaming::Dropped;
    Options.Prefix = Prefix;
    Options.Sizes = true;
    return Options;
}

} // namespace

void TBSAPackAssembly::StartHandCreatingBSA(const QDateTime& Started) {
    // Clearing first drops any earlier pack, along with its names and totals.
    Clear();
    // Owners are created in AssetFolders order, and WriteBSAFile walks them in that same order.
    for (const TAssetFolder& Folder : AssetFolders)
        Owners.push_back(std::make_unique<TFoldersOwner>(QString::fromLatin1(Folder.OwnerName)));
    FStarted = Started;
}

void TBSAPackAssembly::Clear() {
    Owners.clear();
    FNames.Clear();
    FFilesCount = 0;
    FFilesSize = 0;
}

int TBSAPackAssembly::IndexOfOwner(const QString& OwnerName) const {
    for (size_t i = 0; i < Owners.size(); ++i)
        if (Owners[i]->OwnerName.compare(OwnerName, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

TFoldersOwner* TBSAPackAssembly::FindOwner(const QString& OwnerName) const {
    const int Index = IndexOfOwner(OwnerName);
    return Index < 0 ? nullptr : Owners[size_t(Index)].get();
}

QString TBSAPackAssembly::GetLastFolder(const QByteArray& MasterPath) {
    // The search starts two bytes from the end to step over the trailing slash. For /data/meshes/
    // (13 bytes) it finds the slash at 5 and takes the 6 bytes meshes, giving meshes\. For / the
    // size check returns empty.
    const qsizetype Slash = MasterPath.lastIndexOf('/', MasterPath.size() - 2);
    if (Slash < 0 || MasterPath.size() < 2) return {};
    return InnerOf(MasterPath.mid(Slash + 1, MasterPath.size() - Slash - 2));
}

TAddResult TBSAPackAssembly::Add(TFoldersOwner& Owner, TGathered& Found) {
    TAddResult Result;
    // Gathering problems come first, then the skipped entries; both are moved rather than copied.
    Result.Problems = std::move(Found.Problems);
    std::move(Found.Skipped.begin(), Found.Skipped.end(), std::back_inserter(Result.Problems));
    FNames.Reserve(Found.Files.size());
    // Folders are made before any file, so each file's folder can be found; a folder already there
    // is reused.
    for (const QString& Folder : std::as_const(Found.Folders))
        Owner.AddFolder(Folder);

    // Files come folder by folder: the target is looked up once per folder.
    TFolder* Target = nullptr;
    qsizetype TargetFolder = -1;
    QString TargetName; // its inner path lower-cased, as names are stored
    QString Name;       // one buffer for every archive name
    for (TGatheredFile& Source : Found.Files) {
        // Files arrive grouped by folder index, so the folder and its lower-cased path are fetched
        // only when that index changes.
        if (Source.Folder != TargetFolder) {
            TargetFolder = Source.Folder;
            Target = Owner.GetFolder(Found.FileFolders[TargetFolder]);
            if (Target) TargetName = Target->InnerPath.toLower();
        }
        if (!Target) { // the page's root folder was removed: the file is named, not lost
            Result.Problems.push_back({DecodeDiskName(Source.File.Path),
                                       TWalkProblem::TKind::NoFolder, TFailure::Other, QString(),
                                       QStringLiteral("its folder was removed, not added")});
            continue;
        }
        // The size is the one measured while gathering, since DropOptions asks for sizes.
        FFilesSize += Source.File.Size;
        Target->AddFile(std::move(Source.Name), std::move(Source.File));
        Name.truncate(0);
        // The key is the folder's lower-cased inner path plus the stored, already lower-cased
        // name. RemoveFolder, RemoveFile and Warnings rebuild keys the same way, so all of them
        // must keep this form. truncate keeps the buffer's allocation from one file to the next.
        FNames.Add(Name.append(TargetName).append(Target->Files.last()));
        ++FFilesCount;
        ++Result.Added;
    }
    return Result;
}

TAddResult TBSAPackAssembly::AddSingleFolder(const QString& OwnerName, const QString& InnerFolder,
                                             const QString& ExplorerFolder) {
    TFoldersOwner* Owner = FindOwner(OwnerName);
    // An unknown owner gives an empty result: nothing added and no problems.
    if (!Owner) return {};
    QByteArray Master = QFile::encodeName(ExplorerFolder);
    // GetLastFolder needs the trailing slash to find the folder's own name.
    if (!Master.endsWith('/')) Master += '/';
    const QString Inner = InnerFolder.isEmpty() ? OwnerName : InnerFolder;
    TGathered Found;
    GatherFolder(Master, Inner + GetLastFolder(Master), DropOptions(Inner), Found);
    return Add(*Owner, Found);
}

TAddResult TBSAPackAssembly::AddSingleFile(const QString& OwnerName, const QString& InnerFolder,
                                           const QString& ExplorerFile) {
    TFoldersOwner* Owner = FindOwner(OwnerName);
    if (!Owner) return {};
    const QString Inner = InnerFolder.isEmpty() ? OwnerName : InnerFolder;
    TGathered Found;
    // The file keeps its disk name; a path without a slash is used whole, since lastIndexOf
    // returns -1.
    GatherFile(ExplorerFile, Inner, ExplorerFile.mid(ExplorerFile.lastIndexOf(u'/') + 1),
               DropOptions(Inner), Found);
    return Add(*Owner, Found);
}

TAddResult TBSAPackAssembly::AddDropped(const QString& OwnerName, const QString& InnerFolder,
                                        const QString& Path) {
    TFoldersOwner* Owner = FindOwner(OwnerName);
    if (!Owner) return {};
    const QString Inner = InnerFolder.isEmpty() ? OwnerName : InnerFolder;
    TGathered Found;
    // GatherSources decides whether the path is a folder or a file.
    GatherSources({Path}, DropOptions(Inner), Found);
    return Add(*Owner, Found);
}

const TDiskFile* TBSAPackAssembly::FindExplorerFile(const QString& OwnerName,
                                                    const QString& InnerFolder,
                                                    const QString& BSAFile) const {
    const TFoldersOwner* Owner = FindOwner(OwnerName);
    return Owner ? Owner->FindExplorerFile(InnerFolder, BSAFile) : nullptr;
}

QString TBSAPackAssembly::GetExplorerFile(const QString& OwnerName, const QString& InnerFolder,
                                          const QString& BSAFile) const {
    const TDiskFile* File = FindExplorerFile(OwnerName, InnerFolder, BSAFile);
    return File ? QFile::decodeName(File->Path) : QString();
}

void TBSAPackAssembly::RemoveFolder(const QString& OwnerName, const QString& InnerFolder) {
    TFoldersOwner* Owner = FindOwner(OwnerName);
    const TFolder* Folder = Owner ? Owner->GetFolder(InnerFolder) : nullptr;
    if (!Folder) return;
    // Names are removed while Folder still points into the owner, because Owner->RemoveFolder
    // destroys it.
    const QString Inner = Folder->InnerPath.toLower();
    for (const QString& File : Folder->Files)
        FNames.Remove(Inner + File);
    Owner->RemoveFolder(InnerFolder);
    // The count is summed again, and the size is measured again from disk across every owner, so
    // sources count as they are now.
    FFilesCount = GetFilesCount();
    FFilesSize = 0;
    for (const auto& Each : Owners)
        FFilesSize += Each->GetFoldersSize();
}

bool TBSAPackAssembly::RemoveFile(const QString& OwnerName, const QString& InnerFolder,
                                  const QString& BSAFile) {
    TFoldersOwner* Owner = FindOwner(OwnerName);
    const TDiskFile* File = Owner ? Owner->FindExplorerFile(InnerFolder, BSAFile) : nullptr;
    if (!File) return false;
    // The size is measured before the entry is removed, while File still points at it.
    const qint64 Size = FileSizeByName(File->Path);
    const TFolder* Folder = Owner->GetFolder(InnerFolder);
    // Folder exists because the file was found in it. IndexOfFile takes the same first match that
    // Owner->RemoveFile removes, so the name dropped from FNames belongs to that entry.
    FNames.Remove(Folder->InnerPath.toLower() +
                  Folder->Files[Folder->IndexOfFile(LastComponent(BSAFile))]);
    Owner->RemoveFile(InnerFolder, BSAFile);
    FFilesSize -= qMax<qint64>(Size, 0); // a source gone since counts nothing
    --FFilesCount;
    return true;
}

qint64 TBSAPackAssembly::GetFilesCount() const {
    qint64 Total = 0;
    for (const auto& Owner : Owners)
        Total += Owner->GetFilesCount();
    return Total;
}

QString TBSAPackAssembly::DefaultFileName() const {
    return FStarted.toString(QStringLiteral("dd.MM.yyyy HH-mm")) + QStringLiteral(".bsa");
}

std::vector<TPackWarning> TBSAPackAssembly::Warnings() const {
    // The names themselves only when some hash counts more than once.
    QStringList Shared;
    // Without shared hashes the name list stays empty and no folder is walked.
    if (FNames.AnyShared())
        for (const auto& Owner : Owners)
            for (const auto& Folder : Owner->Folders()) {
                const QString Inner = Folder->InnerPath.toLower();
                for (const QString& File : Folder->Files)
                    if (const QString Name = Inner + File; FNames.Shared(Name)) Shared << Name;
            }
    return FNames.Warnings(Shared, FFilesSize);
}

void TBSAPackAssembly::WriteBSAFile(const QString& ExplorerBSAFile, IProgress* Progress) const {
    const qsizetype Slash = ExplorerBSAFile.lastIndexOf(u'/');
    if (Slash < 0)
        ThrowFileError(TFileAction::Save, ExplorerBSAFile, TFailure::NoFolderInPath,
                       QStringLiteral("the path names no folder"));
    if (Slash == ExplorerBSAFile.size() - 1)
        ThrowFileError(TFileAction::Save, ExplorerBSAFile, TFailure::NoFileInPath,
                       QStringLiteral("the path names no file"));
    try {
        // A slash at 0 means a file in the root folder, whose folder is /.
        ForceFolder(Slash == 0 ? QStringLiteral("/") : ExplorerBSAFile.left(Slash));
    } catch (const TFileError& E) {
        // The folder error is raised again naming the archive path, and its reason is kept.
        ThrowFileError(TFileAction::SaveFolder, ExplorerBSAFile, E.Failure(),
                       QStringLiteral("its folder cannot be made: ") + E.Reason());
    }

    // The list of files is made in full, or nothing is written.
    const qint64 Count = GetFilesCount();
    std::unique_ptr<TBSAPackWriter> Writer;
    try {
        // The writer counts entries in qint32. A larger pack is refused inside the try, so it
        // surfaces as a Gathering failure.
        if (Count > std::numeric_limits<qint32>::max())
            ThrowFileError(TFileAction::Save, ExplorerBSAFile, TFailure::TooLarge,
                           QStringLiteral("%1 files are more than an archive can hold").arg(Count));
        Writer = std::make_unique<TBSAPackWriter>(qint32(Count));
        Writer->FProgress = Progress;
        for (const auto& Owner : Owners)
            for (const auto& Folder : Owner->Folders())
                for (int i = 0; i < Folder->GetFilesCount(); ++i) {
                    const QString Name = Folder->InnerPath + Folder->Files[i];
                    if (OnGather) OnGather(Name);
                    Writer->AddFile(Name, Folder->ExplorerFiles[size_t(i)]);
                }
        // Sorts the entries by hash key, the order in which the tables are written.
        Writer->FinalizeHeader();
    } catch (const TFileError& E) {
        // Any failure while the list is built is reported as the Gathering step; only the file
        // writing below counts as the Writing step.
        throw TPackSaveError(TPackSaveError::Gathering, E);
    } catch (const std::exception& E) {
        throw TPackSaveError(TPackSaveError::Gathering, QString::fromLocal8Bit(E.what()));
    }
    try {
        Writer->WriteBSAFile(ExplorerBSAFile);
    } catch (const TFileError& E) {
        throw TPackSaveError(TPackSaveError::Writing, E);
    }
}
