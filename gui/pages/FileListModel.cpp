/*
 * Holds the files of one folder as a flat list model that views read through a name filter. FItems
 * keeps every item; while a filter is set, FShown maps each shown row to its index in FItems, and
 * every row-based accessor goes through Source. SetList sorts by folded name and shows file-type
 * icons, while SetPictures keeps the caller's order and holds one pixmap per item. Each setter
 * replaces the data inside a model reset, and ApplyFilter runs only inside one because it changes
 * the row count.
 */
#include "gui/pages/FileListModel.h"

#include "gui/pages/TypeIcons.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QPixmap>
#include <algorithm>

namespace {

// The case-folded keys of many names in one block, so that sorting a
// folder of 50,000 files folds each name once and allocates once.
class TFoldedKeys {
public:
    // The block is sized first for every name unchanged. A name whose folding grows it enlarges
    // the block, and At advances by the folded length, so each key starts where the previous one
    // ended.
    explicit TFoldedKeys(const std::vector<TFileListModel::TItem>& Items) {
        qsizetype Total = 0;
        for (const auto& I : Items)
            Total += I.Name.size();
        FBlock.resize(size_t(Total));
        FStarts.reserve(Items.size() + 1);
        qsizetype At = 0;
        for (const auto& I : Items) {
            FStarts.push_back(At);
            const QString& N = I.Name;
            bool Ascii = true;
            for (qsizetype k = 0; k < N.size(); ++k) {
                char16_t C = N[k].unicode();
                Ascii &= C < 0x80;
                // For an all-ASCII name this lowering is its whole folding: "Sky_A.DDS" becomes
                // "sky_a.dds".
                FBlock[size_t(At + k)] = C >= u'A' && C <= u'Z' ? char16_t(C + 32) : C;
            }
            if (!Ascii) { // the general folding, as a case-insensitive comparison does
                const QString Folded = N.toCaseFolded();
                FBlock.resize(FBlock.size() + size_t(qMax<qsizetype>(0, Folded.size() - N.size())));
                // Overwrites the fast-lowered units written above with the full folding.
                std::copy(Folded.utf16(), Folded.utf16() + Folded.size(), FBlock.begin() + At);
                At += Folded.size();
                continue;
            }
            At += N.size();
        }
        // A closing start, so that Key of the last name has an end as well.
        FStarts.push_back(At);
    }
    QStringView Key(size_t i) const {
        return QStringView(FBlock.data() + FStarts[i], FStarts[i + 1] - FStarts[i]);
    }

private:
    std::vector<char16_t> FBlock;
    std::vector<qsizetype> FStarts;
};

} // namespace

TFileListModel::TFileListModel(QObject* Parent) : QAbstractListModel(Parent) {}

void TFileListModel::SortByName(std::vector<TItem>& Items) {
    // Sorted on case-folded keys made once, not folded again at every
    // comparison: a folder can hold 50,000 files.
    const TFoldedKeys Keys(Items);
    std::vector<size_t> Order(Items.size());
    for (size_t i = 0; i < Order.size(); ++i)
        Order[i] = i;
    // Indices are sorted instead of items, so the keys stay aligned with Items. stable_sort keeps
    // names that are equal once folded, such as "A.dds" and "a.dds", in their input order.
    std::stable_sort(Order.begin(), Order.end(),
                     [&](size_t L, size_t R) { return Keys.Key(L) < Keys.Key(R); });
    std::vector<TItem> Sorted;
    Sorted.reserve(Items.size());
    for (const size_t i : Order)
        Sorted.push_back(std::move(Items[i]));
    Items = std::move(Sorted);
}

// The icon index depends on the name alone and is set after sorting. Pictures left from an icon
// view are dropped, so data falls back to the type icons.
void TFileListModel::SetList(std::vector<TItem> Items, const QList<QIcon>* TypeIcons) {
    SortByName(Items);
    for (TItem& Item : Items)
        Item.Icon = FileTypeIconIndex(Item.Name);
    beginResetModel();
    FItems = std::move(Items);
    FPictures.clear();
    ApplyFilter();
    // The cached overlaid icons belong to one icon list; a different list invalidates them.
    if (FTypeIcons != TypeIcons) FOverlaid.clear();
    FTypeIcons = TypeIcons;
    endResetModel();
}

// FPictures is indexed by position in Items, not by shown row, so Pictures must follow the order
// of Items. The type icon list is left as it was.
void TFileListModel::SetPictures(std::vector<TItem> Items, const std::vector<QImage>& Pictures) {
    beginResetModel();
    FItems = std::move(Items);
    ApplyFilter();
    FPictures.clear();
    FPictures.reserve(Pictures.size());
    // Pictures in the screen's own format become pixmaps without a copy;
    // there is no need to look for transparent pixels either.
    for (const QImage& Picture : Pictures)
        FPictures.push_back(QPixmap::fromImage(
            Picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), Qt::NoOpaqueDetection));
    endResetModel();
}

void TFileListModel::Clear() {
    beginResetModel();
    FItems.clear();
    FPictures.clear();
    ApplyFilter();
    endResetModel();
}

int TFileListModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : Shown();
}

QVariant TFileListModel::data(const QModelIndex& Index, int Role) const {
    // Rows count only the shown items; Source maps a row to its index in FItems, which also
    // indexes FPictures.
    if (!Index.isValid() || Index.row() >= Shown()) return {};
    const int Row = Source(Index.row());
    const TItem& I = FItems[size_t(Row)];
    switch (Role) {
    case Qt::DisplayRole:
        return I.Name;
    case Qt::DecorationRole:
        if (!FPictures.empty()) return FPictures[size_t(Row)];
        if (!FTypeIcons || I.Icon >= FTypeIcons->size()) return {};
        if (!I.Overridden) return FTypeIcons->at(I.Icon);
        // The overlaid icons are made for the whole list when the first overridden item asks for
        // one. They are then reused until SetList receives another list.
        if (FOverlaid.isEmpty())
            for (const QIcon& Icon : *FTypeIcons)
                FOverlaid << OverriddenIcon(Icon);
        return FOverlaid.at(I.Icon);
    case Qt::AccessibleDescriptionRole:
        return I.Overridden
                   ? QCoreApplication::translate("TFileListModel", "есть в нескольких источниках")
                   : QString();
    case EntryRole:
        return I.BSAIndex;
    default:
        return {};
    }
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& Index) const {
    if (!Index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Items can be dragged only once DragData is set.
    if (DragData) Flags |= Qt::ItemIsDragEnabled;
    return Flags;
}

QStringList TFileListModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

QMimeData* TFileListModel::mimeData(const QModelIndexList& Indexes) const {
    // Every item dragged: the selection the list hands over.
    if (!DragData || Indexes.isEmpty()) return nullptr;
    std::vector<TItem> Items;
    for (const QModelIndex& Index : Indexes)
        if (Index.isValid() && Index.row() < Count()) Items.push_back(Item(Index.row()));
    return Items.empty() ? nullptr : DragData(Items);
}

void TFileListModel::SetFilter(const TNameFilter& Filter) {
    beginResetModel();
    FFilter = Filter;
    ApplyFilter();
    endResetModel();
}

// Called inside a model reset.
void TFileListModel::ApplyFilter() {
    // An empty filter leaves FShown empty, and Source passes rows through unchanged. Otherwise
    // FShown lists the FItems indices that match, in list order.
    FFiltered = !FFilter.IsEmpty();
    FShown.clear();
    if (!FFiltered) return;
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FFilter.Matches(FItems[i].Name)) FShown.push_back(int(i));
}
