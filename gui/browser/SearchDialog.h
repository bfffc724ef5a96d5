#pragma once

#include <QAbstractListModel>
#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class TBrowseSource;

// The entries a search found, by index into the archive; each row shows the
// entry's full path, read when painted.
class TEntryListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void SetEntries(const TBrowseSource* Source, std::vector<int> Entries);
    int Entry(int Row) const { return FEntries[size_t(Row)]; }
    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;

private:
    const TBrowseSource* FSource = nullptr;
    std::vector<int> FEntries;
};

// Ctrl+F: a search over the whole archive, as the page's field searches a
// folder, against full paths. Activating a result asks for its entry. In
// the field, Up and Down move the highlight through the results and Enter
// opens the highlighted one (the first when none is), so that the hands
// never leave the keys.
class TSearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSearchDialog(QWidget* Parent = nullptr);
    // The archive or set searched; null when none is open.
    void SetSource(const TBrowseSource* Source);

    QLineEdit* SearchEdit = nullptr;
    QListView* SearchResults = nullptr;
    QLabel* SearchCount = nullptr;

signals:
    void EntryChosen(int Index);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Search();
    // Moves the highlight By rows, held within the results.
    void Step(int By);
    void OpenHighlighted();

    const TBrowseSource* FSource = nullptr;
    std::vector<int> FOrder; // every entry by name, made at the first search
    TEntryListModel* FModel = nullptr;
};
