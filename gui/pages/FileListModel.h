#pragma once

#include "core/imaging/FileKinds.h"
#include "core/platform/NameFilter.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QImage>
#include <QList>
#include <functional>
#include <vector>

class QMimeData;

// The items of a page's Files list: one per file of the shown folder, with
// the index of its archive entry, so that every action on an item reaches
// exactly that entry. No widget item is made per file.
class TFileListModel final : public QAbstractListModel {
public:
    static constexpr int EntryRole = Qt::UserRole;

    struct TItem {
        QString Name;
        qint32 BSAIndex = -1;
        int Icon = 0;            // file-type icon, list view
        bool Overridden = false; // a data set's path with more than one provider
    };

    explicit TFileListModel(QObject* Parent = nullptr);

    // Sorts items by name without regard to case; equal names keep their
    // order.
    static void SortByName(std::vector<TItem>& Items);
    // The list view: the items sorted by name, each with its file-type icon.
    void SetList(std::vector<TItem> Items, const QList<QIcon>* TypeIcons);
    // The icon view: the items in the given order (sorted by the caller, so
    // that it decodes them in the order shown), each with its picture.
    void SetPictures(std::vector<TItem> Items, const std::vector<QImage>& Pictures);
    void Clear();

    // Shows only the items whose name the filter matches; an empty filter
    // shows them all. Rows count among the shown items.
    void SetFilter(const TNameFilter& Filter);

    const TItem& Item(int Row) const { return FItems[size_t(Source(Row))]; }
    int Count() const { return Shown(); }

    // Makes the drag data of the dragged items: set by whoever offers
    // drag-out.
    std::function<QMimeData*(const std::vector<TItem>&)> DragData;

    int rowCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& Indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    int Shown() const { return FFiltered ? int(FShown.size()) : int(FItems.size()); }
    int Source(int Row) const { return FFiltered ? FShown[size_t(Row)] : Row; }
    void ApplyFilter();

    std::vector<TItem> FItems;
    TNameFilter FFilter;
    bool FFiltered = false;
    std::vector<int> FShown;        // the items shown, while filtered
    std::vector<QPixmap> FPictures; // icon view only
    const QList<QIcon>* FTypeIcons = nullptr;
    mutable QList<QIcon> FOverlaid; // the type icons with the mark of an overridden file
};
