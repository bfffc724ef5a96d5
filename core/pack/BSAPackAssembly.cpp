#include "core/pack/BSAPackAssembly.h"

#include "core/pack/BSAPackWriter.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileLayer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <limits>
#include <sys/stat.h>

namespace {

// A relative disk path ("a/b") as archive folders ("a\b\").
QString InnerOf(const QByteArray& Relative) {
    if (Relative.isEmpty()) return {};
    QString Inner = DecodeDiskName(Relative);
    Inner.replace(u'/', u'\\');
    return Inner + u'\\';
}

} // namespace

void TBSAPackAssembly::StartHandCreatingBSA(const QDateTime& Started) {
    Clear();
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
    const qsizetype Slash = MasterPath.lastIndexOf('/', MasterPath.size() - 2);
    if (Slash < 0 || MasterPath.size() < 2) return {};
    return InnerOf(MasterPath.mid(Slash + 1, MasterPath.size() - Slash - 2));
}

TAddResult TBSAPackAssembly::AddSingleFolder(const QString& OwnerName, const QString& InnerFolder,
                                             const QString& ExplorerFolder) {
    TAddResult Result;
    TFoldersOwner* Owner = FindOwner(OwnerName);
    if (!Owner) return Result;
    QByteArray Master = QFile::encodeName(ExplorerFolder);
    if (!Master.endsWith('/')) Master += '/';
    const QString FolderInner =
        (InnerFolder.isEmpty() ? OwnerName : InnerFolder) + GetLastFolder(Master);

    TWalkResult Found;
    try {
        ListFilesBelow(Master, Found, true);
    } catch (const TFileError& E) {
        Found.Problems.push_back(TWalkProblem{E.FileName(), TWalkProblem::TKind::FolderUnreadable,
                                              E.Failure(), E.Reason(), E.Reason()});
    }
    FNames.Reserve(Found.Files.size());
    Owner->AddFolder(FolderInner);
    // Folders in name order, so that each comes before those below it.
    std::sort(Found.Folders.begin(), Found.Folders.end());
    for (const QByteArray& Folder : Found.Folders)
        Owner->AddFolder(FolderInner + InnerOf(Folder.mid(Master.size())));

    // A walk gives the files of a folder together: its archive path is
    // made once per folder.
    QByteArrayView LastFolder;
    TFolder* Target = nullptr;
    QString TargetName; // its inner path lower-cased, as names are stored
    QString Name;       // one buffer for every archive name
    // Each file moves into its folder; the folder part of the path seen
    // last stays readable, since the bytes move with it.
    for (TDiskFile& File : Found.Files) {
        const qsizetype Slash = File.Path.lastIndexOf('/');
        const QByteArrayView Folder = QByteArrayView(File.Path).first(Slash + 1);
        if (Folder != LastFolder || !Target) {
            LastFolder = Folder;
            QByteArray Relative = Folder.sliced(Master.size()).toByteArray();
            if (Relative.endsWith('/')) Relative.chop(1);
            Target = Owner->GetFolder(FolderInner + InnerOf(Relative));
            if (Target) TargetName = Target->InnerPath.toLower();
        }
        if (!Target) continue;
        FFilesSize += File.Size;
        const QString FileName = DecodeDiskName(QByteArrayView(File.Path).sliced(Slash + 1));
        Target->AddFile(FileName, std::move(File));
        Name.truncate(0);
        FNames.Add(Name.append(TargetName).append(Target->Files.last()));
        ++FFilesCount;
        ++Result.Added;
    }
    Result.Problems = std::move(Found.Problems);
    std::move(Found.Skipped.begin(), Found.Skipped.end(), std::back_inserter(Result.Problems));
    return Result;
}

TAddResult TBSAPackAssembly::AddSingleFile(const QString& OwnerName, const QString& InnerFolder,
                                           const QString& ExplorerFile) {
    TAddResult Result;
    TFoldersOwner* Owner = FindOwner(OwnerName);
    if (!Owner) return Result;
    const QByteArray Path = QFile::encodeName(ExplorerFile);
    struct stat Link {}, Target {};
    using TKind = TWalkProblem::TKind;
    if (::lstat(Path.constData(), &Link) != 0) {
        const TReason Why = ErrnoReason(errno);
        Result.Problems.push_back(
            {ExplorerFile, TKind::CannotExamine, Why.Failure, Why.Text, Why.Text});
        return Result;
    }
    if (::stat(Path.constData(), &Target) != 0) {
        const TReason Why = ErrnoReason(errno);
        Result.Problems.push_back({ExplorerFile, TKind::BrokenLink, Why.Failure, Why.Text,
                                   QStringLiteral("the link's target is missing")});
        return Result;
    }
    if (!S_ISREG(Target.st_mode)) {
        Result.Problems.push_back({ExplorerFile, TKind::NotRegularFile, TFailure::NotRegularFile,
                                   QString(), QStringLiteral("not a regular file, skipped")});
        return Result;
    }
    const QString Name = DecodeDiskName(Path.mid(Path.lastIndexOf('/') + 1));
    TFolder* Folder = Owner->GetFolder(InnerFolder.isEmpty() ? OwnerName : InnerFolder);
    if (!Folder) { // the page's root folder was removed: the file is named, not lost
        Result.Problems.push_back({ExplorerFile, TKind::NoFolder, TFailure::Other, QString(),
                                   QStringLiteral("its folder was removed, not added")});
        return Result;
    }
    Folder->AddFile(Name, TDiskFile{Path, S_ISLNK(Link.st_mode)});
    FNames.Add(Folder->InnerPath.toLower() + Folder->Files.last());
    FFilesSize += qint64(Target.st_size);
    ++FFilesCount;
    Result.Added = 1;
    return Result;
}

TAddResult TBSAPackAssembly::AddDropped(const QString& OwnerName, const QString& InnerFolder,
                                        const QString& Path) {
    return QFileInfo(Path).isDir() ? AddSingleFolder(OwnerName, InnerFolder, Path)
                                   : AddSingleFile(OwnerName, InnerFolder, Path);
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
    const QString Inner = Folder->InnerPath.toLower();
    for (const QString& File : Folder->Files)
        FNames.Remove(Inner + File);
    Owner->RemoveFolder(InnerFolder);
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
    const qint64 Size = FileSizeByName(File->Path);
    const TFolder* Folder = Owner->GetFolder(InnerFolder);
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
        ForceFolder(Slash == 0 ? QStringLiteral("/") : ExplorerBSAFile.left(Slash));
    } catch (const TFileError& E) {
        ThrowFileError(TFileAction::SaveFolder, ExplorerBSAFile, E.Failure(),
                       QStringLiteral("its folder cannot be made: ") + E.Reason());
    }

    // The list of files is made in full, or nothing is written.
    const qint64 Count = GetFilesCount();
    std::unique_ptr<TBSAPackWriter> Writer;
    try {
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
        Writer->FinalizeHeader();
    } catch (const TFileError& E) {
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
