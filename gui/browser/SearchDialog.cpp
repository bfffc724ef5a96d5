#include "gui/browser/SearchDialog.h"

#include "core/archive/BSAFind.h"
#include "core/platform/NameFilter.h"
#include "gui/browser/BrowseSource.h"
#include "gui/pages/ControlName.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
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
    setWindowTitle(tr("Поиск по архиву"));
    resize(560, 420);
    SearchEdit = Named(new QLineEdit, "SearchEdit", tr("Искать"));
    SearchEdit->setPlaceholderText(tr("Часть пути или шаблон с * и ?"));
    SearchEdit->setClearButtonEnabled(true);
    NameClearButton(SearchEdit);
    SearchResults = Named(new QListView, "SearchResults", tr("Найденные файлы"));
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
    SearchEdit->installEventFilter(this);
    connect(SearchEdit, &QLineEdit::returnPressed, this, &TSearchDialog::OpenHighlighted);
}

bool TSearchDialog::eventFilter(QObject* Watched, QEvent* Event) {
    // Up and Down in the field walk the results; the field keeps the focus,
    // so typing goes on narrowing them.
    if (Watched == SearchEdit && Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<const QKeyEvent*>(Event);
        const bool Plain = (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (Plain && (Key->key() == Qt::Key_Down || Key->key() == Qt::Key_Up)) {
            Step(Key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TSearchDialog::Step(int By) {
    const int Count = FModel->rowCount();
    if (Count == 0) return;
    const QModelIndex Current = SearchResults->currentIndex();
    // Down from no highlight reaches the first; Up from none stays there,
    // where Enter still means the first.
    const int Row = Current.isValid() ? qBound(0, Current.row() + By, Count - 1) : By > 0 ? 0 : -1;
    if (Row < 0) return;
    const QModelIndex Item = FModel->index(Row, 0);
    SearchResults->selectionModel()->setCurrentIndex(Item, QItemSelectionModel::ClearAndSelect);
    SearchResults->scrollTo(Item);
}

// Enter in the field: the highlighted result, or the first.
void TSearchDialog::OpenHighlighted() {
    const QModelIndex Current = SearchResults->currentIndex();
    if (Current.isValid())
        emit EntryChosen(FModel->Entry(Current.row()));
    else if (FModel->rowCount() > 0)
        emit EntryChosen(FModel->Entry(0));
}

void TSearchDialog::SetSource(const TBrowseSource* Source) {
    FSource = Source;
    setWindowTitle(Source && Source->DataSet() ? tr("Поиск по набору") : tr("Поиск по архиву"));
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
    SearchCount->setText(tr("Найдено: %1").arg(Found.size()));
    FModel->SetEntries(FSource, std::move(Found));
}
