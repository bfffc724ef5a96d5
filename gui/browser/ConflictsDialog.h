#pragma once

#include "core/archive/DataSet.h"

#include <QDialog>
#include <vector>

class QLabel;
class QListView;
class QStringListModel;

// "Конфликты": the pairs of a data set's providers where one overrides the
// other, most paths first; choosing a pair lists its paths, and activating
// a path asks for it to be shown.
class TConflictsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TConflictsDialog(QWidget* Parent = nullptr);
    // The set and its pairs, as TDataSet::OverridePairs gives them; a null
    // set empties the dialog.
    void SetPairs(const TDataSet* Set, std::vector<TOverridePair> Pairs);

    QListView* ConflictPairs = nullptr;
    QListView* ConflictPaths = nullptr;
    QLabel* ConflictCount = nullptr;

signals:
    void PathChosen(int Path);

private:
    void ShowPair(int Row);

    const TDataSet* FSet = nullptr;
    std::vector<TOverridePair> FPairs;
    std::vector<qint32> FPaths; // of the pair shown
    QStringListModel* FPairsModel = nullptr;
    QStringListModel* FPathsModel = nullptr;
    int FShownRow = -1;
};
