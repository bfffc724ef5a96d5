#include "core/platform/FolderMerge.h"

#include "core/platform/FileLayer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> StagingCounter{0};

// A descriptor closed on every way out.
struct THandle {
    int H = -1;
    ~THandle() {
        if (H >= 0) ::close(H);
    }
};

// The names of the entries of an open folder, "." and ".." left out.
std::vector<QByteArray> ListNames(int Folder, const QString& Path) {
    THandle ListHandle{::dup(Folder)};
    DIR* List = ListHandle.H >= 0 ? ::fdopendir(ListHandle.H) : nullptr;
    if (!List) ThrowFileError(TFileAction::ReadFolder, Path, errno);
    ListHandle.H = -1; // the listing owns it now
    std::vector<QByteArray> Names;
    while (const dirent* Entry = ::readdir(List))
        if (std::strcmp(Entry->d_name, ".") != 0 && std::strcmp(Entry->d_name, "..") != 0)
            Names.emplace_back(Entry->d_name);
    ::closedir(List);
    return Names;
}

// What stands in Target where the staged entry goes; the staged entry is a
// folder exactly when the target is not one.
TReason WhatIsInTheWay(mode_t Mode) {
    if (S_ISDIR(Mode))
        return {TFailure::IsFolder, QStringLiteral("a folder of that name is in the way")};
    if (S_ISLNK(Mode))
        return {TFailure::NotFolder, QStringLiteral("a link of that name is in the way")};
    if (S_ISREG(Mode))
        return {TFailure::NotFolder, QStringLiteral("a file of that name is in the way")};
    return {TFailure::NotFolder, QStringLiteral("something of that name is in the way")};
}

// Moves the entries of the open folder From into the open folder To.
// Below names To's place below the target ("" or ending in "/"); Path
// names To for messages. What cannot be moved is a problem, and the rest
// goes on.
void Merge(int From, int To, const QString& Below, const QString& Path,
           std::vector<TMergeProblem>& Problems) {
    std::vector<QByteArray> Names;
    try {
        Names = ListNames(From, Path);
    } catch (const TFileError& E) {
        if (Below.isEmpty()) throw; // the staging folder itself
        Problems.push_back(TMergeProblem{Below.chopped(1), E.Reason(), E.Failure()});
        return;
    }
    for (const QByteArray& Entry : Names) {
        HeldSignalStep();
        const char* Name = Entry.constData();
        if (::renameat2(From, Name, To, Name, RENAME_NOREPLACE) == 0) continue;
        const QString Relative = Below + QFile::decodeName(Entry);
        auto Problem = [&](const TReason& Why) {
            Problems.push_back(TMergeProblem{Relative, Why.Text, Why.Failure});
        };
        if (errno != EEXIST) {
            Problem(ErrnoReason(errno));
            continue;
        }
        struct stat Staged {
        }, Target{};
        if (::fstatat(From, Name, &Staged, AT_SYMLINK_NOFOLLOW) != 0 ||
            ::fstatat(To, Name, &Target, AT_SYMLINK_NOFOLLOW) != 0) {
            Problem(ErrnoReason(errno));
            continue;
        }
        if (S_ISDIR(Staged.st_mode) && S_ISDIR(Target.st_mode)) {
            const THandle Sub{::openat(From, Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
            const THandle TargetSub{
                ::openat(To, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
            if (Sub.H < 0 || TargetSub.H < 0) {
                Problem(ErrnoReason(errno));
                continue;
            }
            Merge(Sub.H, TargetSub.H, Relative + u'/', Path + QFile::decodeName(Entry) + u'/',
                  Problems);
        } else if (S_ISDIR(Staged.st_mode) || S_ISDIR(Target.st_mode)) {
            Problem(WhatIsInTheWay(Target.st_mode));
        } else if (S_ISREG(Target.st_mode) && IsReadOnly(To, Name, Target.st_mode)) {
            Problem({TFailure::ReadOnlyFile, QStringLiteral("the file is read-only")});
        } else {
            if (S_ISREG(Target.st_mode)) ::fchmodat(From, Name, Target.st_mode & 07777, 0);
            if (::renameat(From, Name, To, Name) != 0) Problem(ErrnoReason(errno));
        }
    }
}

// Removes what processes that no longer exist left in Target.
void RemoveStale(const QString& Target) {
    static const QRegularExpression Pattern(QStringLiteral("^\\.arcwright-(\\d+)-\\d+\\.part$"));
    const QDir Dir(Target);
    const QStringList Names =
        Dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& Name : Names) {
        const QRegularExpressionMatch Match = Pattern.match(Name);
        if (!Match.hasMatch()) continue;
        bool Ok = false;
        const pid_t Pid = pid_t(Match.captured(1).toLongLong(&Ok));
        if (!Ok || Pid <= 0 || Pid == ::getpid()) continue;
        if (::kill(Pid, 0) == 0 || errno != ESRCH) continue; // alive, or not ours to judge
        RemoveStaging(Dir.filePath(Name));
    }
}

} // namespace

QString MakeStagingFolder(const QString& Target) {
    RemoveStale(Target);
    const QString Base = Target.endsWith(u'/') ? Target : Target + u'/';
    for (int Attempt = 0;; ++Attempt) {
        QString Path = Base + QStringLiteral(".arcwright-%1-%2.part")
                                  .arg(::getpid())
                                  .arg(StagingCounter.fetch_add(1));
        if (::mkdir(QFile::encodeName(Path).constData(), 0777) == 0) return Path;
        if (errno != EEXIST || Attempt > 100)
            ThrowFileError(TFileAction::CreateFolder, Path, errno);
    }
}

void RemoveStaging(const QString& Staging) {
    const QByteArray Native = QFile::encodeName(Staging);
    struct stat St {};
    if (::lstat(Native.constData(), &St) != 0) return;
    if (S_ISDIR(St.st_mode))
        QDir(Staging).removeRecursively(); // removes links, does not follow them
    else
        ::unlink(Native.constData());
}

std::vector<TMergeProblem> MoveTreeInto(const QString& Staging, const QString& Target) {
    std::vector<TMergeProblem> Problems;
    struct TRemove {
        QString Path;
        ~TRemove() { RemoveStaging(Path); }
    } Remove{Staging};
    const THandle From{
        ::open(QFile::encodeName(Staging).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (From.H < 0) ThrowFileError(TFileAction::ReadFolder, Staging, errno);
    const THandle To{
        ::open(QFile::encodeName(Target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (To.H < 0) ThrowFileError(TFileAction::ReadFolder, Target, errno);
    Merge(From.H, To.H, QString(), Target.endsWith(u'/') ? Target : Target + u'/', Problems);
    return Problems;
}

TTargetFolder::TTargetFolder(const QString& Folder)
    : FFolder(Folder), FExceptions(std::uncaught_exceptions()) {
    struct stat St {};
    FMade = ::lstat(QFile::encodeName(Folder).constData(), &St) != 0;
    ForceFolder(Folder);
}

TTargetFolder::~TTargetFolder() {
    // Only an empty folder goes: the call fails on any other.
    if (FMade && std::uncaught_exceptions() > FExceptions)
        ::rmdir(QFile::encodeName(FFolder).constData());
}

TStaging::TStaging(const QString& Target)
    : FHeld(THeldWork::Staging), FTarget(Target), FPath(MakeStagingFolder(Target)) {}

TStaging::~TStaging() {
    // A stop by a signal ends here: the front end says so before the
    // removal, which may take a while.
    HeldSignalStep();
    RemoveStaging(FPath);
}

std::vector<TMergeProblem> TStaging::MoveIntoPlace() {
    FHeld.SetWork(THeldWork::MovingIntoPlace);
    std::vector<TMergeProblem> Problems = MoveTreeInto(FPath, FTarget);
    FHeld.SetWork(THeldWork::Staging);
    return Problems;
}
