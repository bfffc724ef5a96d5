#include "gui/pages/ProvidersBox.h"

#include "gui/pages/ControlName.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

TProvidersBox::TProvidersBox(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("ProvidersBox"));
    auto* Label = Named(new QLabel(QStringLiteral("Источники:")), "ProvidersLabel");
    ProvidersList = Named(new QListView, "ProvidersList", QStringLiteral("Источники"));
    ProvidersList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ProvidersList->setToolTip(QStringLiteral("Откуда берётся файл, первым — тот, что побеждает; "
                                             "щелчок показывает версию источника"));
    Label->setBuddy(ProvidersList);
    FModel = new QStringListModel(this);
    ProvidersList->setModel(FModel);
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
    connect(ProvidersList, &QListView::pressed, this, Reached);
}

void TProvidersBox::SetProviders(const QStringList& Providers) {
    FFilling = true;
    FModel->setStringList(Providers);
    FShownRow = Providers.isEmpty() ? -1 : 0;
    if (FShownRow == 0) ProvidersList->setCurrentIndex(FModel->index(0, 0));
    FFilling = false;
}

int TProvidersBox::Count() const {
    return FModel->rowCount();
}
