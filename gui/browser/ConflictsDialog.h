#pragma once

#include "core/archive/DataSet.h"

#include <QDialog>
#include <vector>

class QLabel;
class QListView;
class QStringListModel;
class QTableView;
class TConflictPairsModel;

// "Конфликты": the pairs of a data set's providers where one overrides the
// other, as a table sorted by any column (most paths first at the start);
// choosing a pair lists its paths, and activating a path asks for it to be
// shown.
class TConflictsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TConflictsDialog(QWidget* Parent = nullptr);
    // The set and its pairs, as TDataSet::OverridePairs gives them; a null
    // set empties the dialog.
    void SetPairs(const TDataSet* Set, std::vector<TOverridePair> Pairs);

    QTableView* ConflictPairs = nullptr;
    QListView* ConflictPaths = nullptr;
    QLabel* ConflictCount = nullptr;

signals:
    void PathChosen(int Path);

private:
    void ShowPair(const TOverridePair& Pair);

    const TDataSet* FSet = nullptr;
    std::vector<qint32> FPaths; // of the pair shown
    TConflictPairsModel* FPairsModel = nullptr;
    QStringListModel* FPathsModel = nullptr;
    TOverridePair FShown; // Winner -1: none
};
