/*
 * Holds a data set's override pairs as table rows, each with display names, full paths and a Rank
 * that records its place in the set's order. SetPairs rebuilds all rows and reapplies the last
 * sort. sort records the column and order, reorders the rows through Sort, and moves the views'
 * persistent indexes to follow their pairs by Rank. Sort breaks every tie by Rank, so equal rows
 * keep the set's order and the result is the same on every call.
 */
#include "gui/browser/ConflictPairsModel.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace {

// A provider by its own name (the archive's file, the folder's), as a
// modder knows it; where two providers share it ("Data Files" of two mods)
// the folder above tells them apart. The whole path is the tooltip.
QHash<int, QString> ProviderNames(const TDataSet& Set, const std::vector<TOverridePair>& Pairs) {
    // First pass: each provider is named once by the last part of its path, counting how often
    // each name occurs regardless of case.
    QHash<int, QString> Names;
    QHash<QString, int> Uses;
    for (const TOverridePair& P : Pairs)
        for (const int Provider : {P.Winner, P.Overridden})
            if (!Names.contains(Provider)) {
                const QString Name = QFileInfo(Set.ProviderPath(Provider)).fileName();
                Names.insert(Provider, Name);
                ++Uses[Name.toLower()];
            }
    // Second pass: a name used more than once gets its parent folder in front. For example,
    // "C:/Mods/A/Data Files" and "C:/Mods/B/Data Files" become "A/Data Files" and "B/Data Files".
    for (auto It = Names.begin(); It != Names.end(); ++It)
        if (Uses.value(It.value().toLower()) > 1) {
            const QFileInfo Path(Set.ProviderPath(It.key()));
            It.value() = Path.dir().dirName() + u'/' + Path.fileName();
        }
    return Names;
}

} // namespace

void TConflictPairsModel::SetPairs(const TDataSet* Set, std::vector<TOverridePair> Pairs) {
    beginResetModel();
    FRows.clear();
    // A null set leaves the model empty.
    if (Set) {
        const QHash<int, QString> Names = ProviderNames(*Set, Pairs);
        FRows.reserve(Pairs.size());
        // Rank is the row's index before sorting, which is its place in Pairs.
        for (const TOverridePair& P : Pairs)
            FRows.push_back({P, Names.value(P.Winner), Names.value(P.Overridden),
                             Set->ProviderPath(P.Winner), Set->ProviderPath(P.Overridden),
                             int(FRows.size())});
    }
    // Reapplies the last column and order chosen, so loading new pairs keeps the user's sort.
    Sort();
    endResetModel();
}

int TConflictPairsModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : int(FRows.size());
}

int TConflictPairsModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TConflictPairsModel::data(const QModelIndex& Index, int Role) const {
    // Indexes past the end return nothing rather than reading outside FRows.
    if (!Index.isValid() || Index.row() >= int(FRows.size())) return {};
    const TRow& Row = FRows[size_t(Index.row())];
    const int Column = Index.column();
    switch (Role) {
    case Qt::DisplayRole:
        if (Column == WinnerColumn) return Row.Winner;
        if (Column == OverriddenColumn) return Row.Overridden;
        if (Column == CountColumn) return Row.Pair.Count;
        return {};
    case Qt::ToolTipRole:
        if (Column == WinnerColumn) return Row.WinnerPath;
        if (Column == OverriddenColumn) return Row.OverriddenPath;
        return {};
    case Qt::TextAlignmentRole:
        if (Column == CountColumn) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant TConflictPairsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation != Qt::Horizontal) return {};
    switch (Role) {
    case Qt::DisplayRole:
        // Also what a screen reader calls the column.
        if (Section == WinnerColumn) return tr("Победитель");
        if (Section == OverriddenColumn) return tr("Переопределённый");
        if (Section == CountColumn) return tr("Файлов");
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        if (Section == WinnerColumn) return tr("Источник, чьи копии побеждают");
        if (Section == OverriddenColumn) return tr("Источник, чьи копии переопределены");
        if (Section == CountColumn) return tr("Сколько путей переопределено");
        return {};
    case Qt::InitialSortOrderRole:
        // The most paths come first at the first click, names from A.
        return Section == CountColumn ? Qt::DescendingOrder : Qt::AscendingOrder;
    default:
        return {};
    }
}

void TConflictPairsModel::sort(int Column, Qt::SortOrder Order) {
    // -1 is accepted and restores the set's order, because Compare then returns 0 and Rank
    // decides.
    if (Column < -1 || Column >= ColumnCount) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are recorded by Rank before the rows move, because their row numbers no
    // longer match afterwards.
    const QModelIndexList Before = persistentIndexList();
    std::vector<int> Ranks;
    Ranks.reserve(size_t(Before.size()));
    for (const QModelIndex& Index : Before)
        Ranks.push_back(FRows[size_t(Index.row())].Rank);
    FSortColumn = Column;
    FSortOrder = Order;
    Sort();
    // Every row kept by the views (the current one, the selection) follows
    // its pair to where the sort put it.
    std::vector<int> RowOfRank(FRows.size());
    // RowOfRank maps each Rank to its new row. Ranks run 0 to n-1 without repeats, so every slot
    // is filled.
    for (size_t r = 0; r < FRows.size(); ++r)
        RowOfRank[size_t(FRows[r].Rank)] = int(r);
    QModelIndexList After;
    After.reserve(Before.size());
    for (qsizetype i = 0; i < Before.size(); ++i)
        After << index(RowOfRank[size_t(Ranks[size_t(i)])], Before[i].column());
    changePersistentIndexList(Before, After);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TConflictPairsModel::Sort() {
    const int Column = FSortColumn;
    const bool Down = FSortOrder == Qt::DescendingOrder;
    // Names whatever their letter case, counts as numbers; ties keep the
    // set's order in either direction.
    auto Compare = [Column](const TRow& L, const TRow& R) -> int {
        if (Column == WinnerColumn) return L.Winner.compare(R.Winner, Qt::CaseInsensitive);
        if (Column == OverriddenColumn)
            return L.Overridden.compare(R.Overridden, Qt::CaseInsensitive);
        if (Column == CountColumn)
            return L.Pair.Count < R.Pair.Count ? -1 : L.Pair.Count > R.Pair.Count;
        return 0;
    };
    // std::sort is not stable, so the Rank tie-break fixes the order. Only Order is flipped for
    // descending, so ties stay in ascending Rank either way.
    std::sort(FRows.begin(), FRows.end(), [&](const TRow& L, const TRow& R) {
        const int Order = Compare(L, R);
        if (Order != 0) return Down ? Order > 0 : Order < 0;
        return L.Rank < R.Rank;
    });
}
