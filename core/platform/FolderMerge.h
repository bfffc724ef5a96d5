#pragma once

#include "core/platform/FileLayer.h"
#include "core/platform/Interrupt.h"

#include <QString>
#include <vector>

// A hidden folder inside Target where a whole tree is written before it is
// put in place; created exclusively. Staging folders and temporary files
// that processes which no longer exist left in Target are removed first.
QString MakeStagingFolder(const QString& Target);

// Removes a staging folder and everything below it; links are removed, not
// followed.
void RemoveStaging(const QString& Staging);

// An entry of the staged tree that could not be put in place: its path
// below the target ("/"-separated) and why, with the reason's kind.
struct TMergeProblem {
    QString Relative;
    QString Reason;
    TFailure Failure = TFailure::Other;
};

// Moves everything below Staging into Target and removes Staging. A folder
// that Target lacks moves whole, in one step; a file replaces a file of the
// same name (keeping that file's permissions) or a link; folders present
// in both are merged. Links in Target are never followed. Whatever cannot
// be put in place (a file where a folder goes, anything but a folder where a
// folder goes, a read-only file, a folder that cannot be written or read)
// is a problem, and the move goes on with the rest: those entries are
// removed with Staging. Raises TFileError only when Staging or Target
// cannot be opened at all.
std::vector<TMergeProblem> MoveTreeInto(const QString& Staging, const QString& Target);

// The target folder of one extraction, made when missing; one that the
// extraction made is removed again when the extraction ends by an error
// or a stop and left it empty, so that a stopped extraction leaves nothing.
class TTargetFolder {
public:
    explicit TTargetFolder(const QString& Folder);
    ~TTargetFolder();
    TTargetFolder(const TTargetFolder&) = delete;
    TTargetFolder& operator=(const TTargetFolder&) = delete;

private:
    QString FFolder;
    bool FMade = false;
    int FExceptions = 0;
};

// A staging folder for the life of one extraction: made in Target, and
// removed with whatever is left in it however the work ends. Signals are
// held while it exists (Interrupt.h), so that no signal leaves it behind: a
// signal while the tree is written stops the work and clears the folder; one
// while it is moved into place lets the move finish.
class TStaging {
public:
    explicit TStaging(const QString& Target);
    ~TStaging();
    TStaging(const TStaging&) = delete;
    TStaging& operator=(const TStaging&) = delete;

    const QString& Path() const { return FPath; }
    // MoveTreeInto(Path(), Target).
    std::vector<TMergeProblem> MoveIntoPlace();

private:
    THeldSignals FHeld;
    QString FTarget;
    QString FPath;
};
