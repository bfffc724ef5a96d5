/*
 * Builds one browsing page: the folder list, the file list under a search field, and a preview of
 * a NIF texture list over a scrollable picture, held in three nested splitters. Folder paths are
 * kept apart from the shown texts, so the root, shown as a backslash, still answers an empty path.
 * Selection changes, double clicks, Enter and Ctrl+wheel reach the owner as signals. LoadConfig
 * and SaveConfig keep the preview parts' visibility and two splitter sizes in the page's config
 * section.
 */
#include "browser/FramePage.h"
#include "browser/ControlName.h"

#include "browser/FileListModel.h"
#include "platform/MemIniFile.h"

#include <QEvent>
#include <QMimeData>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QListView>
#include <QScrollArea>
#include <QSplitter>
#include <QStringListModel>
#include <QTextEdit>

namespace {

// Design sizes of the frame's parts.
constexpr int FoldersWidth = 180, FilesDesignWidth = 561, NifDesignHeight = 157;

// Handles 4 pixels wide, panes resized live while dragging, and no pane can be collapsed to
// nothing.
QSplitter* Splitter(Qt::Orientation Orientation, const char* Name) {
    auto* S = Named(new QSplitter(Orientation), Name);
    S->setHandleWidth(4);
    S->setOpaqueResize(true);
    S->setChildrenCollapsible(false);
    return S;
}

} // namespace

// The folder list's model: its rows can be dragged out when the page offers
// folder drag data.
class TFolderListModel final : public QStringListModel {
public:
    TFolderListModel(TPage* Page) : QStringListModel(Page), FPage(Page) {}
    // Dropping is taken off every row, and dragging is offered only for real rows while the page's
    // FolderDragData is set.
    Qt::ItemFlags flags(const QModelIndex& Index) const override {
        Qt::ItemFlags Flags = QStringListModel::flags(Index) & ~Qt::ItemIsDropEnabled;
        if (FPage->FolderDragData && Index.isValid()) Flags |= Qt::ItemIsDragEnabled;
        return Flags;
    }
    QStringList mimeTypes() const override { return {QStringLiteral("text/uri-list")}; }
    QMimeData* mimeData(const QModelIndexList& Indexes) const override {
        if (!FPage->FolderDragData || Indexes.isEmpty()) return nullptr;
        // Only the first dragged row counts, and the callback gets its stored path rather than the
        // shown text, so the root passes an empty path.
        return FPage->FolderDragData(FPage->FolderPath(Indexes.first().row()));
    }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    TPage* FPage;
};

TPage::TPage(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("TPage"));
    Folders = Named(new QListView, "Folders");
    FFolderModel = new TFolderListModel(this);
    Folders->setModel(FFolderModel);
    // The lists only start drags and never accept drops; a drag out is a copy.
    Folders->setDragDropMode(QAbstractItemView::DragOnly);
    Folders->setDefaultDropAction(Qt::CopyAction);
    Folders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Uniform item sizes let the view size every row from one, which keeps long lists quick to lay
    // out.
    Folders->setUniformItemSizes(true);
    QFont FolderFont = Folders->font();
    FolderFont.setPointSize(9);
    FolderFont.setWeight(QFont::DemiBold);
    Folders->setFont(FolderFont);

    Files = Named(new QListView, "Files");
    FilesModel = new TFileListModel(this);
    Files->setModel(FilesModel);
    Files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Files->setUniformItemSizes(true);
    // Top-to-bottom flow with wrapping fills columns, and Adjust lays the items out again whenever
    // the view is resized.
    Files->setFlow(QListView::TopToBottom);
    Files->setWrapping(true);
    Files->setResizeMode(QListView::Adjust);
    Files->setDragDropMode(QAbstractItemView::DragOnly);
    Files->setDefaultDropAction(Qt::CopyAction);
    Files->installEventFilter(this);

    NifTextureList = Named(new QTextEdit, "NifTextureList");
    NifTextureList->setReadOnly(true);
    QFont NifFont(QStringLiteral("Tahoma"));
    NifFont.setPointSize(8);
    NifTextureList->setFont(NifFont);
    Image = Named(new QLabel, "Image");
    Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FImageScroll = new QScrollArea;
    FImageScroll->setWidget(Image);
    FImageScroll->setWidgetResizable(true);
    FImageScroll->setFrameShape(QFrame::NoFrame);
    // The viewport, not the scroll area, receives the wheel events.
    FImageScroll->viewport()->installEventFilter(this);

    FSplitterNifList = Splitter(Qt::Vertical, "SplitterNifList");
    FSplitterNifList->addWidget(NifTextureList);
    FSplitterNifList->addWidget(FImageScroll);
    // Extra height goes to the picture, not the texture list; the sizes below hold until
    // LoadConfig or the user changes them.
    FSplitterNifList->setStretchFactor(0, 0);
    FSplitterNifList->setStretchFactor(1, 1);
    FSplitterNifList->setSizes({NifDesignHeight, 400});
    auto* Preview = Named(new QWidget, "PreviewScroll");
    auto* PreviewLayout = new QHBoxLayout(Preview);
    PreviewLayout->setContentsMargins(0, 0, 0, 0);
    PreviewLayout->addWidget(FSplitterNifList);

    // The search field over the file list filters the shown folder's files.
    FindEdit = Named(new QLineEdit, "FindEdit");
    FindEdit->setPlaceholderText(QStringLiteral("Найти в папке (можно * и ?)"));
    FindEdit->setClearButtonEnabled(true);
    connect(FindEdit, &QLineEdit::textChanged, this,
            [this](const QString& Text) { FilesModel->SetFilter(TNameFilter(Text)); });
    auto* FilesColumn = Named(new QWidget, "FilesColumn");
    auto* FilesLayout = new QVBoxLayout(FilesColumn);
    FilesLayout->setContentsMargins(0, 0, 0, 0);
    FilesLayout->setSpacing(2);
    FilesLayout->addWidget(FindEdit);
    FilesLayout->addWidget(Files, 1);
    FSplitterFiles = Splitter(Qt::Horizontal, "SplitterFiles");
    FSplitterFiles->addWidget(FilesColumn);
    FSplitterFiles->addWidget(Preview);
    FSplitterFiles->setStretchFactor(0, 0);
    FSplitterFiles->setStretchFactor(1, 1);
    FSplitterFiles->setSizes({FilesDesignWidth, 180});
    FSplitterFolders = Splitter(Qt::Horizontal, "SplitterFolders");
    FSplitterFolders->addWidget(Folders);
    FSplitterFolders->addWidget(FSplitterFiles);
    FSplitterFolders->setStretchFactor(0, 0);
    FSplitterFolders->setStretchFactor(1, 1);
    // The folder list starts at 180 pixels and the rest at 745, the file list's 561 plus 184.
    FSplitterFolders->setSizes({FoldersWidth, FilesDesignWidth + 184});

    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FSplitterFolders);

    connect(Folders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { emit FolderSelected(); });
    // A change to no current file sends no FileSelected.
    connect(Files->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) {
                if (Current.isValid()) emit FileSelected();
            });
    connect(Files, &QListView::doubleClicked, this, [this] { emit FileOpened(); });
}

QSize TPage::ImageArea() const {
    return FImageScroll->viewport()->size();
}

bool TPage::eventFilter(QObject* Watched, QEvent* Event) {
    // Ctrl+wheel is swallowed even when its vertical delta is 0, so the picture does not scroll.
    // Any positive delta is one step in and any negative one a step out: 240 gives 1, -120 gives
    // -1.
    if (Watched == FImageScroll->viewport() && Event->type() == QEvent::Wheel) {
        auto* Wheel = static_cast<QWheelEvent*>(Event);
        if (Wheel->modifiers() & Qt::ControlModifier) {
            const int Delta = Wheel->angleDelta().y();
            if (Delta != 0) emit ZoomRequested(Delta > 0 ? 1 : -1);
            return true;
        }
    }
    if (Watched == Files && Event->type() == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent*>(Event)->key();
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
            emit FileOpened();
            // Returning true keeps Enter from reaching the list view's own key handling.
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

int TPage::FilesWidth() const {
    return FSplitterFiles->sizes().value(0, FilesDesignWidth);
}

int TPage::NifListHeight() const {
    return FSplitterNifList->sizes().value(0, NifDesignHeight);
}

void TPage::SetNifTextureListVisible(bool Visible) {
    FNifTextureListVisible = Visible;
    NifTextureList->setVisible(Visible);
}

void TPage::SetImageVisible(bool Visible) {
    FImageVisible = Visible;
    FImageScroll->setVisible(Visible); // the splitter's handle goes with it
}

void TPage::LoadConfig() {
    if (!Config) return;
    const QString S = Section();
    SetNifTextureListVisible(Config->ReadBool(S, QStringLiteral("NifTextureListVisible"), true));
    // The stored height is set, and the second pane gets what the first gives up. For example, 157
    // and 400 with a stored 200 become 200 and 357, with at least 1 left for the picture.
    if (FNifTextureListVisible) {
        const int Height =
            Config->ReadInteger(S, QStringLiteral("NifTextureList.Height"), NifListHeight());
        const QList<int> Sizes = FSplitterNifList->sizes();
        FSplitterNifList->setSizes({Height, qMax(1, Sizes.value(0) + Sizes.value(1) - Height)});
    }
    SetImageVisible(Config->ReadBool(S, QStringLiteral("ImageVisible"), true));
    const int Width = Config->ReadInteger(S, QStringLiteral("Files.Width"), FilesWidth());
    const QList<int> Sizes = FSplitterFiles->sizes();
    FSplitterFiles->setSizes({Width, qMax(1, Sizes.value(0) + Sizes.value(1) - Width)});
}

void TPage::SaveConfig() {
    if (!Config) return;
    const QString S = Section();
    Config->WriteBool(S, QStringLiteral("NifTextureListVisible"), FNifTextureListVisible);
    // Written only while the list is shown, so a hidden list keeps the height stored when it was
    // last visible.
    if (FNifTextureListVisible)
        Config->WriteInteger(S, QStringLiteral("NifTextureList.Height"), NifListHeight());
    Config->WriteBool(S, QStringLiteral("ImageVisible"), FImageVisible);
    Config->WriteInteger(S, QStringLiteral("Files.Width"), FilesWidth());
}

QString TPage::SelectedFolder() const {
    const QModelIndexList Selected = Folders->selectionModel()->selectedIndexes();
    // The stored path of the selected row, so the root gives an empty string rather than the shown
    // backslash.
    return Selected.isEmpty() ? QString() : FFolderPaths.value(Selected.first().row());
}

// The folder of root entries has an empty path: a selection is told by
// the selection, not by the text.
int TPage::SelectedEntry() const {
    const QModelIndex File = CurrentFile();
    // -1 when there is no current file or no folder is selected; otherwise the archive index
    // stored in the row.
    if (!File.isValid() || !Folders->selectionModel()->hasSelection()) return -1;
    return File.data(TFileListModel::EntryRole).toInt();
}

// With several files selected, the one-file actions take the current one.
QModelIndex TPage::CurrentFile() const {
    const QModelIndex Current = Files->currentIndex();
    // The current index counts only while it is selected; otherwise the first index in the
    // selection model's list is taken.
    if (Current.isValid() && Files->selectionModel()->isSelected(Current)) return Current;
    const QModelIndexList Selected = Files->selectionModel()->selectedIndexes();
    return Selected.isEmpty() ? QModelIndex() : Selected.first();
}

QList<int> TPage::SelectedEntries() const {
    QList<int> Entries;
    if (!Folders->selectionModel()->hasSelection()) return Entries;
    for (const QModelIndex& Index : Files->selectionModel()->selectedIndexes())
        Entries << Index.data(TFileListModel::EntryRole).toInt();
    // Sorted ascending by archive index, whatever order the rows were selected in.
    std::sort(Entries.begin(), Entries.end());
    return Entries;
}

QString TPage::SelectedBSAFile() const {
    const QModelIndex File = CurrentFile();
    if (!File.isValid() || !Folders->selectionModel()->hasSelection()) return {};
    // No separator is added. A folder path of "textures\big\" with "big.dds" gives
    // "textures\big\big.dds", and a root file gives its bare name.
    return SelectedFolder() + File.data().toString();
}

void TPage::SetFolders(const QStringList& List) {
    // The real paths stay in FFolderPaths, row for row with the model, because the shown list puts
    // a backslash in place of the root's empty path.
    FFolderPaths = List;
    QStringList Shown = List;
    for (QString& Path : Shown)
        if (Path.isEmpty()) Path = QStringLiteral("\\"); // the archive's root
    FFolderModel->setStringList(Shown);
}

QString TPage::FolderPath(int Row) const {
    return FFolderPaths.value(Row);
}

bool TPage::SelectFolder(const QString& Path) {
    // The first folder matching without case becomes current; when that changes the current row,
    // the constructor's connection sends FolderSelected.
    for (int Row = 0; Row < FFolderPaths.size(); ++Row)
        if (FFolderPaths[Row].compare(Path, Qt::CaseInsensitive) == 0) {
            Folders->setCurrentIndex(FFolderModel->index(Row, 0));
            return true;
        }
    return false;
}

bool TPage::SelectEntry(int BSAIndex) {
    // A second pass runs only when the first found nothing and the search field held text. The
    // field is cleared, which refilters the list through its textChanged connection, and the list
    // is searched again.
    for (int Pass = 0; Pass < 2; ++Pass) {
        for (int Row = 0; Row < FilesModel->Count(); ++Row)
            if (FilesModel->Item(Row).BSAIndex == BSAIndex) {
                const QModelIndex Index = FilesModel->index(Row, 0);
                Files->setCurrentIndex(Index);
                Files->scrollTo(Index);
                return true;
            }
        if (FindEdit->text().isEmpty()) break;
        FindEdit->clear();
    }
    return false;
}

void TPage::SetFilesColors(const QColor& Background, const QColor& Text) {
    QPalette P = Files->palette();
    P.setColor(QPalette::Base, Background);
    P.setColor(QPalette::Text, Text);
    Files->setPalette(P);
    Files->viewport()->update();
}

void TPage::ClearImage() {
    Image->clear();
}

void TPage::Clear() {
    // Folders, files and picture are all emptied; the preview parts' visibility and the splitter
    // sizes stay.
    SetFolders({});
    FilesModel->Clear();
    ClearImage();
}
