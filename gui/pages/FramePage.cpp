/*
 * Builds one page of the window from three parts in nested splitters: a folder list, a file list
 * under a find field, and a preview. The preview is a band of model textures and providers over a
 * stack that shows either a picture or a model. The page holds no archive data itself. It turns
 * clicks, keys and wheel moves into signals, and its callers fill the lists and the preview in
 * return. FShownFolderRow and FShownFile remember what was last reported, so each item is reported
 * once. The splitter layout goes to the page's Config section, but only after the user moved a
 * splitter.
 */
#include "gui/pages/FramePage.h"
#include "gui/pages/ControlName.h"

#include "core/platform/MemIniFile.h"
#include "gui/pages/FileItemDelegate.h"
#include "gui/pages/FileListModel.h"
#include "gui/pages/ModelWidget.h"
#include "gui/pages/PictureView.h"
#include "gui/pages/ProvidersBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Design sizes of the frame's parts.
constexpr int FoldersWidth = 180, FilesDesignWidth = 561, NifDesignHeight = 157;

// Builds the page's splitters alike: thin handles, live resizing, and no part that can be
// collapsed to nothing.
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
    // Parented to the page, which must outlive it because the model reads the page's drag callback
    // and folder paths.
    TFolderListModel(TPage* Page) : QStringListModel(Page), FPage(Page) {}
    Qt::ItemFlags flags(const QModelIndex& Index) const override {
        // Folders are only dragged out, never dropped on.
        Qt::ItemFlags Flags = QStringListModel::flags(Index) & ~Qt::ItemIsDropEnabled;
        if (FPage->FolderDragData && Index.isValid()) Flags |= Qt::ItemIsDragEnabled;
        return Flags;
    }
    QStringList mimeTypes() const override { return {QStringLiteral("text/uri-list")}; }
    QMimeData* mimeData(const QModelIndexList& Indexes) const override {
        if (!FPage->FolderDragData || Indexes.isEmpty()) return nullptr;
        // Only the first index's row is offered, so one folder is dragged at a time.
        return FPage->FolderDragData(FPage->FolderPath(Indexes.first().row()));
    }
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    TPage* FPage;
};

// The order matters. BuildColumns places Files and FPreview, which the two earlier steps create.
// ConnectLists needs the selection models, which exist only after setModel.
TPage::TPage(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("TPage"));
    BuildLists();
    BuildPreview();
    BuildColumns();
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FSplitterFolders);
    // Any splitter the user moves marks the layout as changed. That change lets SaveConfig write
    // it, and stops a later LoadConfig from overwriting it.
    for (QSplitter* S : {FSplitterFolders, FSplitterFiles, FSplitterNifList})
        connect(S, &QSplitter::splitterMoved, this, [this] { FChanged = true; });

    ConnectLists();
}

void TPage::BuildLists() {
    Folders = Named(new QListView, "Folders", tr("Папки"));
    FFolderModel = new TFolderListModel(this);
    Folders->setModel(FFolderModel);
    Folders->setDragDropMode(QAbstractItemView::DragOnly);
    Folders->setDefaultDropAction(Qt::CopyAction);
    Folders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every folder row is as tall and as wide as the others, so the view need not measure each
    // one.
    Folders->setUniformItemSizes(true); // one column as wide as the list
    Folders->setItemDelegate(new TFileItemDelegate(Folders));
    // Fonts of the design as style sheets, which a skin's own leave alone.
    Folders->setStyleSheet(QStringLiteral("QListView { font-size: 9pt; font-weight: 600; }"));

    // Files flows top to bottom and wraps into columns, resizing them as the list's width changes.
    Files = Named(new QListView, "Files", tr("Файлы"));
    FilesModel = new TFileListModel(this);
    Files->setModel(FilesModel);
    Files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Each name as wide as it is: a column of names is as wide as its
    // longest, and a name is cut only where the list is too narrow.
    Files->setItemDelegate(new TFileItemDelegate(Files));
    Files->setFlow(QListView::TopToBottom);
    Files->setWrapping(true);
    Files->setResizeMode(QListView::Adjust);
    Files->setDragDropMode(QAbstractItemView::DragOnly);
    Files->setDefaultDropAction(Qt::CopyAction);
    // The page filters Files' keys so that Enter opens the current file.
    Files->installEventFilter(this);
}

void TPage::BuildPreview() {
    NifTextureList = Named(new QTextEdit, "NifTextureList", tr("Текстуры модели"));
    NifTextureList->setReadOnly(true);
    NifTextureList->setStyleSheet(
        QStringLiteral("QTextEdit { font-family: Tahoma; font-size: 8pt; }"));
    Image = Named(new TPictureView, "Image", tr("Картинка"));
    FImageScroll = Named(new QScrollArea, "ImageScroll", tr("Просмотр картинки"));
    FImageScroll->setWidget(Image); // as large as the picture shown, scrolled
    FImageScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FImageScroll->setFrameShape(QFrame::NoFrame);
    // The page watches this viewport for resizes and Ctrl+wheel zooming.
    FImageScroll->viewport()->installEventFilter(this);
    NifTextureList->viewport()->installEventFilter(this); // a line clicked previews its texture

    // Hidden until a caller shows it with SetProvidersVisible.
    Providers = new TProvidersBox;
    Providers->hide();
    connect(Providers, &TProvidersBox::ProviderChosen, this, &TPage::ProviderSelected);
    // The providers beside the textures, in the same band over the picture.
    auto* Band = Named(new QSplitter(Qt::Horizontal), "SplitterProviders");
    Band->setChildrenCollapsible(false);
    Band->addWidget(NifTextureList);
    Band->addWidget(Providers);
    Band->setStretchFactor(0, 1);
    Band->setStretchFactor(1, 1);
    // Handle 0 of a splitter is never shown, so handle 1 is the one between its two parts.
    Band->handle(1)->setAccessibleName(tr("Граница текстур модели и источников"));

    Model = new TModelWidget;
    // Index 0 holds the picture and index 1 the model; ShowPicture and ShowModel switch between
    // them.
    FImageOrModel = Named(new QStackedWidget, "ImageOrModel", tr("Просмотр"));
    FImageOrModel->addWidget(FImageScroll);
    FImageOrModel->addWidget(Model);

    FSplitterNifList = Splitter(Qt::Vertical, "SplitterNifList");
    FSplitterNifList->addWidget(Band);
    FSplitterNifList->addWidget(FImageOrModel);
    // Extra height goes to the picture or model, and the texture band keeps its own height.
    FSplitterNifList->setStretchFactor(0, 0);
    FSplitterNifList->setStretchFactor(1, 1);
    FSplitterNifList->setSizes({NifDesignHeight, 400});
    FSplitterNifList->handle(1)->setAccessibleName(tr("Граница текстур модели и просмотра"));
    // The preview's container is the widget whose minimum width resizeEvent sets.
    FPreview = Named(new QWidget, "PreviewScroll");
    auto* PreviewLayout = new QHBoxLayout(FPreview);
    PreviewLayout->setContentsMargins(0, 0, 0, 0);
    PreviewLayout->addWidget(FSplitterNifList);
}

// The find field over the file list, and the splitters between the parts.
void TPage::BuildColumns() {
    // The search field over the file list filters the shown folder's files.
    FindEdit = Named(new QLineEdit, "FindEdit", tr("Найти в папке"));
    FindEdit->setPlaceholderText(tr("Найти в папке (можно * и ?)"));
    FindEdit->setClearButtonEnabled(true);
    NameClearButton(FindEdit);
    // Each change of text resets the file model with a new filter. Rows then count among the
    // matches, so the shown file's index may no longer point at it.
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
    FSplitterFiles->addWidget(FPreview);
    FSplitterFiles->setStretchFactor(0, 0);
    FSplitterFiles->setStretchFactor(1, 1);
    // The preview gets the remaining width, because the files column does not stretch.
    FSplitterFiles->setSizes({FilesDesignWidth, 180});
    FSplitterFiles->handle(1)->setAccessibleName(tr("Граница файлов и просмотра"));
    FSplitterFolders = Splitter(Qt::Horizontal, "SplitterFolders");
    FSplitterFolders->addWidget(Folders);
    FSplitterFolders->addWidget(FSplitterFiles);
    FSplitterFolders->setStretchFactor(0, 0);
    FSplitterFolders->setStretchFactor(1, 1);
    // The second part holds both the files column and the preview, so its design width is larger
    // than the files column alone.
    FSplitterFolders->setSizes({FoldersWidth, FilesDesignWidth + 184});
    FSplitterFolders->handle(1)->setAccessibleName(tr("Граница папок и файлов"));
}

void TPage::ConnectLists() {
    // Each list acts on the item a click or a key reached, as the signals
    // give it: a press moves the current item before the selection, so the
    // selection is never read back here. A click on the current item that
    // is not selected yet (a page of one folder, an item Ctrl+click took
    // out) reaches it through the selection or the press.
    connect(Folders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TPage::FolderReached);
    connect(Folders->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& Selected) {
                // A selection of exactly one item reports it; selections of several items change
                // nothing shown.
                if (Selected.indexes().size() == 1) FolderReached(Selected.indexes().first());
            });
    connect(Folders, &QListView::pressed, this, &TPage::FolderReached);
    connect(Files->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TPage::FileReached);
    connect(Files->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& Selected) {
                if (Selected.indexes().size() == 1) FileReached(Selected.indexes().first());
            });
    // The press is reported only while the item is still selected after it.
    connect(Files, &QListView::pressed, this, [this](const QModelIndex& Item) {
        // A press that took the item out of the selection (Ctrl) leaves it.
        if (Files->selectionModel()->isSelected(Item)) FileReached(Item);
    });
    // A double click opens the item; Enter does the same through eventFilter.
    connect(Files, &QListView::doubleClicked, this,
            [this](const QModelIndex& Item) { emit FileOpened(Item); });
}

// A row reported again is ignored. A new folder forgets the shown file, because its rows now
// belong to another folder. The archive's root is reported as its stored empty path, not as the
// "\\" shown.
void TPage::FolderReached(const QModelIndex& Item) {
    if (!Item.isValid() || Item.row() == FShownFolderRow) return;
    FShownFolderRow = Item.row();
    FShownFile = QPersistentModelIndex();
    emit FolderSelected(FFolderPaths.value(Item.row()));
}

// Compared with a persistent index, which follows the file model's rows until a reset makes it
// invalid.
void TPage::FileReached(const QModelIndex& Item) {
    if (!Item.isValid() || Item == FShownFile) return;
    FShownFile = Item;
    emit FileSelected(Item);
}

QSize TPage::ImageArea() const {
    return FImageScroll->viewport()->size();
}

// Only Ctrl+wheel and Enter are consumed. Resizes and clicks on the texture list pass on after
// their signals.
bool TPage::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FImageScroll->viewport() && Event->type() == QEvent::Resize)
        emit ImageAreaResized();
    if (Watched == FImageScroll->viewport() && Event->type() == QEvent::Wheel) {
        auto* Wheel = static_cast<QWheelEvent*>(Event);
        if (Wheel->modifiers() & Qt::ControlModifier) {
            const int Delta = Wheel->angleDelta().y();
            // Any non-zero wheel step counts as one zoom step, in or out, given with the scale
            // shown now.
            if (Delta != 0) emit ZoomRequested(Delta > 0 ? 1 : -1, Image->Scale());
            return true;
        }
    }
    if (Watched == NifTextureList->viewport() && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        const QPoint At = static_cast<QMouseEvent*>(Event)->position().toPoint();
        // Reports the text of the whole line under the click, trimmed, and ignores blank lines.
        const QString Line = NifTextureList->cursorForPosition(At).block().text().trimmed();
        if (!Line.isEmpty()) emit TextureLineClicked(Line);
    }
    if (Watched == Files && Event->type() == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent*>(Event)->key();
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
            if (Files->currentIndex().isValid()) emit FileOpened(Files->currentIndex());
            // Enter is consumed even when no file is current.
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

int TPage::FilesWidth() const {
    // value falls back to the design width when the splitter has no parts.
    return FSplitterFiles->sizes().value(0, FilesDesignWidth);
}

int TPage::NifListHeight() const {
    return FSplitterNifList->sizes().value(0, NifDesignHeight);
}

void TPage::SetNifTextureListVisible(bool Visible) {
    FNifTextureListVisible = Visible;
    NifTextureList->setVisible(Visible);
    // The band goes when nothing in it shows.
    NifTextureList->parentWidget()->setVisible(Visible || !Providers->isHidden());
}

void TPage::SetProvidersVisible(bool Visible) {
    Providers->setVisible(Visible);
    // Hiding the providers also empties them.
    if (!Visible) Providers->SetProviders({});
    NifTextureList->parentWidget()->setVisible(FNifTextureListVisible || Visible);
}

void TPage::SetImageVisible(bool Visible) {
    FImageVisible = Visible;
    FImageScroll->setVisible(Visible); // the splitter's handle goes with it
}

QString TPage::Section() const {
    // The root page is stored under "\\", and every other page under its lowered CaptionID.
    return CaptionID.isEmpty() ? QStringLiteral("\\") : CaptionID.toLower();
}

// Runs at every resize, so the preview's minimum follows the page's width.
void TPage::resizeEvent(QResizeEvent* Event) {
    // The picture keeps a third of the page however narrow the window and
    // whatever file column width was stored.
    FPreview->setMinimumWidth(width() / 3);
    QWidget::resizeEvent(Event);
}

void TPage::LoadConfig() {
    // A layout the user already changed in this session is not replaced by the stored one.
    if (!Config || FChanged) return;
    QString S = Section();
    // The root page's layout was once kept in a section of no name.
    if (CaptionID.isEmpty() && !Config->SectionExists(S) && Config->SectionExists(QString()))
        S = QString();
    SetNifTextureListVisible(Config->ReadBool(S, QStringLiteral("NifTextureListVisible"), true));
    if (FNifTextureListVisible) {
        const int Height =
            Config->ReadInteger(S, QStringLiteral("NifTextureList.Height"), NifListHeight());
        const QList<int> Sizes = FSplitterNifList->sizes();
        // The total height is kept. With sizes {157, 400} and a stored 200, the new sizes are
        // {200, 357}. qMax keeps the picture at least one pixel.
        FSplitterNifList->setSizes({Height, qMax(1, Sizes.value(0) + Sizes.value(1) - Height)});
    }
    SetImageVisible(Config->ReadBool(S, QStringLiteral("ImageVisible"), true));
    const int Width = Config->ReadInteger(S, QStringLiteral("Files.Width"), FilesWidth());
    const QList<int> Sizes = FSplitterFiles->sizes();
    // The same split for the width, between the files column and the preview.
    FSplitterFiles->setSizes({Width, qMax(1, Sizes.value(0) + Sizes.value(1) - Width)});
}

void TPage::SaveConfig() {
    // An unchanged layout is never written, so the stored one stays as it was.
    if (!Config || !FChanged) return;
    const QString S = Section();
    // The old nameless section is removed once the layout is written under "\\".
    if (CaptionID.isEmpty()) Config->EraseSection(QString()); // read once, kept as "\\" now
    Config->WriteBool(S, QStringLiteral("NifTextureListVisible"), FNifTextureListVisible);
    if (FNifTextureListVisible)
        Config->WriteInteger(S, QStringLiteral("NifTextureList.Height"), NifListHeight());
    Config->WriteBool(S, QStringLiteral("ImageVisible"), FImageVisible);
    Config->WriteInteger(S, QStringLiteral("Files.Width"), FilesWidth());
}

QString TPage::SelectedFolder() const {
    // With no folder shown the row is -1, and value returns an empty string.
    return FFolderPaths.value(FShownFolderRow);
}

QString TPage::SelectedBSAFile() const {
    const QModelIndex File = Files->currentIndex();
    if (!File.isValid() || FShownFolderRow < 0) return {};
    // The folder path and the name are joined as they stand, with no separator added.
    return SelectedFolder() + File.data().toString();
}

QList<int> TPage::SelectedEntries() const {
    QList<int> Entries;
    if (FShownFolderRow < 0) return Entries;
    QModelIndexList Selected = Files->selectionModel()->selectedIndexes();
    // Sorted by row, so the entries follow the list's order and not the order in which they were
    // selected.
    std::sort(Selected.begin(), Selected.end(),
              [](const QModelIndex& L, const QModelIndex& R) { return L.row() < R.row(); });
    for (const QModelIndex& Index : Selected)
        Entries << Index.data(TFileListModel::EntryRole).toInt();
    return Entries;
}

QStringList TPage::SelectedNames() const {
    QStringList Names;
    if (FShownFolderRow < 0) return Names;
    QModelIndexList Selected = Files->selectionModel()->selectedIndexes();
    std::sort(Selected.begin(), Selected.end(),
              [](const QModelIndex& L, const QModelIndex& R) { return L.row() < R.row(); });
    // The names come in the same order as SelectedEntries.
    for (const QModelIndex& Index : Selected)
        Names << Index.data().toString();
    return Names;
}

void TPage::SetFolders(const QStringList& List) {
    // The true paths are kept for signals and lookups; only the shown copies change below.
    FFolderPaths = List;
    FShownFolderRow = -1;
    FShownFile = QPersistentModelIndex();
    QStringList Shown = List;
    // Shown as "\\" for the root, while the root's stored path stays empty.
    for (QString& Path : Shown)
        if (Path.isEmpty()) Path = QStringLiteral("\\"); // the archive's root
    FFolderModel->setStringList(Shown);
}

QString TPage::FolderPath(int Row) const {
    return FFolderPaths.value(Row);
}

bool TPage::SelectFolder(const QString& Path) {
    for (int Row = 0; Row < FFolderPaths.size(); ++Row)
        if (FFolderPaths[Row].compare(Path, Qt::CaseInsensitive) == 0) {
            const QModelIndex Item = FFolderModel->index(Row, 0);
            Folders->setCurrentIndex(Item);
            Folders->scrollTo(Item);
            // setCurrentIndex does not signal when the item is current already, so it is reported
            // here; FolderReached ignores a row reported twice.
            FolderReached(Item); // when it was current already
            return true;
        }
    return false;
}

bool TPage::SelectEntry(int BSAIndex) {
    // A filter may hide the entry. If the first pass finds nothing and the find field has text,
    // clearing the field resets the filter through textChanged, and the second pass searches every
    // file.
    for (int Pass = 0; Pass < 2; ++Pass) {
        for (int Row = 0; Row < FilesModel->Count(); ++Row)
            if (FilesModel->Item(Row).BSAIndex == BSAIndex) {
                const QModelIndex Index = FilesModel->index(Row, 0);
                Files->setCurrentIndex(Index);
                Files->scrollTo(Index);
                // Reported here for the same reason as in SelectFolder, and ignored when it
                // repeats.
                FileReached(Index); // when it was current already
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
    // The viewport is repainted with the new colors at once.
    Files->setPalette(P);
    Files->viewport()->update();
}

void TPage::ShowModel(std::shared_ptr<const TModelRenderer> Renderer) {
    Image->Clear();
    // The picture is cleared first, so only one of the two holds content.
    Model->SetModel(std::move(Renderer));
    FImageOrModel->setCurrentWidget(Model);
}

void TPage::ShowPicture() {
    Model->Clear();
    FImageOrModel->setCurrentWidget(FImageScroll);
}

// Forgets the shown file, so a click on the model's file reports it again and shows the model.
void TPage::ShowModelTexture() {
    ShowPicture();
    FShownFile = QPersistentModelIndex();
}

bool TPage::ShowsModel() const {
    return FImageOrModel->currentWidget() == Model;
}

void TPage::ClearImage() {
    Image->Clear();
    ShowPicture();
    Providers->SetProviders({});
    // Also empties the providers list.
    FShownFile = QPersistentModelIndex(); // a click on the file shows it again
}

void TPage::Clear() {
    // Empties the folders, the files and the preview.
    SetFolders({});
    FilesModel->Clear();
    ClearImage();
}
