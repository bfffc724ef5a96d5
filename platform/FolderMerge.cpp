/*
 * Creates a hidden staging folder beside a target and later moves its tree into the target. Merge
 * walks one level at a time. An entry new to the target is moved whole, a regular file over a
 * regular file replaces it, and a folder over a folder is merged recursively. Any other pair is
 * left where it is and reported in Problems. Errors throw, and MoveTreeInto removes the staging
 * folder on either way out, together with whatever was not moved.
 */
#include "platform/FolderMerge.h"

#include "platform/FileLayer.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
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

bool Stat(int Dir, const char* Name, struct stat& St) {
    return ::fstatat(Dir, Name, &St, AT_SYMLINK_NOFOLLOW) == 0;
}

// Moves the entries of the open folder From into the open folder To; Path
// names To, with its trailing "/", for messages.
void Merge(int From, int To, const QString& Path, QStringList& Problems) {
    // Duplicated because closedir closes the descriptor fdopendir takes, while From stays the
    // caller's.
    THandle ListHandle{::dup(From)};
    DIR* List = ListHandle.H >= 0 ? ::fdopendir(ListHandle.H) : nullptr;
    if (!List) ThrowFileError(QStringLiteral("cannot read folder"), Path, errno);
    // So THandle does not close it a second time.
    ListHandle.H = -1; // the listing owns it now
    struct TCloser {
        DIR* D;
        ~TCloser() { ::closedir(D); }
    } Closer{List};
    while (const dirent* Entry = ::readdir(List)) {
        const char* Name = Entry->d_name;
        if (std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0) continue;
        // RENAME_NOREPLACE fails with EEXIST instead of overwriting, which leaves the choice to
        // the cases below.
        if (::renameat2(From, Name, To, Name, RENAME_NOREPLACE) == 0) continue;
        const QString Here = Path + QFile::decodeName(Name);
        if (errno != EEXIST) ThrowFileError(QStringLiteral("cannot move into place"), Here, errno);
        struct stat Staged {
        }, Target{};
        // Links are not followed, so a link of either side is neither folder nor file and goes to
        // Problems.
        if (!Stat(From, Name, Staged) || !Stat(To, Name, Target))
            ThrowFileError(QStringLiteral("cannot move into place"), Here, errno);
        if (S_ISDIR(Staged.st_mode) && S_ISDIR(Target.st_mode)) {
            const THandle Sub{::openat(From, Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
            const THandle TargetSub{
                ::openat(To, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
            if (Sub.H < 0 || TargetSub.H < 0)
                ThrowFileError(QStringLiteral("cannot move into place"), Here, errno);
            Merge(Sub.H, TargetSub.H, Here + u'/', Problems);
        } else if (S_ISREG(Staged.st_mode) && S_ISREG(Target.st_mode)) {
            // renameat replaces the target file in one step.
            if (::renameat(From, Name, To, Name) != 0)
                ThrowFileError(QStringLiteral("cannot replace"), Here, errno);
        } else {
            // The entry stays in staging and is removed along with it.
            Problems << QStringLiteral("\"%1\": a %2 of that name is in the way")
                            .arg(Here, S_ISDIR(Target.st_mode) ? QStringLiteral("folder")
                                                               : QStringLiteral("file"));
        }
    }
}

} // namespace

QString MakeStagingFolder(const QString& Target) {
    const QString Base = Target.endsWith(u'/') ? Target : Target + u'/';
    // Retries only on EEXIST, about a hundred times.
    for (int Attempt = 0;; ++Attempt) {
        const QString Path = Base + QStringLiteral(".arcwright-%1-%2.part")
                                        .arg(::getpid())
                                        .arg(StagingCounter.fetch_add(1));
        if (::mkdir(QFile::encodeName(Path).constData(), 0777) == 0) return Path;
        if (errno != EEXIST || Attempt > 100)
            ThrowFileError(QStringLiteral("cannot create folder"), Path, errno);
    }
}

QStringList MoveTreeInto(const QString& Staging, const QString& Target) {
    QStringList Problems;
    struct TRemove {
        QString Path;
        // Runs on return and on throw, so nothing of the staging folder stays behind, including
        // entries listed in Problems.
        ~TRemove() { QDir(Path).removeRecursively(); }
    } Remove{Staging};
    const THandle From{
        ::open(QFile::encodeName(Staging).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (From.H < 0) ThrowFileError(QStringLiteral("cannot read folder"), Staging, errno);
    const THandle To{
        ::open(QFile::encodeName(Target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (To.H < 0) ThrowFileError(QStringLiteral("cannot read folder"), Target, errno);
    Merge(From.H, To.H, Target.endsWith(u'/') ? Target : Target + u'/', Problems);
    return Problems;
}
