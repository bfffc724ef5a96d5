#include "core/pack/GatherSources.h"

#include "core/platform/CodePage.h"
#include "core/platform/FileLayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <numeric>
#include <sys/stat.h>
#include <utility>

namespace {

using TKind = TWalkProblem::TKind;

// Archive names keep backslashes.
QString Backslashed(QString Path) {
    return Path.replace(u'/', u'\\');
}

// Disk folders relative to a walked folder ("a/b" or "a/b/") as archive
// folders ("a\b\"); empty for the walked folder itself.
QString InnerOf(QByteArrayView Relative) {
    if (Relative.endsWith('/')) Relative.chop(1);
    if (Relative.isEmpty()) return {};
    return Backslashed(DecodeDiskName(Relative)) + u'\\';
}

// The position of the last "/" of a path the walk found (it has one). Asked
// of every file, so by the C library's scan.
qsizetype LastSlash(const QByteArray& Path) {
    const void* Slash = ::memrchr(Path.constData(), '/', size_t(Path.size()));
    return Slash ? static_cast<const char*>(Slash) - Path.constData() : -1;
}

// The file that is never gathered, known by its device and inode. A file is
// compared by its name first, so that few are asked for their identity.
class TLeave {
public:
    explicit TLeave(const QString& Path) {
        if (Path.isEmpty()) return;
        FExists = ::stat(QFile::encodeName(Path).constData(), &FOwn) == 0;
        FName = '/' + QFile::encodeName(QFileInfo(Path).fileName());
    }
    // Whether Path is that file; if so, it is named among the skipped. Asked
    // of every file found, so the usual answer is quick.
    bool Skips(const QByteArray& Path, TGathered& Found) const {
        return FExists && SkipsOwn(Path, Found);
    }

private:
    bool SkipsOwn(const QByteArray& Path, TGathered& Found) const {
        struct stat St {};
        if (!('/' + Path).endsWith(FName) || ::stat(Path.constData(), &St) != 0 ||
            St.st_dev != FOwn.st_dev || St.st_ino != FOwn.st_ino)
            return false;
        Found.Skipped.push_back({DecodeDiskName(Path), TKind::Other, TFailure::Other, QString(),
                                 QStringLiteral("skipped, it is the archive being written")});
        return true;
    }

    struct stat FOwn {};
    bool FExists = false;
    QByteArray FName;
};

void WalkFolder(const QByteArray& Folder, const QString& Name, const TGatherOptions& Options,
                const TLeave& Leave, TGathered& Found) {
    TWalkResult Walk;
    try {
        ListFilesBelow(Folder, Walk, Options.Sizes);
    } catch (const TFileError& E) {
        if (Options.Strict) throw;
        Found.Problems.push_back(
            {E.FileName(), TKind::FolderUnreadable, E.Failure(), E.Reason(), E.Reason()});
    }
    std::move(Walk.Problems.begin(), Walk.Problems.end(), std::back_inserter(Found.Problems));
    std::move(Walk.Skipped.begin(), Walk.Skipped.end(), std::back_inserter(Found.Skipped));

    const qsizetype Skip = Folder.size() + (Folder.endsWith('/') ? 0 : 1);
    // Folders in name order, so that each comes before those below it.
    std::sort(Walk.Folders.begin(), Walk.Folders.end());
    Found.Folders << Name;
    for (const QByteArray& Below : Walk.Folders)
        Found.Folders << Name + InnerOf(QByteArrayView(Below).sliced(Skip));

    // A walk gives the files of a folder together: its archive name is made
    // once per folder. Each file's bytes move on with it, so the folder part
    // of the path seen last stays readable.
    Found.Files.reserve(Found.Files.size() + Walk.Files.size());
    QByteArrayView LastFolder;
    for (TDiskFile& File : Walk.Files) {
        const qsizetype Slash = LastSlash(File.Path);
        const QByteArrayView Part = QByteArrayView(File.Path).first(Slash + 1);
        if (Part != LastFolder) {
            LastFolder = Part;
            Found.FileFolders << Name + InnerOf(Part.sliced(Skip));
        }
        if (Leave.Skips(File.Path, Found)) continue;
        Found.Files.push_back({Found.FileFolders.size() - 1,
                               DecodeDiskName(QByteArrayView(File.Path).sliced(Slash + 1)),
                               std::move(File)});
    }
}

void TakeFile(const QString& Path, const QString& Folder, const QString& Name,
              const TGatherOptions& Options, const TLeave& Leave, TGathered& Found) {
    const QByteArray Bytes = QFile::encodeName(Path);
    struct stat Link {};
    struct stat Target {};
    if (::lstat(Bytes.constData(), &Link) != 0) {
        const TReason Why = ErrnoReason(errno);
        if (Options.Strict)
            ThrowFileError(TFileAction::Pack, Path, TFailure::NotFound,
                           QStringLiteral("no such file or folder"));
        Found.Problems.push_back({Path, TKind::CannotExamine, Why.Failure, Why.Text, Why.Text});
        return;
    }
    if (::stat(Bytes.constData(), &Target) != 0) {
        const TReason Why = ErrnoReason(errno);
        Found.Problems.push_back({Path, TKind::BrokenLink, Why.Failure, Why.Text,
                                  QStringLiteral("the link's target is missing")});
        return;
    }
    if (!S_ISREG(Target.st_mode)) {
        Found.Skipped.push_back({Path, TKind::NotRegularFile, TFailure::NotRegularFile, QString(),
                                 QStringLiteral("not a regular file, skipped")});
        return;
    }
    if (Leave.Skips(Bytes, Found)) return;
    Found.FileFolders << Folder;
    Found.Files.push_back(
        {Found.FileFolders.size() - 1, Name,
         TDiskFile{Bytes, S_ISLNK(Link.st_mode), Options.Sizes ? qint64(Target.st_size) : -1}});
}

// A given path: where it is on disk (a folder as it is walked), and its
// archive name as a folder (the folder its files go below) and as a file.
struct TGiven {
    QString Disk;
    QByteArray WalkPath;
    QString AsFolder;
    QString FileFolder, FileName;
};

TGiven RelativeToBase(const QDir& Base, const QString& Path) {
    TGiven Given;
    Given.Disk = Base.filePath(Path);
    Given.WalkPath = QFile::encodeName(Given.Disk);
    // Names are the paths relative to the base folder, formed by slicing,
    // not by asking the file system.
    const QString Relative = QDir::cleanPath(
        QDir::isAbsolutePath(Path) ? QDir(Base.absolutePath()).relativeFilePath(Path) : Path);
    if (Relative.startsWith(QStringLiteral("../")) || Relative == u".." ||
        QDir::isAbsolutePath(Relative))
        ThrowFileError(TFileAction::Pack, Given.Disk, TFailure::LeavesFolder,
                       QStringLiteral("it lies outside the folder \"%1\"").arg(Base.path()));
    Given.AsFolder = Relative == u"." ? QString() : Backslashed(Relative) + u'\\';
    const qsizetype Slash = Relative.lastIndexOf(u'/');
    if (Slash >= 0) Given.FileFolder = Backslashed(Relative.left(Slash)) + u'\\';
    Given.FileName = Relative.mid(Slash + 1);
    return Given;
}

TGiven Dropped(const QString& Path) {
    TGiven Given;
    Given.Disk = Path;
    Given.WalkPath = QFile::encodeName(Path);
    if (!Given.WalkPath.endsWith('/')) Given.WalkPath += '/';
    QStringView Trimmed(Path);
    while (Trimmed.size() > 1 && Trimmed.endsWith(u'/'))
        Trimmed.chop(1);
    // The file system's root adds no folder level.
    Given.FileName = Trimmed.mid(Trimmed.lastIndexOf(u'/') + 1).toString();
    Given.AsFolder = Given.FileName.isEmpty() ? QString() : Given.FileName + u'\\';
    return Given;
}

// The first file of each name, in name order.
void KeepFirstOfEach(TGathered& Found) {
    std::vector<TGatheredFile>& Files = Found.Files;
    QStringList Names;
    Names.reserve(qsizetype(Files.size()));
    for (const TGatheredFile& File : Files)
        Names << Found.ArchiveName(File);
    std::vector<qsizetype> Order(Files.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(),
                     [&](qsizetype L, qsizetype R) { return Names[L] < Names[R]; });
    Order.erase(std::unique(Order.begin(), Order.end(),
                            [&](qsizetype L, qsizetype R) { return Names[L] == Names[R]; }),
                Order.end());
    std::vector<TGatheredFile> Kept;
    Kept.reserve(Order.size());
    for (const qsizetype Index : Order)
        Kept.push_back(std::move(Files[size_t(Index)]));
    Files = std::move(Kept);
}

} // namespace

void GatherSources(const QStringList& Paths, const TGatherOptions& Options, TGathered& Found) {
    // Known before anything is walked, as the archive may be written over.
    const TLeave Leave(Options.Leave);
    const QDir Base(Options.Base);
    for (const QString& Path : Paths) {
        const TGiven Given = Options.Naming == TGatherOptions::TNaming::Dropped
                                 ? Dropped(Path)
                                 : RelativeToBase(Base, Path);
        if (QFileInfo(Given.Disk).isDir())
            WalkFolder(Given.WalkPath, Options.Prefix + Given.AsFolder, Options, Leave, Found);
        else
            TakeFile(Given.Disk, Options.Prefix + Given.FileFolder, Given.FileName, Options, Leave,
                     Found);
    }
    // One path cannot bring a name twice; several may.
    if (Options.Repeats == TGatherOptions::TRepeats::KeepFirst && Paths.size() > 1)
        KeepFirstOfEach(Found);
}

void GatherFolder(const QByteArray& Folder, const QString& Name, const TGatherOptions& Options,
                  TGathered& Found) {
    WalkFolder(Folder, Name, Options, TLeave(Options.Leave), Found);
}

void GatherFile(const QString& Path, const QString& Folder, const QString& Name,
                const TGatherOptions& Options, TGathered& Found) {
    TakeFile(Path, Folder, Name, Options, TLeave(Options.Leave), Found);
}
