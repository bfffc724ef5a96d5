#include "gui/browser/ConflictsDialog.h"

#include "gui/pages/ControlName.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QStringListModel>
#include <QVBoxLayout>

TConflictsDialog::TConflictsDialog(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ConflictsDialog"));
    setWindowTitle(QStringLiteral("Конфликты"));
    resize(760, 480);
    auto* PairsLabel =
        new QLabel(QStringLiteral("Кто кого переопределяет (победитель ← переопределённый):"));
    ConflictPairs = Named(new QListView, "ConflictPairs", QStringLiteral("Пары источников"));
    ConflictPaths = Named(new QListView, "ConflictPaths", QStringLiteral("Файлы пары"));
    for (QListView* List : {ConflictPairs, ConflictPaths}) {
        List->setEditTriggers(QAbstractItemView::NoEditTriggers);
        List->setUniformItemSizes(true);
    }
    ConflictPaths->setToolTip(QStringLiteral("Двойной щелчок или Enter показывает файл"));
    PairsLabel->setBuddy(ConflictPairs);
    FPairsModel = new QStringListModel(this);
    FPathsModel = new QStringListModel(this);
    ConflictPairs->setModel(FPairsModel);
    ConflictPaths->setModel(FPathsModel);
    ConflictCount = Named(new QLabel, "ConflictCount");

    auto* Split = new QSplitter(Qt::Vertical);
    Split->setChildrenCollapsible(false);
    Split->addWidget(ConflictPairs);
    Split->addWidget(ConflictPaths);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(PairsLabel);
    Layout->addWidget(Split, 1);
    Layout->addWidget(ConflictCount);

    // The pair a click or a key reached, as the signal gives it.
    auto Reached = [this](const QModelIndex& Item) {
        if (Item.isValid() && Item.row() != FShownRow) ShowPair(Item.row());
    };
    connect(ConflictPairs->selectionModel(), &QItemSelectionModel::currentChanged, this, Reached);
    connect(ConflictPairs, &QListView::pressed, this, Reached);
    connect(ConflictPaths, &QListView::activated, this, [this](const QModelIndex& Item) {
        if (Item.isValid() && Item.row() < int(FPaths.size()))
            emit PathChosen(FPaths[size_t(Item.row())]);
    });
}

void TConflictsDialog::SetPairs(const TDataSet* Set, std::vector<TOverridePair> Pairs) {
    FSet = Set;
    FPairs = Set ? std::move(Pairs) : std::vector<TOverridePair>{};
    QStringList Lines;
    for (const TOverridePair& P : FPairs)
        Lines << QStringLiteral("%1 ← %2: %3")
                     .arg(FSet->ProviderPath(P.Winner), FSet->ProviderPath(P.Overridden))
                     .arg(P.Count);
    FShownRow = -1;
    FPaths.clear();
    FPathsModel->setStringList({});
    FPairsModel->setStringList(Lines);
    ConflictCount->setText(FPairs.empty()
                               ? QStringLiteral("Конфликтов нет")
                               : QStringLiteral("Пар источников: %1").arg(FPairs.size()));
}

void TConflictsDialog::ShowPair(int Row) {
    if (!FSet || Row < 0 || Row >= int(FPairs.size())) return;
    FShownRow = Row;
    const TOverridePair& P = FPairs[size_t(Row)];
    FPaths = FSet->OverriddenBy(P.Winner, P.Overridden);
    QStringList Lines;
    Lines.reserve(qsizetype(FPaths.size()));
    for (const qint32 Path : FPaths)
        Lines << FSet->PathName(Path).toString();
    FPathsModel->setStringList(Lines);
    ConflictCount->setText(QStringLiteral("Файлов в паре: %1").arg(FPaths.size()));
}
