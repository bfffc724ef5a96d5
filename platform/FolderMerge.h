#pragma once

#include <QString>
#include <QStringList>

// A hidden folder inside Target where a whole tree is written before it is
// put in place; created exclusively.
QString MakeStagingFolder(const QString& Target);

// Moves everything below Staging into Target and removes Staging. A folder
// that Target lacks moves whole, in one step; a file replaces a file of the
// same name; folders present in both are merged. Links in Target are never
// followed. Returns one line for each entry that could not be placed (a file
// where a folder is, or the reverse), naming its path below Target; those
// entries are removed with Staging.
QStringList MoveTreeInto(const QString& Staging, const QString& Target);
