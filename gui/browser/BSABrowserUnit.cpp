// The browser controller: opening an archive, its tabs and pages, their
// settings and the information panel.
#include "gui/browser/BSABrowserUnit.h"

#include "core/archive/ArchiveFormat.h"
#include "core/archive/BSAUnit.h"
#include "core/archive/DataSet.h"
#include "core/platform/Interrupt.h"
#include "core/platform/MemIniFile.h"
#include "core/platform/Progress.h"
#include "core/platform/StringLists.h"
#include "gui/browser/BSAInfoFrame.h"
#include "gui/browser/BrowseSource.h"
#include "gui/browser/DragOut.h"
#include "gui/browser/TempCopies.h"
#include "gui/pages/FileListModel.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/ListedLines.h"
#include "gui/pages/PageControl.h"
#include "gui/pages/WindowHost.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The settings section shared with the window's option controls.
const QString Form1 = QStringLiteral("Form1");

} // namespace

// The drag-out store and the open copies are both kept under the host's temp folder. The default
// ChooseFolder returns an empty string on cancel, and ExtractEntriesTo then does nothing.
TBSABrowser::TBSABrowser(IProgress* Progress, TPageControl* PageControl,
                         const QList<QIcon>* ImgList, TMemIniFile* Cfg, IWindowHost* Host)
    : TPagesController(Progress, PageControl, ImgList, Cfg, Host),
      FDragOut(std::make_unique<TDragOutStore>(Host->TempFolder())),
      FTempCopies(std::make_unique<TTempCopies>(Host->TempFolder())) {
    // The window's option controls read these same values: pictures on
    // and 32 pixels when nothing is stored; only 32 and 48 are sizes.
    PaintIcons = Config->ReadBool(Form1, QStringLiteral("PaintIcons"), true);
    // Any stored size other than 48 reads as 32, so 64 becomes 32.
    IconSize = Config->ReadInteger(Form1, QStringLiteral("IconSize"), 32) == 48 ? 48 : 32;
    // The control asks for a page when its tab is first shown, and the page is built then.
    connect(FPageControl, &TPageControl::PageNeeded, this, [this](int Tab) { PageOfTab(Tab); });
    ChooseFolder = [this] {
        return QFileDialog::getExistingDirectory(FPageControl, tr("Извлечь в"));
    };
}

// Config is saved through Clear only when something is open.
TBSABrowser::~TBSABrowser() {
    if (FSource) Clear();
}

TBSA* TBSABrowser::Archive() const {
    return FSource ? FSource->Archive() : nullptr;
}

TDataSet* TBSABrowser::DataSet() const {
    return FSource ? FSource->DataSet() : nullptr;
}

// Tabs before FFirstTab belong to others. With FFirstTab 2, tab 3 is page 1. The result is null
// with nothing open or with an index outside the pages.
TPage* TBSABrowser::PageOfTab(int TabIndex) {
    const int Index = TabIndex - FFirstTab;
    if (!FSource || Index < 0 || Index >= int(FPages.size())) return nullptr;
    if (!FPages[size_t(Index)]) BuildPage(size_t(Index));
    return FPages[size_t(Index)];
}

// The lambdas capture the raw Page pointer and this. The page's settings are loaded before it is
// stored and handed to the control.
TPage* TBSABrowser::BuildPage(size_t Index) {
    auto* Page = new TPage;
    SetUpPage(Page, Captions[Index]);
    // Its folders, sorted without regard to case.
    const TBSARootFolders& Root = FSource->Root();
    QStringList Folders;
    if (const int R = Root.GetRootIndex(Page->CaptionID); R >= 0)
        Root.GetRootFolder(R)->GetFolderList(Folders);
    SortUniqueIgnoreCase(Folders);
    Page->SetFolders(Folders);
    Page->FolderDragData = [this](const QString& Folder) { return FolderDragData(Folder); };
    Page->FilesModel->DragData = [this](const std::vector<TFileListModel::TItem>& Items) {
        std::vector<std::pair<qint32, QString>> Entries;
        Entries.reserve(Items.size());
        for (const auto& Item : Items)
            Entries.emplace_back(Item.BSAIndex, Item.Name);
        return DragData(Entries);
    };
    connect(Page, &TPage::FolderSelected, this,
            [this, Page](const QString& Folder) { PageFoldersClick(Page, Folder); });
    connect(Page, &TPage::FileSelected, this, [this, Page](const QModelIndex& Item) {
        PageFilesSelectItem(Page, Item.data(TFileListModel::EntryRole).toInt());
    });
    connect(Page, &TPage::ProviderSelected, this,
            [this, Page](int Row) { PreviewProvider(Page, Row); });
    connect(Page, &TPage::TextureLineClicked, this,
            [this, Page](const QString& Line) { PreviewModelTexture(Page, Line); });
    // Only a data set has providers to list.
    Page->SetProvidersVisible(DataSet() != nullptr);
    connect(Page, &TPage::FileOpened, this, [this](const QModelIndex& Item) {
        OpenEntry(Item.data(TFileListModel::EntryRole).toInt());
    });
    // Both lists share one menu handler. indexAt gives an invalid index off the items, and
    // ShowContextMenu then returns. At is in viewport coordinates, so it is mapped to the screen
    // for QMenu::exec.
    for (QListView* List : {Page->Folders, Page->Files}) {
        List->setContextMenuPolicy(Qt::CustomContextMenu);
        const bool FolderList = List == Page->Folders;
        connect(List, &QListView::customContextMenuRequested, this,
                [this, Page, List, FolderList](const QPoint& At) {
                    ShowContextMenu(Page, FolderList, List->indexAt(At),
                                    List->viewport()->mapToGlobal(At));
                });
    }
    Page->LoadConfig();
    FPages[Index] = Page;
    FPageControl->SetPage(int(Index) + FFirstTab, Page);
    return Page;
}

// Setting the current tab first is what can make the page APage; without that the check below
// fails. The folder is the name up to and including its last backslash, so "textures\a\b.dds"
// gives "textures\a\", and a name with no backslash gives the empty root folder.
bool TBSABrowser::ShowEntry(int Index) {
    if (!FSource || Index < 0 || Index >= FSource->Count()) return false;
    const QString Name = FSource->EntryName(Index);
    const int Root = FSource->Root().GetRootIndex(TBSARootFolders::ExtractRootFolder(Name));
    if (Root < 0) return false;
    FPageControl->SetCurrentIndex(Root + FFirstTab);
    TPage* Page = PageOfTab(Root + FFirstTab);
    return Page && Page == APage && Page->SelectFolder(Name.left(Name.lastIndexOf(u'\\') + 1)) &&
           Page->SelectEntry(Index);
}

// The new archive is built before Clear, so a throwing constructor leaves FSource and the tabs
// untouched. The progress bar is shown only for this read.
void TBSABrowser::LoadBSA(const QString& BSAFile, const std::function<void()>& BeforeShown) {
    const TProgressHider Hide{FProgress};
    if (FProgress) FProgress->SetVisible(true);
    auto Opened = std::make_unique<TArchiveSource>(std::make_unique<TBSA>(BSAFile, FProgress));
    if (BeforeShown) BeforeShown();
    if (FSource) Clear();
    FSource = std::move(Opened);
    ShowSource();
}

// Indexing runs inside its own scope, so the progress hider ends before BeforeShown and the old
// source's teardown. An interrupt throws before Opened is set, and the set is discarded while the
// open source stays.
void TBSABrowser::LoadDataSet(const TDataSetSources& Sources, const QString& ConfigFile,
                              const std::function<void()>& BeforeShown) {
    std::unique_ptr<TSetSource> Opened;
    {
        const TProgressHider Hide{FProgress};
        auto Set = std::make_unique<TDataSet>(Sources, FProgress);
        Set->SetConfigFile(ConfigFile);
        if (InterruptRequested()) throw TInterrupted();
        Opened = std::make_unique<TSetSource>(std::move(Set), ConfigFile);
    }
    if (BeforeShown) BeforeShown();
    if (FSource) Clear();
    FSource = std::move(Opened);
    ShowSource();
}

void TBSABrowser::ShowSource() {
    // Drags made for the previous source captured the old generation, so they now throw
    // ArchiveClosed instead of reading this one.
    ++FGeneration;
    // Drawing is held off while all the tabs are added.
    FPageControl->setUpdatesEnabled(false);
    // One tab per top-level folder; each page is made when first shown.
    const TBSARootFolders& Root = FSource->Root();
    QStringList Tabs;
    for (int r = 0; r < Root.Count(); ++r)
        Tabs << Root.GetRootFolder(r)->Path();
    Captions.assign(Tabs.begin(), Tabs.end());
    // Each page stays null until PageOfTab builds it.
    FPages.assign(Captions.size(), nullptr);
    FPageControl->AddTabs(Tabs);
    FillBSAInfo();
    FHost->ActivateLastPage();
    UpdateActivePage(FPageControl->Caption(FPageControl->CurrentIndex()));
    FPageControl->setUpdatesEnabled(true);
}

void TBSABrowser::Clear() {
    // Settings are written while the pages still exist.
    SaveConfig();
    // Only the browser's own tabs: a pack may hold the tabs after Config.
    if (!FPages.empty()) FPageControl->RemoveTabsFrom(FFirstTab);
    FPages.clear();
    Captions.clear();
    APage = nullptr;
    FShownCopies.clear();
    FPreviewBuffer.clear();
    // The source goes last, after everything that refers to its entries is cleared.
    FSource.reset();
#ifdef __GLIBC__
    // An archive of 200,000 names leaves its many small blocks free in
    // the heap: they go back to the system, not kept beside the next one.
    ::malloc_trim(0);
#endif
}

// Writes the same keys and section the constructor reads.
void TBSABrowser::SaveConfig() {
    Config->WriteBool(Form1, QStringLiteral("PaintIcons"), PaintIcons);
    Config->WriteInteger(Form1, QStringLiteral("IconSize"), IconSize);
    TPagesController::SaveConfig();
}

// Gives the two save choices: the output folder, or the place beside the source. That is the
// archive's DataFilesPath, or the folder of the set's config file, or the output folder when the
// set has no config file. For config "/games/x.ini", Beside is "/games/".
void TBSABrowser::FillBSAInfo() {
    TBSAInform* Panel = FHost->InfoPanel();
    Panel->SetFilesCount(FSource->Count());
    const QString Base = FSource->BaseName();
    QString Beside;
    if (const TBSA* Bsa = Archive()) {
        Panel->SetFilesSize(Bsa->TotalSize());
        const TBSASectionPos& S = Bsa->SectionPos;
        // A known format describes itself; otherwise the raw section offsets are shown.
        if (const IArchiveFormat* Format = Bsa->Format())
            Panel->SetFormatFacts(Format->Facts());
        else
            Panel->SetSectionPositions(S.FileSize_OffsetForFileData2, S.OffsetForFileName3,
                                       S.FileNames4, S.HashTable5, S.BlodData6);
        Beside = Bsa->DataFilesPath;
    } else {
        // A set has no sections; the second choice lies beside its file.
        Panel->SetProviderCount(DataSet()->ProviderCount());
        const QString Config = FSource->FilePath();
        Beside = Config.isEmpty() ? FHost->OutputFolder() : QFileInfo(Config).absolutePath() + u'/';
    }
    Panel->SetSavePath1(FHost->OutputFolder() + Base + u'/');
    Panel->SetSavePath2(Beside + Base + u'/');
}

// Writes everything open to the save path chosen on the panel. Per-file failures and skipped names
// are collected, not thrown. A TFileError or an interrupt ends the method before any count is
// reported.
void TBSABrowser::ExtractBtnClick() {
    if (!FSource) return;
    const QString Target = FHost->InfoPanel()->SelectedSavePath();
    QStringList Skipped;
    std::vector<TExtractFailure> Failures;
    qint64 Written = 0;
    {
        const TProgressHider Hide{FProgress};
        if (FProgress) FProgress->SetVisible(true);
        try {
            if (TBSA* Bsa = Archive()) {
                try {
                    Skipped = Bsa->ExtractAll(Target);
                } catch (const TExtractError& E) {
                    Failures = E.Failures();
                    Skipped = E.Skipped();
                }
                // For example, 100 entries with 3 skipped and 2 failed gives 95 written.
                Written = Bsa->Count() - Skipped.size() - qint64(Failures.size());
            } else {
                TSetExtractResult Result = ExtractDataSet(*DataSet(), Target, FProgress);
                Failures = std::move(Result.Failures);
                Skipped = std::move(Result.Skipped);
                Written = Result.Written;
            }
        } catch (const TFileError& E) {
            FHost->ShowError(FHost->Worded(E));
            FHost->ShowStatus(tr("Файлы не извлечены")); // not the last success
            return;
        } catch (const TInterrupted&) {
            FHost->Interrupted();
            return;
        }
    }
    // Each failure is one line: entry, target and the worded reason.
    if (!Failures.empty()) {
        QStringList Lines;
        for (const TExtractFailure& F : Failures)
            Lines << QStringLiteral("%1 → %2: %3")
                         .arg(F.Entry, F.Target, FHost->Worded(F.Failure, F.Reason));
        FHost->ShowError(
            tr("Не все файлы извлечены из %1 в %2:\n%3")
                .arg(PrintableText(FSource->FilePath()), PrintableText(Target), Listed(Lines)));
    }
    FHost->ShowStatus(tr("Извлечено файлов: %1 в %2").arg(Written).arg(Target));
    // Skipped names are told as a message after the status, apart from the errors.
    if (!Skipped.isEmpty())
        FHost->ShowMessage(tr("Пропущены файлы, чьи имена вывели бы их за пределы папки %1:\n%2")
                               .arg(PrintableText(Target), Listed(Skipped)));
}
