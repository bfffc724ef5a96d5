/*
 * Counts a pack's lower-cased names by hash key, so that each Add or Remove keeps the number of
 * shared keys current without going over every name again. Shared then picks out the names that
 * need a closer look, and Warnings sorts those names into clash and repeat groups. It adds the
 * code-page and size warnings after them. PackWarnings runs this whole sequence once over a fixed
 * list, and ListedWarnings trims the clash groups that are shown.
 */
#include "core/pack/PackWarnings.h"

#include "core/archive/BSATypes.h"
#include "core/platform/CodePage.h"

#include <algorithm>

namespace {

// Both hash words go into one key, so two names share a key only when both words agree.
quint64 HashKey(QStringView LowerName) {
    quint32 Hash1 = 0, Hash2 = 0;
    CalcHash(LowerName, Hash1, Hash2);
    return MakeHashSortKey(Hash1, Hash2);
}

} // namespace

void TPackNames::Add(QStringView Lower) {
    // FShared counts keys, not names: it rises only when a key reaches two, so a third name with
    // that key changes nothing.
    if (++FCounts[HashKey(Lower)] == 2) ++FShared;
    if (!AnsiCanHold(Lower)) ++FUnencodable[Lower.toString()];
}

void TPackNames::Remove(QStringView Lower) {
    const auto Count = FCounts.find(HashKey(Lower));
    // Removing a name that was never added leaves every count as it was.
    if (Count == FCounts.end()) return;
    // Going from two to one ends the key's sharing; at zero the key is erased, so the hash holds
    // only live keys.
    if (--*Count == 1) --FShared;
    if (*Count == 0) FCounts.erase(Count);
    if (auto Bad = FUnencodable.find(Lower.toString()); Bad != FUnencodable.end() && --*Bad == 0)
        FUnencodable.erase(Bad);
}

void TPackNames::Clear() {
    FCounts.clear();
    FShared = 0;
    FUnencodable.clear();
}

bool TPackNames::Shared(QStringView Lower) const {
    return FCounts.value(HashKey(Lower)) > 1;
}

std::vector<TPackWarning> TPackNames::Warnings(const QStringList& SharedNames,
                                               qint64 TotalSize) const {
    // The names in runs of one hash: a run of two different names is a
    // clash, a name twice in a run is a repeat.
    std::vector<std::pair<quint64, QString>> Keyed;
    Keyed.reserve(size_t(SharedNames.size()));
    for (const QString& Name : SharedNames)
        Keyed.emplace_back(HashKey(Name), Name);
    // Sorting by key and then by name puts each key's names in one run, with equal names side by
    // side. For example, the pairs (7,"a"), (7,"b"), (7,"b") give one clash [a, b] and one repeat
    // [b, b].
    std::sort(Keyed.begin(), Keyed.end());
    std::vector<TPackWarning> Clashes, Repeats;
    for (size_t i = 0; i < Keyed.size();) {
        size_t End = i + 1;
        while (End < Keyed.size() && Keyed[End].first == Keyed[i].first)
            ++End;
        QStringList Distinct;
        for (size_t k = i; k < End;) {
            size_t Same = k + 1;
            while (Same < End && Keyed[Same].second == Keyed[k].second)
                ++Same;
            Distinct << Keyed[k].second;
            if (Same - k > 1)
                Repeats.push_back(
                    {TPackWarning::SameName, QStringList(qsizetype(Same - k), Keyed[k].second), 0});
            k = Same;
        }
        if (Distinct.size() > 1) Clashes.push_back({TPackWarning::HashClash, Distinct, 0});
        i = End;
    }
    auto ByFirstName = [](const TPackWarning& L, const TPackWarning& R) {
        return L.Names.first() < R.Names.first();
    };
    std::sort(Clashes.begin(), Clashes.end(), ByFirstName);
    std::sort(Repeats.begin(), Repeats.end(), ByFirstName);

    std::vector<TPackWarning> Result = std::move(Clashes);
    if (!FUnencodable.isEmpty()) {
        QStringList Names = FUnencodable.keys();
        Names.sort();
        Result.push_back({TPackWarning::CodePage, Names, 0});
    }
    Result.insert(Result.end(), Repeats.begin(), Repeats.end());
    if (TotalSize > PackSizeWarningLimit) Result.push_back({TPackWarning::TooLarge, {}, TotalSize});
    return Result;
}

std::vector<TPackWarning> PackWarnings(const QStringList& Names, qint64 TotalSize) {
    TPackNames Index;
    QStringList Lower;
    Lower.reserve(Names.size());
    for (const QString& Name : Names) {
        Lower << Name.toLower();
        Index.Add(Lower.last());
    }
    QStringList Shared;
    if (Index.AnyShared())
        for (const QString& Name : std::as_const(Lower))
            if (Index.Shared(Name)) Shared << Name;
    return Index.Warnings(Shared, TotalSize);
}

std::vector<TPackWarning> ListedWarnings(const std::vector<TPackWarning>& All, qsizetype Max,
                                         qsizetype& Hidden) {
    std::vector<TPackWarning> Listed;
    Listed.reserve(All.size());
    Hidden = 0;
    qsizetype Clashes = 0;
    for (const TPackWarning& W : All) {
        // When Max < 0, every clash is listed. Otherwise the (Max+1)th clash and every clash after
        // it are only counted in Hidden; other kinds always pass through.
        if (W.Kind == TPackWarning::HashClash && Max >= 0 && ++Clashes > Max) {
            ++Hidden;
            continue;
        }
        Listed.push_back(W);
    }
    return Listed;
}
