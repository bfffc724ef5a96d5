#include "pack/PackWarnings.h"

#include "archive/BSATypes.h"
#include "platform/CodePage.h"

#include <algorithm>

std::vector<TPackWarning> PackWarnings(const QStringList& Names, qint64 TotalSize) {
    struct TKey {
        quint64 Hash;
        qsizetype Index;
    };
    std::vector<TKey> Keys;
    Keys.reserve(size_t(Names.size()));
    QStringList Lower; // unchanged names share their text
    Lower.reserve(Names.size());
    QStringList Unencodable;
    for (const QString& Name : Names) {
        Lower << Name.toLower();
        quint32 Hash1 = 0, Hash2 = 0;
        CalcHash(Lower.last(), Hash1, Hash2);
        Keys.push_back({MakeHashSortKey(Hash1, Hash2), Lower.size() - 1});
        if (!AnsiCanHold(Lower.last())) Unencodable << Lower.last();
    }
    // Sorted by hash alone, so that names are compared only within a run of
    // one hash, which is nearly always a single name. Equal names have equal
    // hashes: a repeat shows in the same run as a clash does.
    std::sort(Keys.begin(), Keys.end(), [](const TKey& L, const TKey& R) { return L.Hash < R.Hash; });
    std::vector<TPackWarning> Clashes, Repeats;
    for (size_t i = 0; i < Keys.size();) {
        size_t End = i + 1;
        while (End < Keys.size() && Keys[End].Hash == Keys[i].Hash)
            ++End;
        if (End - i > 1) {
            QStringList Run;
            for (size_t k = i; k < End; ++k)
                Run << Lower[Keys[k].Index];
            Run.sort();
            QStringList Distinct;
            for (qsizetype k = 0; k < Run.size();) {
                qsizetype Same = k + 1;
                while (Same < Run.size() && Run[Same] == Run[k])
                    ++Same;
                Distinct << Run[k];
                if (Same - k > 1)
                    Repeats.push_back({TPackWarning::SameName, Run.mid(k, Same - k), 0});
                k = Same;
            }
            if (Distinct.size() > 1) Clashes.push_back({TPackWarning::HashClash, Distinct, 0});
        }
        i = End;
    }
    auto ByFirstName = [](const TPackWarning& L, const TPackWarning& R) {
        return L.Names.first() < R.Names.first();
    };
    std::sort(Clashes.begin(), Clashes.end(), ByFirstName);
    std::sort(Repeats.begin(), Repeats.end(), ByFirstName);

    std::vector<TPackWarning> Result = std::move(Clashes);
    if (!Unencodable.isEmpty()) {
        Unencodable.sort();
        Result.push_back({TPackWarning::CodePage, Unencodable, 0});
    }
    Result.insert(Result.end(), Repeats.begin(), Repeats.end());
    if (TotalSize > PackSizeWarningLimit)
        Result.push_back({TPackWarning::TooLarge, {}, TotalSize});
    return Result;
}
