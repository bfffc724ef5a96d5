#pragma once

#include "core/archive/DataSet.h"
#include "gui/pages/PagesController.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class IWindowHost;
class QMimeData;
class IProgress;
class TBrowseSource;
class TBSA;
class TBSAFolder;

class TDragOutStore;
class TTempCopies;
class TMemIniFile;
class TPage;
class IModelTextureSource;
class IModelTextureSource;
class TPageControl;

// The one archive or data set open for browsing, shown in the main window's
// tabs: one tab per top-level folder, whose page is built when the tab is
// first shown. A set shows each path's winner; a path with more than one
// provider is marked in the list, and its providers are listed beside the
// textures, each one's copy previewed when chosen. Runs on the window's
// thread.
class TBSABrowser : public TPagesController {
    Q_OBJECT
public:
    TBSABrowser(IProgress* Progress, TPageControl* PageControl, const QList<QIcon>* ImgList,
                TMemIniFile* Cfg, IWindowHost* Host);
    ~TBSABrowser() override;

    // Opens the archive at BSAFile and shows it. The new archive is opened
    // first (readers share an archive, so the open one too): when that
    // fails the open archive stays as it was, and the error (TFileError)
    // goes to the caller. BeforeShown runs once the new archive is read,
    // before anything shown goes (a pack built in its place leaves then).
    void LoadBSA(const QString& BSAFile, const std::function<void()>& BeforeShown = {});
    // Indexes the set Sources gives and shows it in place of what was
    // open; ConfigFile names it (empty for a set given folder by folder).
    // Raises TInterrupted when a signal stops the indexing.
    void LoadDataSet(const TDataSetSources& Sources, const QString& ConfigFile,
                     const std::function<void()>& BeforeShown = {});
    // Saves the settings, then removes the open archive and its tabs.
    void Clear();
    // The browser's own options too.
    void SaveConfig() override;
    void ExtractBtnClick();
    // Shows an entry as if the user went to it: its tab, its folder, its
    // file selected (and so previewed). False when it cannot be shown.
    bool ShowEntry(int Index);

    // The context menu's work: the entries a list's selection stands for
    // (the selected files; or the selected folder's files, subfolders
    // included), written below a folder at their archive paths with
    // progress, and their paths for the clipboard.
    QList<int> ContextEntries(TPage* Page, bool FolderList) const;
    // Adds the paths written to Written when given.
    void ExtractEntriesTo(const QList<int>& Entries, const QString& Folder,
                          QStringList* Written = nullptr);
    QString ContextPaths(TPage* Page, bool FolderList) const;
    // Every entry of a folder path and of the folders below it.
    QList<int> EntriesBelow(const QString& Folder) const;
    // "Открыть" on a folder: it is copied into Temp/ with the folders below
    // it and shown by the desktop; returns the folder shown.
    QString OpenFolder(const QString& Folder);
    // The drag data of a folder dragged out of a folder list.
    QMimeData* FolderDragData(const QString& Folder);
    // Asks for the folder "Извлечь в…" writes to; tests put their own here.
    std::function<QString()> ChooseFolder;

    // What is open: the source, and the archive or the set it is.
    const TBrowseSource* Source() const { return FSource.get(); }
    TBSA* Archive() const;
    TDataSet* DataSet() const;
    // The page of the tab at TabIndex, built when first asked for; null for
    // a tab that is not the browser's.
    TPage* PageOfTab(int TabIndex);
    int PageCount() const { return int(FPages.size()); }

    bool PaintIcons = true;
    int IconSize = 32;
    // Both options at once; a page of the icons folder that shows a folder
    // is drawn again with them.
    void SetIconOptions(bool Paint, int Size);

protected:
    TPage* BuildPage(size_t Index) override;

private:
    void FillBSAInfo();
    void PageFoldersClick(TPage* Page, const QString& Folder);
    void PaintBSAFileStructure(TPage* Page, const TBSAFolder* Folder);
    void PaintIconz(TPage* Page, const TBSAFolder* Folder);
    void PageFilesSelectItem(TPage* Page, int Index);
    void ShowTextures(TPage* Page);
    void ShowSetTextures(TPage* Page, const QStringList& Names);
    void ShowProviders(TPage* Page, int Index);
    void PreviewProvider(TPage* Page, int Row);
    void PreviewTexture(TPage* Page);
    // The file in FPreviewBuffer, named Name: previewed, or its textures.
    void ShowFile(TPage* Page, const QString& Name);
    // Draws the model in FPreviewBuffer, its textures found as its texture
    // list finds them; the status bar says what was drawn.
    void ShowModel(TPage* Page, const QString& Name);
    // A line of the model's texture list clicked: that texture previewed,
    // found as the drawing found it.
    void PreviewModelTexture(TPage* Page, const QString& Line);
    std::unique_ptr<IModelTextureSource> ModelTextureSource();
    void ShowSource();
    void OpenEntry(int Index);
    void ShowContextMenu(TPage* Page, bool FolderList, const QModelIndex& Item, const QPoint& At);
    QMimeData* DragData(const std::vector<std::pair<qint32, QString>>& Entries);

    std::unique_ptr<TBrowseSource> FSource;
    QByteArray FPreviewBuffer;          // the file shown
    std::vector<TSetCopy> FShownCopies; // a set's file shown: its copies, the winner first
    int FShownPath = -1;
    quint64 FGeneration = 0; // which archive a drag belongs to
    bool FSelecting = false; // the selection handler runs once at a time
    std::unique_ptr<TDragOutStore> FDragOut;
    std::unique_ptr<TTempCopies> FTempCopies; // what "open" wrote into Temp/
};
