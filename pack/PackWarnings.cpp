/*
 * Collects archive names lower-cased and indexed by their hash key, and turns that index into
 * warnings. A key held by one name lives in FSingle. Once a second name arrives under the same
 * key, the whole group moves to FShared, and it moves back when removals leave one name. Names the
 * code page cannot hold are counted per copy in FUnencodable. Warnings reads all three maps, and
 * PackWarnings builds a one-off index for a fixed list.
 */
#include "pack/PackWarnings.h"

#include "archive/BSATypes.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace {

// One key per lower-cased name, made from the two hashes CalcHash gives; names with equal keys
// form one group.
quint64 HashKey(const QString& LowerName) {
    quint32 Hash1 = 0, Hash2 = 0;
    CalcHash(LowerName, Hash1, Hash2);
    return MakeHashSortKey(Hash1, Hash2);
}

} // namespace

void TPackNames::Add(const QString& Name) {
    const QString Lower = Name.toLower();
    const quint64 Key = HashKey(Lower);
    // Three cases: a shared key gets one more name; a key held by one name promotes both into a
    // list; otherwise the name starts a single. Adding "a.dds" twice gives FShared[key] =
    // {"a.dds", "a.dds"}.
    if (auto Shared = FShared.find(Key); Shared != FShared.end()) {
        Shared->append(Lower);
    } else if (auto Single = FSingle.find(Key); Single != FSingle.end()) {
        FShared.insert(Key, QStringList{*Single, Lower});
        FSingle.erase(Single);
    } else {
        FSingle.insert(Key, Lower);
    }
    // Counted per copy, so a name added twice needs two removals before it leaves the code-page
    // warning.
    if (!AnsiCanHold(Lower)) ++FUnencodable[Lower];
}

void TPackNames::Remove(const QString& Name) {
    const QString Lower = Name.toLower();
    const quint64 Key = HashKey(Lower);
    if (auto Shared = FShared.find(Key); Shared != FShared.end()) {
        // A name not in the group was never added: nothing changes, the counter included.
        if (!Shared->removeOne(Lower)) return;
        // Keeps FShared for keys with at least two names.
        if (Shared->size() == 1) {
            FSingle.insert(Key, Shared->first());
            FShared.erase(Shared);
        }
    } else if (auto Single = FSingle.find(Key); Single != FSingle.end() && *Single == Lower) {
        FSingle.erase(Single);
    } else {
        return;
    }
    if (auto Bad = FUnencodable.find(Lower); Bad != FUnencodable.end() && --*Bad == 0)
        FUnencodable.erase(Bad);
}

void TPackNames::Clear() {
    FSingle.clear();
    FShared.clear();
    FUnencodable.clear();
}

std::vector<TPackWarning> TPackNames::Warnings(qint64 TotalSize) const {
    std::vector<TPackWarning> Clashes, Repeats;
    // Taken by value so sorting leaves the index alone; sorting brings equal names together.
    // {"b","a","b"} becomes {"a","b","b"}: one repeat group {"b","b"} and Distinct {"a","b"},
    // which is a clash.
    for (QStringList Run : FShared) {
        Run.sort();
        QStringList Distinct;
        for (qsizetype k = 0; k < Run.size();) {
            qsizetype Same = k + 1;
            while (Same < Run.size() && Run[Same] == Run[k])
                ++Same;
            Distinct << Run[k];
            if (Same - k > 1) Repeats.push_back({TPackWarning::SameName, Run.mid(k, Same - k), 0});
            k = Same;
        }
        if (Distinct.size() > 1) Clashes.push_back({TPackWarning::HashClash, Distinct, 0});
    }
    auto ByFirstName = [](const TPackWarning& L, const TPackWarning& R) {
        return L.Names.first() < R.Names.first();
    };
    std::sort(Clashes.begin(), Clashes.end(), ByFirstName);
    std::sort(Repeats.begin(), Repeats.end(), ByFirstName);

    // Kinds are appended in the order of TKind.
    std::vector<TPackWarning> Result = std::move(Clashes);
    if (!FUnencodable.isEmpty()) {
        QStringList Names = FUnencodable.keys();
        Names.sort();
        Result.push_back({TPackWarning::CodePage, Names, 0});
    }
    Result.insert(Result.end(), Repeats.begin(), Repeats.end());
    if (TotalSize > PackSizeWarningLimit)
        Result.push_back({TPackWarning::TooLarge, {}, TotalSize});
    return Result;
}

std::vector<TPackWarning> PackWarnings(const QStringList& Names, qint64 TotalSize) {
    TPackNames Index;
    for (const QString& Name : Names)
        Index.Add(Name);
    return Index.Warnings(TotalSize);
}
