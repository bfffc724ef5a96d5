#include "core/archive/BSADiff.h"

#include "core/archive/BSAUnit.h"

#include <algorithm>

namespace {

// B's entries of one name in table order, each chain starting at the entry
// that B's name lookup answers with: a few numbers per entry, where a
// container per name would cost more than the archive's own tables.
struct TChains {
    std::vector<int> Next, Unmatched;

    explicit TChains(const TBSA& B) : Next(size_t(B.Count()), -1), Unmatched(size_t(B.Count())) {
        std::vector<int> Last(size_t(B.Count()));
        for (int j = 0; j < B.Count(); ++j) {
            Unmatched[size_t(j)] = Last[size_t(j)] = j;
            const int First = B.GetBSAIndexIgnoreCase(B.EntryName(j));
            if (First == j) continue;
            Next[size_t(Last[size_t(First)])] = j;
            Last[size_t(First)] = j;
        }
    }
    // The first entry of the chain starting at First not matched yet, taken
    // out of it; -1 when every one is matched.
    int Take(int First) {
        const int j = Unmatched[size_t(First)];
        if (j >= 0) Unmatched[size_t(First)] = Next[size_t(j)];
        return j;
    }
};

void SortByName(std::vector<int>& Entries, const TBSA& Bsa) {
    std::sort(Entries.begin(), Entries.end(), [&](int L, int R) {
        const QStringView A = Bsa.Items(L).FileName, B = Bsa.Items(R).FileName;
        return A < B || (A == B && L < R);
    });
}

} // namespace

TArchiveDiff DiffArchives(TBSA& A, TBSA& B) {
    TArchiveDiff Diff;
    TChains InB(B);
    std::vector<bool> Matched(size_t(B.Count()), false);
    QByteArray BytesA, BytesB;
    for (int i = 0; i < A.Count(); ++i) {
        const int First = B.GetBSAIndexIgnoreCase(A.EntryName(i));
        const int j = First < 0 ? -1 : InB.Take(First);
        if (j < 0) {
            Diff.OnlyInA.push_back(i);
            continue;
        }
        Matched[size_t(j)] = true;
        if (A.Items(i).FileSize != B.Items(j).FileSize) {
            Diff.Different.push_back(i);
            continue;
        }
        try {
            A.ExtractFileToStream(BytesA, i);
            B.ExtractFileToStream(BytesB, j);
        } catch (const TFileError& E) {
            Diff.Unreadable.emplace_back(i, E.Message());
            continue;
        }
        if (BytesA != BytesB) Diff.Different.push_back(i);
    }
    for (int j = 0; j < B.Count(); ++j)
        if (!Matched[size_t(j)]) Diff.OnlyInB.push_back(j);
    SortByName(Diff.OnlyInA, A);
    SortByName(Diff.OnlyInB, B);
    SortByName(Diff.Different, A);
    std::sort(Diff.Unreadable.begin(), Diff.Unreadable.end(), [&](const auto& L, const auto& R) {
        return A.Items(L.first).FileName < A.Items(R.first).FileName;
    });
    return Diff;
}
