#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;
class QSplitter;
class QStringListModel;
class QTextEdit;
class TFileListModel;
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

    void LoadConfig();
    void SaveConfig();

    bool NifTextureListVisible() const { return FNifTextureListVisible; }
    void SetNifTextureListVisible(bool Visible);
    bool ImageVisible() const { return FImageVisible; }
    void SetImageVisible(bool Visible);

    // The room the preview picture has.
    QSize ImageArea() const;

    // The selected folder path, or empty text.
    QString SelectedFolder() const;
    // The selected folder followed by the selected file's name: the entry's
    // full archive name; empty unless both are selected.
    QString SelectedBSAFile() const;
    // The archive entry of the selected file (the current one of several),
    // or -1.
    int SelectedEntry() const;
    // The archive entries of every selected file, in table order.
    QList<int> SelectedEntries() const;

    void SetFolders(const QStringList& Folders);
    // The path of the folder list's row (empty for the archive's root).
    QString FolderPath(int Row) const;
    // Selects the folder of that path (letter case ignored); false if none.
    bool SelectFolder(const QString& Path);
    // Selects the file of that archive entry, clearing the search field if
    // it hides it; false if the shown folder has none.
    bool SelectEntry(int BSAIndex);
    void SetFilesColors(const QColor& Background, const QColor& Text);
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
    QLabel* Image = nullptr;

signals:
    void FolderSelected();
    void FileSelected();
    void FileOpened();
    // Ctrl+wheel over the picture: steps up (positive) or down.
    void ZoomRequested(int Steps);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QModelIndex CurrentFile() const;
    QString Section() const { return CaptionID.toLower(); }
    int FilesWidth() const;
    int NifListHeight() const;

    class TFolderListModel* FFolderModel = nullptr;
    QStringList FFolderPaths; // the model shows the root folder's empty path as "\\"
    QSplitter* FSplitterFolders = nullptr;
    QSplitter* FSplitterFiles = nullptr;
    QSplitter* FSplitterNifList = nullptr;
    QScrollArea* FImageScroll = nullptr;
    bool FNifTextureListVisible = true;
    bool FImageVisible = true;
};
