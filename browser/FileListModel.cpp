/*
 * A list model of one folder's files. SetList sorts the names without case and gives each a
 * file-type icon, while SetPictures keeps the given order with a picture for each row. Rows answer
 * their name, their decoration and, under EntryRole, the entry's archive index. When DragData is
 * set, rows can be dragged, and that callback builds the mime data for the first dragged row.
 */
#include "browser/FileListModel.h"

#include <QMimeData>
#include <QPixmap>
#include <algorithm>

int FileTypeIconIndex(const QString& Name) {
    const qsizetype Dot = Name.lastIndexOf(u'.');
    const QString Ext = Dot < 0 ? QString() : Name.mid(Dot).toLower();
    // The last of the five kinds found in the lowercased extension decides; no extension or no
    // match gives 0, the same index as .dds, and "A.NIF" gives 4.
    int Icon = 0;
    const char* const Kinds[] = {".dds", ".tga", ".jpg", ".bmp", ".nif"};
    for (int i = 0; i < 5; ++i)
        if (Ext.contains(QLatin1String(Kinds[i]))) Icon = i;
    return Icon;
}

TFileListModel::TFileListModel(QObject* Parent) : QAbstractListModel(Parent) {}

void TFileListModel::SetList(std::vector<TItem> Items, const QList<QIcon>* TypeIcons) {
    // Sorted on case-folded keys made once, not folded again at every
    // comparison: a folder can hold 50,000 files.
    std::vector<std::pair<QString, size_t>> Keys(Items.size());
    for (size_t i = 0; i < Items.size(); ++i)
        Keys[i] = {Items[i].Name.toCaseFolded(), i};
    // Stable, so names that fold to the same key keep their given order.
    std::stable_sort(Keys.begin(), Keys.end(),
                     [](const auto& L, const auto& R) { return L.first < R.first; });
    std::vector<TItem> Sorted;
    Sorted.reserve(Items.size());
    for (const auto& Key : Keys) {
        Sorted.push_back(std::move(Items[Key.second]));
        Sorted.back().Icon = FileTypeIconIndex(Sorted.back().Name);
    }
    beginResetModel();
    FItems = std::move(Sorted);
    FPictures.clear();
    // Kept as a pointer, so the icon list must outlive the model's use of it.
    FTypeIcons = TypeIcons;
    endResetModel();
}

void TFileListModel::SetPictures(std::vector<TItem> Items, std::vector<QImage> Pictures) {
    beginResetModel();
    // Items keep the order given, and data() takes a row's picture by the same index, so Pictures
    // needs at least one picture per item.
    FItems = std::move(Items);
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
    endResetModel();
}

int TFileListModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : int(FItems.size());
}

QVariant TFileListModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid() || Index.row() >= int(FItems.size())) return {};
    const TItem& I = FItems[size_t(Index.row())];
    switch (Role) {
    case Qt::DisplayRole:
        return I.Name;
    case Qt::DecorationRole:
        // Pictures, when set, take precedence over type icons; an icon index past the end of the
        // list gives no decoration.
        if (!FPictures.empty()) return FPictures[size_t(Index.row())];
        if (FTypeIcons && I.Icon < FTypeIcons->size()) return FTypeIcons->at(I.Icon);
        return {};
    case EntryRole:
        return I.BSAIndex;
    default:
        return {};
    }
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& Index) const {
    if (!Index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (DragData) Flags |= Qt::ItemIsDragEnabled;
    return Flags;
}

QStringList TFileListModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

QMimeData* TFileListModel::mimeData(const QModelIndexList& Indexes) const {
    // One file a drag, the current one.
    if (!DragData || Indexes.isEmpty() || !Indexes.first().isValid()) return nullptr;
    return DragData(FItems[size_t(Indexes.first().row())]);
}
