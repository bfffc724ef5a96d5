#pragma once

#include "core/platform/FileLayer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <exception>
#include <functional>
#include <vector>

struct TMergeProblem;

// The reason a copy job failed with, as a file layer reason.
TReason ExceptionReason(const std::exception_ptr& Error);

// Where every entry of a whole extraction goes below the target, for an
// archive's entries and a data set's paths alike. Names that would leave
// the target are set aside; of names that give the same path the last in
// order is written, as writing them in turn would leave it; a file and a
// folder of the same path cannot both be written, and the entry earlier in
// order wins.
class TExtractPlan {
public:
    TExtractPlan(size_t Count, const std::function<QStringView(size_t)>& NameOf);

    std::vector<QString> Relative; // each entry's path; empty: not written
    std::vector<size_t> Skipped;   // names that would leave the folder
    struct TClash {
        size_t Entry;
        qint32 Winner;
        bool WinnerIsFile;
    };
    std::vector<TClash> Clashes;

    // Makes every folder below Staging, parents first; a folder that cannot
    // be made is remembered with its reason, and so are the folders below it.
    void MakeFolders(const QString& Staging);
    // Why the folder that holds Relative could not be made, or nullptr.
    const TReason* FolderFault(const QString& Relative) const;
    // Removes the folders below Staging that stayed empty, deepest first,
    // so that entries that failed leave no empty folder in the target.
    void RemoveEmptyFolders(const QString& Staging) const;

    // Each entry that a problem of the move into place kept out, with the
    // reason as it is told for that entry: a file's own, or the folder's
    // named with Target's path, for every entry below it.
    void ForEachUnplaced(const TMergeProblem& Problem, const QString& Target,
                         const std::function<void(size_t, const TReason&)>& Visit) const;

private:
    // Every file and folder below the target, with the first entry that
    // needs it and, for a file, the entry written there.
    struct TPath {
        qint32 First, Last;
        bool Folder;
    };
    QHash<QString, TPath> FPaths;
    QStringList FFolders; // sorted, as made
    QHash<QString, TReason> FFolderFaults;
    // The written entries sorted by path, made when first needed: the
    // entries below a folder are one range of it.
    mutable std::vector<size_t> FSorted;
};
