// The pack controller: its tabs and pages, the lists it paints, the page
// options and colours, the totals and warnings of the info frame, saving.
#include "gui/pack/BSAPackUnit.h"

#include "core/platform/FileLayer.h"
#include "core/platform/Interrupt.h"
#include "core/platform/PrintableText.h"
#include "core/platform/Progress.h"
#include "core/platform/StringLists.h"
#include "gui/pack/BSAPackInfoFrame.h"
#include "gui/pages/FileListModel.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PageControl.h"
#include "gui/pages/PreviewPicture.h"
#include "gui/pages/WindowHost.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

// Only the save button is connected here. Drops and the Delete key reach eventFilter through the
// filters that AddPage installs on each page's lists.
TBSAPack::TBSAPack(IProgress* Progress, TPageControl* PageControl, const QList<QIcon>* ImgList,
                   TMemIniFile* Cfg, IWindowHost* Host, TBSAPackInform* Inform)
    : TPagesController(Progress, PageControl, ImgList, Cfg, Host), FInform(Inform) {
    connect(FInform->SaveButton, &QPushButton::clicked, this, &TBSAPack::SaveButtonClick);
}

TBSAPack::~TBSAPack() {
    Clear();
}

// APage is cleared first because the handlers check it before touching a page. Tabs from FFirstTab
// on are removed only when the pack has pages, so the tabs before the pack's, and a pack that was
// never started, are left alone.
void TBSAPack::Clear() {
    APage = nullptr;
    FAssembly.Clear();
    FUnsaved = false;
    if (!FPages.empty()) FPageControl->RemoveTabsFrom(FFirstTab);
    FPages.clear();
    Captions.clear();
}

void TBSAPack::StartHandCreatingBSA() {
    FAssembly.StartHandCreatingBSA(Clock());
    // FFirstTab records where the pack's tabs begin, after any tabs the control already holds, so
    // that Clear removes exactly these tabs.
    FFirstTab = FPageControl->Count();
    for (const TAssetFolder& Folder : AssetFolders) {
        const QString Caption = QString::fromLatin1(Folder.Caption);
        TPage* Page = FPages[size_t(AddPage(Caption))];
        QStringList Inner;
        for (const auto& Each : FAssembly.FindOwner(Caption)->Folders())
            Inner << Each->InnerPath;
        Page->SetFolders(Inner);
        Page->SelectFolder(Inner.value(0)); // the root folder, ready for drops on the file list
    }
    FillPackInfo();
    // The first page is shown and takes drops from the start.
    FPageControl->SetCurrentIndex(FFirstTab);
    UpdateActivePage(FPageControl->Caption(FFirstTab));
}

void TBSAPack::FillPackInfo() {
    ShowTotals();
    // The default path is the output folder joined directly to the assembly's default file name,
    // with no separator added between them.
    FInform->SetSavePath1(FHost->OutputFolder() + FAssembly.DefaultFileName());
}

// Returns the new page's index in FPages. Captions grows in the same step, so both lists keep the
// same indices.
int TBSAPack::AddPage(const QString& Caption) {
    auto* Page = new TPage;
    SetUpPage(Page, Caption);
    Page->Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Drags out of the file list are turned off. Drops are taken by this controller's eventFilter,
    // which is why each list and its viewport accept drops and get the filter.
    Page->Files->setDragDropMode(QAbstractItemView::NoDragDrop);
    for (QListView* List : {Page->Folders, Page->Files}) {
        List->setAcceptDrops(true);
        List->viewport()->setAcceptDrops(true);
        List->viewport()->installEventFilter(this);
        List->installEventFilter(this);
    }
    // Each lambda captures its own page. The file handlers then ignore any page that is not APage.
    connect(Page, &TPage::FolderSelected, this,
            [this, Page](const QString& Inner) { PaintFolder(Page, PackFolder(Page, Inner)); });
    connect(Page, &TPage::FileSelected, this, [this, Page](const QModelIndex& Item) {
        PageFilesSelectItem(Page, Item.data().toString());
    });
    connect(Page, &TPage::FileOpened, this, [this, Page](const QModelIndex& Item) {
        PageFilesDblClick(Page, Item.data().toString());
    });
    connect(Page, &TPage::TextureLineClicked, this,
            [this, Page](const QString& Line) { PreviewModelTexture(Page, Line); });
    FPageControl->AddTab(Caption, Page);
    Page->LoadConfig();
    FPages.push_back(Page);
    Captions.push_back(Caption);
    return int(FPages.size()) - 1;
}

void TBSAPack::PaintOwnerFolders(const QString& OwnerName) {
    if (!APage) return;
    // The folder shown stays shown; a removed one gives way to the folder
    // now at its row.
    const bool Had = APage->HasSelectedFolder();
    const QString Shown = APage->SelectedFolder();
    const int Row = APage->SelectedFolderRow();
    QStringList Inner;
    if (const TFoldersOwner* Owner = FAssembly.FindOwner(OwnerName))
        for (const auto& Folder : Owner->Folders())
            Inner << Folder->InnerPath;
    // Sorted and deduplicated ignoring case, so each folder shows once even if the owner's list
    // repeats it.
    SortUniqueIgnoreCase(Inner);
    APage->SetFolders(Inner);
    // Nothing is selected when no folder was selected before, or when every folder is gone.
    if (Had && !APage->SelectFolder(Shown) && !Inner.isEmpty())
        APage->SelectFolder(Inner.value(qMin(Row, int(Inner.size()) - 1)));
}

void TBSAPack::PaintFolder(TPage* Page, const TFolder* Folder) {
    std::vector<TFileListModel::TItem> Items;
    // A null Folder leaves Items empty, so the file list is cleared.
    if (Folder) {
        // Every distinct name once: the pack may hold a name twice.
        QStringList Names = Folder->Files;
        SortUniqueIgnoreCase(Names);
        Items.reserve(size_t(Names.size()));
        for (const QString& Name : std::as_const(Names))
            Items.push_back({Name, -1, FileTypeIconIndex(Name)});
    }
    Page->Files->setViewMode(QListView::ListMode);
    Page->FilesModel->SetList(std::move(Items), FImgList);
}

const TFolder* TBSAPack::SelectedPackFolder() const {
    if (!APage || !APage->HasSelectedFolder()) return nullptr;
    return PackFolder(APage, APage->SelectedFolder());
}

// The owner is looked up by the page's caption; an unknown owner or folder gives null.
const TFolder* TBSAPack::PackFolder(const TPage* Page, const QString& Inner) const {
    const TFoldersOwner* Owner = FAssembly.FindOwner(Page->CaptionID);
    return Owner ? Owner->GetFolder(Inner) : nullptr;
}

void TBSAPack::ShowTotals() {
    FInform->SetFilesCount(FAssembly.FilesCount());
    FInform->SetFilesSize(FAssembly.FilesSize());
    FInform->SetWarnings(FAssembly.Warnings());
}

void TBSAPack::Changed() {
    // Marks the pack unsaved, then refreshes the totals and warnings on the panel.
    FUnsaved = true;
    ShowTotals();
}

bool TBSAPack::SaveButtonClick() {
    // Returns false without a message when no pack has been started.
    if (!FAssembly.Started()) return false;
    const QString Path = FInform->SelectedSavePath();
    // An archive of no files is a header only: written when asked twice.
    if (FAssembly.FilesCount() == 0 &&
        !FHost->Ask(tr("В новом архиве нет файлов. Записать пустой архив?"))) {
        FHost->ShowStatus(tr("Архив не записан"));
        return false;
    }
    // A file already there (the archive browsed before "Новый архив", say)
    // is replaced only when the user says so.
    if (const QFileInfo Existing(Path);
        Existing.exists() && !Existing.isDir() &&
        !FHost->Ask(Path + tr("\nФайл уже существует. Заменить?"))) {
        FHost->ShowStatus(tr("Архив не записан"));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every exit from the function, including each catch below and any
    // exception not caught here.
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } Restore;
    try {
        FAssembly.WriteBSAFile(Path, FProgress);
    } catch (const TPackSaveError& E) {
        // Gathering and writing failures get different titles. The detail is the worded cause when
        // one is attached, otherwise the raw detail made printable.
        FHost->ShowError(E.Step == TPackSaveError::Gathering
                             ? tr("Ошибка при создании списка файлов")
                             : tr("Ошибка при записи архива на диск"),
                         E.Cause ? FHost->Worded(*E.Cause) : PrintableText(E.Detail));
        FHost->ShowStatus(tr("Архив не записан"));
        return false;
    } catch (const TFileError& E) {
        FHost->ShowError(FHost->Worded(E));
        FHost->ShowStatus(tr("Архив не записан"));
        return false;
    } catch (const TInterrupted&) {
        // An interrupt is reported through the host alone, and FUnsaved keeps its value.
        FHost->Interrupted();
        return false;
    }
    // The pack counts as saved only after WriteBSAFile has returned without throwing.
    FUnsaved = false;
    FHost->ShowStatus(tr("Архив записан: ") + Path);
    return true;
}
