#pragma once

#include <QStringList>

class TBSA;

// How two archives differ: entry names only in the first, only in the
// second, and in both with different contents. Names are matched ignoring
// letter case; a name held twice is matched occurrence by occurrence.
struct TArchiveDiff {
    QStringList OnlyInA, OnlyInB, Different;
    bool Same() const { return OnlyInA.isEmpty() && OnlyInB.isEmpty() && Different.isEmpty(); }
};

// Contents are compared by size, then, for equal sizes, byte by byte. Each
// list is sorted. A read error raises TFileError naming the archive.
TArchiveDiff DiffArchives(TBSA& A, TBSA& B);
