#pragma once

#include <QStringList>

// What a sorted string list that ignores duplicates leaves of List: sorted
// without regard to case, and of names equal without regard to case only
// the first one added.
void SortUniqueIgnoreCase(QStringList& List);
