/*
 * Shows a set's override pairs in a sortable table above a list of the chosen pair's paths, with a
 * label below that counts pairs or files. SetPairs loads the table and clears the list. Reaching a
 * row calls ShowPair, which asks the set for the paths the winner overrides and lists them by
 * name. Activating a listed path emits PathChosen with its path index. The set pointer is kept and
 * read again in ShowPair, so it must stay valid while its pairs are shown.
 */
#include "gui/browser/ConflictsDialog.h"

#include "gui/browser/ConflictPairsModel.h"
#include "gui/pages/ControlName.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QStringListModel>
#include <QTableView>
#include <QVBoxLayout>

TConflictsDialog::TConflictsDialog(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ConflictsDialog"));
    setWindowTitle(tr("Конфликты"));
    resize(760, 480);
    auto* PairsLabel = new QLabel(tr("Кто кого переопределяет:"));
    ConflictPairs = Named(new QTableView, "ConflictPairs", tr("Пары источников"));
    ConflictPaths = Named(new QListView, "ConflictPaths", tr("Файлы пары"));
    ConflictPairs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ConflictPairs->setSelectionBehavior(QAbstractItemView::SelectRows);
    ConflictPairs->setSelectionMode(QAbstractItemView::SingleSelection);
    ConflictPairs->setTabKeyNavigation(false); // Tab goes on to the files
    ConflictPairs->setShowGrid(false);
    ConflictPairs->setWordWrap(false);
    ConflictPairs->setTextElideMode(Qt::ElideLeft); // the end names the archive or mod
    ConflictPairs->verticalHeader()->hide();
    ConflictPairs->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of one text line plus 6 pixels.
    ConflictPairs->verticalHeader()->setDefaultSectionSize(ConflictPairs->fontMetrics().height() +
                                                           6);
    QHeaderView* Columns = ConflictPairs->horizontalHeader();
    Columns->setAccessibleName(tr("Столбцы пар"));
    ConflictPaths->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ConflictPaths->setUniformItemSizes(true);
    ConflictPaths->setToolTip(tr("Двойной щелчок или Enter показывает файл"));
    PairsLabel->setBuddy(ConflictPairs);
    FPairsModel = new TConflictPairsModel(this);
    FPathsModel = new QStringListModel(this);
    ConflictPairs->setModel(FPairsModel);
    ConflictPaths->setModel(FPathsModel);
    Columns->setSectionResizeMode(TConflictPairsModel::WinnerColumn, QHeaderView::Stretch);
    Columns->setSectionResizeMode(TConflictPairsModel::OverriddenColumn, QHeaderView::Stretch);
    Columns->setSectionResizeMode(TConflictPairsModel::CountColumn, QHeaderView::ResizeToContents);
    // At first as the set orders them, most paths first; a header's click
    // sorts by its column.
    Columns->setSortIndicator(TConflictPairsModel::CountColumn, Qt::DescendingOrder);
    // Because the indicator is set first, enabling sorting makes the view sort by count,
    // descending, at once.
    ConflictPairs->setSortingEnabled(true);
    ConflictCount = Named(new QLabel, "ConflictCount");

    auto* Split = new QSplitter(Qt::Vertical);
    Split->setChildrenCollapsible(false);
    Split->addWidget(ConflictPairs);
    Split->addWidget(ConflictPaths);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(PairsLabel);
    Layout->addWidget(Split, 1);
    Layout->addWidget(ConflictCount);

    // The pair a click or a key reached, as the signal gives it; its row
    // is read when reached, so a sort in between does not matter.
    auto Reached = [this](const QModelIndex& Item) {
        // Ignores invalid indexes and rows past the model's end.
        if (!Item.isValid() || Item.row() >= FPairsModel->rowCount()) return;
        const TOverridePair& Pair = FPairsModel->Pair(Item.row());
        // Comparing with FShown avoids reloading the listed pair when both signals fire for the
        // same click.
        if (Pair.Winner != FShown.Winner || Pair.Overridden != FShown.Overridden) ShowPair(Pair);
    };
    connect(ConflictPairs->selectionModel(), &QItemSelectionModel::currentChanged, this, Reached);
    // pressed also catches a click on the row that is already current, which raises no
    // currentChanged.
    connect(ConflictPairs, &QTableView::pressed, this, Reached);
    connect(ConflictPaths, &QListView::activated, this, [this](const QModelIndex& Item) {
        // FPaths and the list rows match one to one, so the row number indexes FPaths.
        if (Item.isValid() && Item.row() < int(FPaths.size()))
            emit PathChosen(FPaths[size_t(Item.row())]);
    });
}

void TConflictsDialog::SetPairs(const TDataSet* Set, std::vector<TOverridePair> Pairs) {
    FSet = Set;
    // A null set also drops the pairs, leaving the table empty.
    if (!Set) Pairs.clear();
    // Count is read before Pairs is moved into the model.
    const size_t Count = Pairs.size();
    // Resetting FShown means the next reached pair is shown again, even if it is the same pair as
    // before.
    FShown = {};
    FPaths.clear();
    FPathsModel->setStringList({});
    FPairsModel->SetPairs(Set, std::move(Pairs));
    ConflictCount->setText(Count == 0 ? tr("Конфликтов нет") : tr("Пар источников: %1").arg(Count));
}

void TConflictsDialog::ShowPair(const TOverridePair& Pair) {
    // Without a set there is no one to ask for the paths.
    if (!FSet) return;
    FShown = Pair;
    FPaths = FSet->OverriddenBy(Pair.Winner, Pair.Overridden);
    QStringList Lines;
    Lines.reserve(qsizetype(FPaths.size()));
    for (const qint32 Path : FPaths)
        Lines << FSet->PathName(Path).toString();
    FPathsModel->setStringList(Lines);
    ConflictCount->setText(tr("Файлов в паре: %1").arg(FPaths.size()));
}
