#pragma once

#include "core/platform/FileLayer.h"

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
// in both are merged. Links in Target are never followed. A file where a
// folder goes, anything but a folder where a folder goes, and a read-only
// file are problems: those entries are removed with Staging.
std::vector<TMergeProblem> MoveTreeInto(const QString& Staging, const QString& Target);
