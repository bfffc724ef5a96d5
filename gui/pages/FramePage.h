#pragma once

#include <memory>

#include <QPersistentModelIndex>
#include <QWidget>
#include <functional>

class QLabel;
class TPictureView;
class TModelWidget;
class TModelRenderer;
class QStackedWidget;
class QLineEdit;
class QListView;
class QScrollArea;
class QSplitter;
class QStringListModel;
class QTextEdit;
class TFileListModel;
class TProvidersBox;
class QMimeData;
class TMemIniFile;

// The frame of one tab: the folders of a top-level folder, the files of the
// selected folder, the textures a selected model names and the preview
// picture, between splitters. It holds no archive logic: its controller
// fills its lists and answers its signals. Its layout is kept in the
// settings, in a section named after the lower-cased caption.
class TPage : public QWidget {
    Q_OBJECT
public:
    explicit TPage(QWidget* Parent = nullptr);

    TMemIniFile* Config = nullptr; // lent
    QString CaptionID;

    // The layout from the settings, until the user changes it here: from
    // then on the page's own is newer.
    void LoadConfig();
    // Writes the layout only when the user changed it on this page (a
    // splitter moved, a page option): a page never shown or left as it was
    // writes nothing over the layout another page of its name keeps.
    void SaveConfig();
    // The page options menu changed the page.
    void MarkChanged() { FChanged = true; }

    bool NifTextureListVisible() const { return FNifTextureListVisible; }
    void SetNifTextureListVisible(bool Visible);
    bool ImageVisible() const { return FImageVisible; }
    void SetImageVisible(bool Visible);

    // The room the preview picture has.
    QSize ImageArea() const;

    // The folder whose files the list shows: the one the user went to
    // last. Empty text for none, and for the archive's root folder.
    QString SelectedFolder() const;
    bool HasSelectedFolder() const { return FShownFolderRow >= 0; }
    int SelectedFolderRow() const { return FShownFolderRow; }
    // The shown folder followed by the current file's name: the entry's
    // full archive name; empty unless both are there.
    QString SelectedBSAFile() const;
    // The archive entries of every selected file, in the order shown.
    QList<int> SelectedEntries() const;
    // The names of every selected file, in the order shown.
    QStringList SelectedNames() const;

    void SetFolders(const QStringList& Folders);
    // The path of the folder list's row (empty for the archive's root).
    QString FolderPath(int Row) const;
    // Goes to the folder of that path (letter case ignored) as a click on
    // it does; false if none.
    bool SelectFolder(const QString& Path);
    // Goes to the file of that archive entry as a click on it does,
    // clearing the search field if it hides it; false if the shown folder
    // has none.
    bool SelectEntry(int BSAIndex);
    void SetFilesColors(const QColor& Background, const QColor& Text);
    // The providers beside the texture list: shown while a data set is
    // browsed.
    void SetProvidersVisible(bool Visible);
    // Draws a model where the picture goes, until the picture is cleared.
    void ShowModel(std::shared_ptr<const TModelRenderer> Renderer);
    bool ShowsModel() const;
    // Drops a model shown, so that the picture shows in its place.
    void ShowPicture();
    // A texture of the model is previewed in its place: a click on the
    // model's file brings the model back.
    void ShowModelTexture();
    void ClearImage();
    void Clear();

    QListView* Folders = nullptr;
    QListView* Files = nullptr;
    QLineEdit* FindEdit = nullptr;
    // Makes the drag data of a folder dragged out of the folder list: set
    // by whoever offers it (the browser; a pack takes drops instead).
    std::function<QMimeData*(const QString& FolderPath)> FolderDragData;
    TFileListModel* FilesModel = nullptr;
    QTextEdit* NifTextureList = nullptr;
    TProvidersBox* Providers = nullptr;
    TPictureView* Image = nullptr;
    TModelWidget* Model = nullptr;

signals:
    // The user went to a folder (click, keys, or a search result): its
    // files are to be listed. Folder is the path the item stands for.
    void FolderSelected(const QString& Folder);
    // The user went to a file item: it is to be previewed.
    void FileSelected(const QModelIndex& Item);
    // The user went to a provider of the file shown (a data set's).
    void ProviderSelected(int Row);
    // A click on a line of the model's texture list: the line's text.
    void TextureLineClicked(const QString& Line);
    // A double click or Enter on a file item.
    void FileOpened(const QModelIndex& Item);
    // Ctrl+wheel over the picture: steps up (positive) or down, from the
    // scale the picture shows at now.
    void ZoomRequested(int Steps, double From);
    // The picture's area changed size (a fitted picture is fitted again).
    void ImageAreaResized();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildLists();
    void BuildPreview();
    void BuildColumns();
    void ConnectLists();
    // The item a click, a key or a selection reached. Each acts once on an
    // item: a press makes its item current before it selects it, and both
    // steps report the same item.
    void FolderReached(const QModelIndex& Item);
    void FileReached(const QModelIndex& Item);
    // The section of the layout: the lower-cased caption, "\\" for the
    // archive's root as its tab shows it.
    QString Section() const;
    int FilesWidth() const;
    int NifListHeight() const;

    class TFolderListModel* FFolderModel = nullptr;
    QStringList FFolderPaths;         // the model shows the root folder's empty path as "\\"
    int FShownFolderRow = -1;         // the folder whose files are listed
    QPersistentModelIndex FShownFile; // the file previewed; invalid after a refill
    QSplitter* FSplitterFolders = nullptr;
    QSplitter* FSplitterFiles = nullptr;
    QSplitter* FSplitterNifList = nullptr;
    QScrollArea* FImageScroll = nullptr;
    QStackedWidget* FImageOrModel = nullptr; // the picture, or a model drawn
    bool FNifTextureListVisible = true;
    bool FImageVisible = true;
    bool FChanged = false;
    QWidget* FPreview = nullptr; // the texture list and the picture
};
