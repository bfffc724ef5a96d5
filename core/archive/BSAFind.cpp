/*
 * Orders and filters entry names. NamesOf exposes a TBSA's file names as a TNameList.
 * EntriesInNameOrder sorts indices by case-folded name, and each FindEntries keeps the entries a
 * TNameFilter matches, in table order or in a given order.
 */
#include "core/archive/BSAFind.h"

#include "core/archive/BSAUnit.h"
#include "core/platform/NameFilter.h"

#include <QString>
#include <algorithm>

TNameList NamesOf(const TBSA& Bsa) {
    return {Bsa.Count(), [&Bsa](int i) { return QStringView(Bsa.Items(i).FileName); }};
}

std::vector<int> EntriesInNameOrder(const TNameList& Names) {
    const int N = Names.Count;
    // The case-folded names in one block, folded once each: sorting folds
    // nothing again.
    std::vector<char16_t> Block;
    std::vector<qsizetype> Starts;
    Starts.reserve(size_t(N) + 1);
    for (int i = 0; i < N; ++i) {
        Starts.push_back(qsizetype(Block.size()));
        const QStringView Name = Names.Name(i);
        // Pure-ASCII names are lower-cased by hand, since only A to Z change; others take Qt's
        // full case folding, which can change the length, so Starts bounds each key.
        bool Ascii = true;
        for (const QChar C : Name)
            Ascii &= C.unicode() < 0x80;
        if (Ascii) {
            for (const QChar C : Name) {
                const char16_t U = C.unicode();
                Block.push_back(U >= u'A' && U <= u'Z' ? char16_t(U + 32) : U);
            }
        } else {
            const QString Folded = Name.toString().toCaseFolded();
            Block.insert(Block.end(), Folded.utf16(), Folded.utf16() + Folded.size());
        }
    }
    // A closing start lets Key take every name's end from the next start, the last name included.
    Starts.push_back(qsizetype(Block.size()));
    auto Key = [&](int i) {
        return QStringView(Block.data() + Starts[size_t(i)],
                           Starts[size_t(i) + 1] - Starts[size_t(i)]);
    };
    std::vector<int> Order(static_cast<size_t>(N));
    for (int i = 0; i < N; ++i)
        Order[size_t(i)] = i;
    // Stable, so names equal once folded, such as "A.dds" and "a.dds", keep their table order.
    std::stable_sort(Order.begin(), Order.end(), [&](int L, int R) { return Key(L) < Key(R); });
    return Order;
}

std::vector<int> FindEntries(const TBSA& Bsa, const TNameFilter& Filter) {
    std::vector<int> Found;
    for (int i = 0; i < Bsa.Count(); ++i)
        if (Filter.Matches(Bsa.Items(i).FileName)) Found.push_back(i);
    return Found;
}

std::vector<int> FindEntries(const TNameList& Names, const TNameFilter& Filter,
                             const std::vector<int>& Order) {
    std::vector<int> Found;
    for (const int i : Order)
        if (Filter.Matches(Names.Name(i))) Found.push_back(i);
    return Found;
}
