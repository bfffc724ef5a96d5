#include "gui/browser/SearchDialog.h"

#include "core/archive/BSAFind.h"
#include "core/platform/NameFilter.h"
#include "gui/browser/BrowseSource.h"
#include "gui/pages/ControlName.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

void TEntryListModel::SetEntries(const TBrowseSource* Source, std::vector<int> Entries) {
    beginResetModel();
    FSource = Source;
    FEntries = std::move(Entries);
    endResetModel();
}

int TEntryListModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : int(FEntries.size());
}

QVariant TEntryListModel::data(const QModelIndex& Index, int Role) const {
    if (!FSource || !Index.isValid() || Index.row() >= int(FEntries.size()) ||
        Role != Qt::DisplayRole)
        return {};
    return FSource->EntryName(FEntries[size_t(Index.row())]);
}

TSearchDialog::TSearchDialog(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowTitle(QStringLiteral("Поиск по архиву"));
    resize(560, 420);
    SearchEdit = Named(new QLineEdit, "SearchEdit", QStringLiteral("Искать"));
    SearchEdit->setPlaceholderText(QStringLiteral("Часть пути или шаблон с * и ?"));
    SearchEdit->setClearButtonEnabled(true);
    NameClearButton(SearchEdit);
    SearchResults = Named(new QListView, "SearchResults", QStringLiteral("Найденные файлы"));
    SearchResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SearchResults->setUniformItemSizes(true);
    FModel = new TEntryListModel(this);
    SearchResults->setModel(FModel);
    SearchCount = Named(new QLabel, "SearchCount");
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(SearchEdit);
    Layout->addWidget(SearchResults, 1);
    Layout->addWidget(SearchCount);
    connect(SearchEdit, &QLineEdit::textChanged, this, &TSearchDialog::Search);
    connect(SearchResults, &QListView::activated, this,
            [this](const QModelIndex& Index) { emit EntryChosen(FModel->Entry(Index.row())); });
    // Enter in the field goes to the first result.
    connect(SearchEdit, &QLineEdit::returnPressed, this, [this] {
        if (FModel->rowCount() > 0) emit EntryChosen(FModel->Entry(0));
    });
}

void TSearchDialog::SetSource(const TBrowseSource* Source) {
    FSource = Source;
    setWindowTitle(Source && Source->DataSet() ? QStringLiteral("Поиск по набору")
                                               : QStringLiteral("Поиск по архиву"));
    FOrder.clear();
    Search();
}

void TSearchDialog::Search() {
    // An empty field lists nothing: the whole archive is in the tabs.
    std::vector<int> Found;
    if (FSource && !SearchEdit->text().isEmpty()) {
        // Results sorted by path as the file lists are sorted by name.
        if (FOrder.empty()) FOrder = EntriesInNameOrder(FSource->Names());
        // A "/" typed stands for a backslash: archive paths hold no "/".
        const QString Typed = QString(SearchEdit->text()).replace(u'/', u'\\');
        Found = FindEntries(FSource->Names(), TNameFilter(Typed), FOrder);
    }
    SearchCount->setText(QStringLiteral("Найдено: %1").arg(Found.size()));
    FModel->SetEntries(FSource, std::move(Found));
}
