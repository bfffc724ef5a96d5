#pragma once

#include "core/archive/DataSet.h"

#include <QAbstractTableModel>
#include <QString>
#include <vector>

// The pairs of a data set's providers where one overrides the other, a row
// a pair: the winner, the provider it overrides (each named as the
// "Источники:" list names it, by its path, whole in the tooltip) and how
// many paths. Sorted by any column; rows equal there keep the set's order.
class TConflictPairsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { WinnerColumn, OverriddenColumn, CountColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;
    // The pairs in the set's order, shown in the order of the last sort.
    void SetPairs(const TDataSet* Set, std::vector<TOverridePair> Pairs);
    const TOverridePair& Pair(int Row) const { return FRows[size_t(Row)].Pair; }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;

private:
    struct TRow {
        TOverridePair Pair;
        QString Winner, Overridden;         // as shown
        QString WinnerPath, OverriddenPath; // whole, in the tooltips
        int Rank = 0;                       // in the set's order
    };
    void Sort(); // by FSortColumn and FSortOrder, no signals

    std::vector<TRow> FRows; // as shown
    int FSortColumn = -1;    // the set's order
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
