#include "pack/PackWarnings.h"

#include "archive/BSATypes.h"
#include "platform/CodePage.h"

#include <algorithm>

std::vector<TPackWarning> PackWarnings(const QStringList& Names, qint64 TotalSize) {
    struct TKey {
        quint64 Hash;
        QString Name;
    };
    std::vector<TKey> Keys;
    Keys.reserve(size_t(Names.size()));
    QStringList Unencodable;
    for (const QString& Name : Names) {
        TKey Key{0, Name.toLower()};
        quint32 Hash1 = 0, Hash2 = 0;
        CalcHash(Key.Name, Hash1, Hash2);
        Key.Hash = MakeHashSortKey(Hash1, Hash2);
        if (!AnsiCanHold(Key.Name)) Unencodable << Key.Name;
        Keys.push_back(std::move(Key));
    }
    // Sorted by hash, then by name: a run of one hash is a clash when it
    // holds two names, and a run of one name is a repeat.
    std::sort(Keys.begin(), Keys.end(), [](const TKey& L, const TKey& R) {
        return L.Hash != R.Hash ? L.Hash < R.Hash : L.Name < R.Name;
    });
    std::vector<TPackWarning> Clashes, Repeats;
    for (size_t i = 0; i < Keys.size();) {
        size_t End = i + 1;
        while (End < Keys.size() && Keys[End].Hash == Keys[i].Hash)
            ++End;
        QStringList Distinct;
        for (size_t k = i; k < End;) {
            size_t Same = k + 1;
            while (Same < End && Keys[Same].Name == Keys[k].Name)
                ++Same;
            Distinct << Keys[k].Name;
            if (Same - k > 1)
                Repeats.push_back({TPackWarning::SameName,
                                   QStringList(qsizetype(Same - k), Keys[k].Name), 0});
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
    if (!Unencodable.isEmpty()) {
        Unencodable.sort();
        Result.push_back({TPackWarning::CodePage, Unencodable, 0});
    }
    Result.insert(Result.end(), Repeats.begin(), Repeats.end());
    if (TotalSize > PackSizeWarningLimit)
        Result.push_back({TPackWarning::TooLarge, {}, TotalSize});
    return Result;
}
