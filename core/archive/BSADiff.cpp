#include "core/archive/BSADiff.h"

#include "core/archive/BSAUnit.h"

#include <QHash>
#include <deque>

TArchiveDiff DiffArchives(TBSA& A, TBSA& B) {
    TArchiveDiff Diff;
    // B's entries by lower-cased name, each name's occurrences in table order.
    QHash<QString, std::deque<int>> InB;
    for (int i = 0; i < B.Count(); ++i)
        InB[B.EntryName(i).toLower()].push_back(i);
    QByteArray BytesA, BytesB;
    for (int i = 0; i < A.Count(); ++i) {
        const QString Name = A.EntryName(i);
        auto Found = InB.find(Name.toLower());
        if (Found == InB.end() || Found->empty()) {
            Diff.OnlyInA << Name;
            continue;
        }
        const int j = Found->front();
        Found->pop_front();
        if (A.Items(i).FileSize != B.Items(j).FileSize) {
            Diff.Different << Name;
            continue;
        }
        A.ExtractFileToStream(BytesA, i);
        B.ExtractFileToStream(BytesB, j);
        if (BytesA != BytesB) Diff.Different << Name;
    }
    for (const std::deque<int>& Left : std::as_const(InB))
        for (const int j : Left)
            Diff.OnlyInB << B.EntryName(j);
    Diff.OnlyInA.sort();
    Diff.OnlyInB.sort();
    Diff.Different.sort();
    return Diff;
}
