#include "gui/pages/ProvidersBox.h"

#include "gui/pages/ControlName.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStringListModel>
#include <QTreeView>
#include <QVBoxLayout>

// The lines, with where each copy lies as their tooltips.
class TProvidersBox::TModel final : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    QStringList Copies;
    QVariant data(const QModelIndex& Index, int Role) const override {
        if (Role == Qt::ToolTipRole && Index.isValid())
            return Copies.value(Index.row(),
                                QStringListModel::data(Index, Qt::DisplayRole).toString());
        return QStringListModel::data(Index, Role);
    }
};

TProvidersBox::TProvidersBox(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("ProvidersBox"));
    auto* Label = Named(new QLabel(tr("Источники:")), "ProvidersLabel");
    // A one-column tree: unlike a list, it cuts a long line to its width.
    ProvidersList = Named(new QTreeView, "ProvidersList", tr("Источники"));
    ProvidersList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ProvidersList->setRootIsDecorated(false);
    ProvidersList->setHeaderHidden(true);
    ProvidersList->setTextElideMode(Qt::ElideLeft); // the end names the mod
    ProvidersList->setUniformRowHeights(true);
    ProvidersList->setToolTip(tr("Откуда берётся файл, первым — тот, что побеждает; "
                                 "щелчок показывает версию источника"));
    Label->setBuddy(ProvidersList);
    FModel = new TModel(this);
    ProvidersList->setModel(FModel);
    ProvidersList->header()->setStretchLastSection(true);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(2);
    Layout->addWidget(Label);
    Layout->addWidget(ProvidersList, 1);
    // The row a click or a key reached, as the signal gives it; a click on
    // the row shown already shows nothing new.
    auto Reached = [this](const QModelIndex& Item) {
        if (FFilling || !Item.isValid() || Item.row() == FShownRow) return;
        FShownRow = Item.row();
        emit ProviderChosen(Item.row());
    };
    connect(ProvidersList->selectionModel(), &QItemSelectionModel::currentChanged, this, Reached);
    connect(ProvidersList, &QTreeView::pressed, this, Reached);
}

void TProvidersBox::SetProviders(const QStringList& Providers, const QStringList& Copies) {
    FFilling = true;
    FModel->Copies = Copies;
    FModel->setStringList(Providers);
    FShownRow = Providers.isEmpty() ? -1 : 0;
    if (FShownRow == 0) ProvidersList->setCurrentIndex(FModel->index(0, 0));
    FFilling = false;
}

int TProvidersBox::Count() const {
    return FModel->rowCount();
}
