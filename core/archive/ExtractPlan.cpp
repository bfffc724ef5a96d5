/*
 * Plans an extraction from entry names: each name becomes a safe relative path, names without one
 * are skipped, a file and a folder at one path clash, and among duplicate files only the last
 * entry is kept. MakeFolders then creates the folder tree in staging and records failures, which
 * subfolders inherit and FolderFault hands to each file's copy. RemoveEmptyFolders needs the
 * folder list MakeFolders built; ForEachUnplaced maps a merge problem back to the entries it keeps
 * out.
 */
#include "core/archive/ExtractPlan.h"

#include "core/platform/FolderMerge.h"
#include "core/platform/SafePath.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

TExtractPlan::TExtractPlan(size_t Count, const std::function<QStringView(size_t)>& NameOf)
    : Relative(Count) {
    FPaths.reserve(qsizetype(Count) + qsizetype(Count) / 4);
    QString LastFolder; // checked and known: consecutive entries share folders
    for (size_t i = 0; i < Count; ++i) {
        QString Path = SafeRelativePath(NameOf(i));
        // A name SafeRelativePath refuses gives an empty path and is only reported as skipped.
        if (Path.isEmpty()) {
            Skipped.push_back(i);
            continue;
        }
        if (const auto Found = FPaths.find(Path); Found != FPaths.end()) {
            if (Found->Folder) {
                Clashes.push_back(TClash{i, Found->First, false});
            } else {
                // A later entry at the same file path replaces the earlier: entries 2 and 7 both
                // at a/b leave Relative[2] empty and Last 7, so only entry 7 is copied.
                Relative[size_t(Found->Last)].clear();
                Found->Last = qint32(i);
                Relative[i] = std::move(Path);
            }
            continue;
        }
        const QString Folder = ParentFolder(Path);
        // A folder equal to the previous entry's was already checked and inserted, so runs of
        // entries in one folder skip the walk.
        if (!Folder.isEmpty() && Folder != LastFolder) {
            // Up to the first folder known; a file on the way is a clash.
            qint32 Clash = -1;
            for (QString Up = Folder; !Up.isEmpty() && Clash < 0; Up = ParentFolder(Up)) {
                const auto Known = FPaths.constFind(Up);
                if (Known == FPaths.cend()) continue;
                if (Known->Folder) break;
                Clash = Known->First;
            }
            if (Clash >= 0) {
                Clashes.push_back(TClash{i, Clash, true});
                continue;
            }
            // Every missing ancestor is added as a folder; the walk stops at the first known one,
            // whose own ancestors are already known.
            for (QString Up = Folder; !Up.isEmpty() && !FPaths.contains(Up); Up = ParentFolder(Up))
                FPaths.insert(Up, TPath{qint32(i), qint32(i), true});
        }
        LastFolder = Folder;
        FPaths.insert(Path, TPath{qint32(i), qint32(i), false});
        Relative[i] = std::move(Path);
    }
}

TReason ExceptionReason(const std::exception_ptr& Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const TFileError& E) {
        return {E.Failure(), E.Reason()};
    } catch (const std::bad_alloc&) {
        return {TFailure::Other, QStringLiteral("not enough memory")};
    } catch (const std::exception& E) {
        return {TFailure::Other, QString::fromUtf8(E.what())};
    }
}

void TExtractPlan::MakeFolders(const QString& Staging) {
    FFolders.clear();
    for (auto P = FPaths.cbegin(); P != FPaths.cend(); ++P)
        if (P->Folder) FFolders << P.key();
    FFolders.sort(); // a folder sorts before everything below it
    // Sorted order puts each parent first, so a failed parent's fault is recorded before its
    // children, which take it instead of trying mkdir: if a fails, a/b and a/b/c inherit its
    // reason.
    for (const QString& Folder : FFolders) {
        const auto Inherited = FFolderFaults.constFind(ParentFolder(Folder));
        if (Inherited != FFolderFaults.cend()) {
            // A copy, not a reference: the insert may move what it points to.
            const TReason Fault = *Inherited; // NOLINT(performance-unnecessary-copy-initialization)
            FFolderFaults.insert(Folder, Fault);
        } else if (::mkdir(QFile::encodeName(JoinFolder(Staging, Folder)).constData(), 0777) != 0)
            FFolderFaults.insert(Folder, ErrnoReason(errno));
    }
}

// Deepest folders first, so a parent emptied by removing its children can go too.
void TExtractPlan::RemoveEmptyFolders(const QString& Staging) const {
    // Only an empty folder goes: the call fails on any other.
    for (auto Folder = FFolders.crbegin(); Folder != FFolders.crend(); ++Folder)
        ::rmdir(QFile::encodeName(JoinFolder(Staging, *Folder)).constData());
}

const TReason* TExtractPlan::FolderFault(const QString& Path) const {
    if (FFolderFaults.isEmpty()) return nullptr;
    const auto Fault = FFolderFaults.constFind(ParentFolder(Path));
    return Fault == FFolderFaults.cend() ? nullptr : &*Fault;
}

void TExtractPlan::ForEachUnplaced(const TMergeProblem& Problem, const QString& Target,
                                   const std::function<void(size_t, const TReason&)>& Visit) const {
    // A file path maps to the one entry still written there, its Last.
    const auto Path = FPaths.constFind(Problem.Relative);
    if (Path != FPaths.cend() && !Path->Folder) {
        Visit(size_t(Path->Last), {Problem.Failure, Problem.Reason});
        return;
    }
    // A folder: every entry below it stays out. Found in the sorted list,
    // so that many such folders cost no more than the entries they hold.
    if (FSorted.empty()) {
        // Kept across calls and built on the first folder problem: the entries that have a path,
        // sorted by it.
        for (size_t i = 0; i < Relative.size(); ++i)
            if (!Relative[i].isEmpty()) FSorted.push_back(i);
        std::sort(FSorted.begin(), FSorted.end(),
                  [this](size_t L, size_t R) { return Relative[L] < Relative[R]; });
    }
    // The slash keeps folder a from matching ab; every path under a/ sorts together from
    // lower_bound on.
    const QString Prefix = Problem.Relative + u'/';
    const TReason Why{
        Problem.Failure,
        QStringLiteral("\"%1\": %2").arg(JoinFolder(Target, Problem.Relative), Problem.Reason)};
    auto At = std::lower_bound(FSorted.begin(), FSorted.end(), Prefix,
                               [this](size_t i, const QString& P) { return Relative[i] < P; });
    for (; At != FSorted.end() && Relative[*At].startsWith(Prefix); ++At)
        Visit(*At, Why);
}
