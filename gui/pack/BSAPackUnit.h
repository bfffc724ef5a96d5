#pragma once

#include "core/pack/BSAPackAssembly.h"
#include "gui/pages/PagesController.h"

#include <QColor>
#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QObject>
#include <functional>
#include <vector>

class IWindowHost;
class IProgress;
class QMimeData;
class TBSAPackInform;
class TMemIniFile;
class TPage;
struct TDiskFile;
class TPageControl;

// A new archive built by hand in the main window: one tab per asset folder
// (Meshes\, Textures\, Icons\, BookArt\), each with the browser's page
// frame. Folders and files dropped from a file manager onto the shown
// page's lists join the pack; Delete removes them; a double click opens a
// file's disk source; a selected texture is previewed from disk. Saving
// writes the archive through the writer. Runs on the window's thread.
class TBSAPack : public TPagesController {
    Q_OBJECT
public:
    TBSAPack(IProgress* Progress, TPageControl* PageControl, const QList<QIcon>* ImgList,
             TMemIniFile* Cfg, IWindowHost* Host, TBSAPackInform* Inform);
    ~TBSAPack() override;

    // Removes the pack with its tabs.
    void Clear();
    // A new, empty pack: four tabs, the first one shown and taking drops.
    void StartHandCreatingBSA();
    void FillPackInfo();

    void PaintOwnerFolders(const QString& OwnerName);
    void PaintFolder(TPage* Page, const TFolder* Folder);
    // Writes the pack where the frame says; true when it was written.
    bool SaveButtonClick();
    // Files were added or removed since the pack was started or written.
    bool Unsaved() const { return FUnsaved && FAssembly.FilesCount() > 0; }

    TBSAPackAssembly& Assembly() { return FAssembly; }
    bool Started() const { return FAssembly.Started(); }
    // The time a pack starts at, which names its default file.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    int AddPage(const QString& Caption);
    // Why a drop of Data on a list of the active page would add nothing;
    // empty when it is taken.
    QString DropRefusal(bool OnFolders, const QMimeData* Data) const;
    void Drop(bool OnFolders, const QMimeData* Data);
    void RefreshAfterDrop();
    void ShowTotals();
    // The totals shown again after files were added or removed.
    void Changed();
    void DeleteSelectedFolder();
    void DeleteSelectedFiles();
    void PageFilesSelectItem(TPage* Page, const QString& Name);
    // Draws a model of the pack with its textures found among the pack's
    // own files, and lists them.
    void ShowModel(TPage* Page, const TDiskFile& Disk);
    // A line of the model's texture list clicked: that texture of the pack
    // previewed.
    void PreviewModelTexture(TPage* Page, const QString& Line);
    void PageFilesDblClick(TPage* Page, const QString& Name);
    // The pack folder the active page lists; null when none.
    const TFolder* SelectedPackFolder() const;
    const TFolder* PackFolder(const TPage* Page, const QString& Inner) const;
    // The picture and the bar go when the file they show leaves the pack.
    void ForgetPreviewOf(const QString& Folder, const QStringList& Names);

    TBSAPackInform* FInform;
    TBSAPackAssembly FAssembly;
    QString FPreviewFolder, FPreviewName; // what the preview shows, lower-cased
    bool FUnsaved = false;
};
