#pragma once

#include <QString>
#include <utility>
#include <vector>

class TBSA;

// How two archives differ, by entry index: OnlyInA and Different name
// entries of the first, OnlyInB entries of the second, each list in name
// order. Names are matched ignoring letter case; a name held twice is
// matched occurrence by occurrence. Unreadable: the entries of the first
// whose data, or their match's, could not be read, each with the error's
// message; the rest are compared all the same.
struct TArchiveDiff {
    std::vector<int> OnlyInA, OnlyInB, Different;
    std::vector<std::pair<int, QString>> Unreadable;
    bool Same() const { return OnlyInA.empty() && OnlyInB.empty() && Different.empty(); }
};

// Contents are compared by size, then, for equal sizes, byte by byte.
TArchiveDiff DiffArchives(TBSA& A, TBSA& B);
