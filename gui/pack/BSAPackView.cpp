// The pack controller's handlers of the user's actions on its pages:
// drops from a file manager, Delete, a double click, a selected texture.
#include "core/archive/TextureNames.h"
#include "core/imaging/FileKinds.h"
#include "core/pack/PackTextures.h"
#include "core/platform/FileLayer.h"
#include "gui/browser/ColouredLines.h"
#include "gui/pack/BSAPackUnit.h"
#include "gui/pages/DesktopOpening.h"
#include "gui/pages/FileListModel.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/ListedLines.h"
#include "gui/pages/ModelPreview.h"
#include "gui/pages/PreviewPicture.h"
#include "gui/pages/WindowHost.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

namespace {

// The local paths of a drop; empty unless every item is a local file.
QStringList LocalPaths(const QMimeData* Data) {
    QStringList Paths;
    if (!Data || !Data->hasUrls()) return Paths;
    for (const QUrl& Url : Data->urls()) {
        if (!Url.isLocalFile()) return {};
        QString Path = Url.toLocalFile();
        while (Path.size() > 1 && Path.endsWith(u'/'))
            Path.chop(1);
        Paths << Path;
    }
    return Paths;
}

} // namespace

bool TBSAPack::eventFilter(QObject* Watched, QEvent* Event) {
    if (!APage) return QObject::eventFilter(Watched, Event);
    const bool OnFolders = Watched == APage->Folders->viewport() || Watched == APage->Folders;
    const bool OnFiles = Watched == APage->Files->viewport() || Watched == APage->Files;
    if (!OnFolders && !OnFiles) return QObject::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* Drag = static_cast<QDragMoveEvent*>(Event);
        const QString Refusal = DropRefusal(OnFolders, Drag->mimeData());
        if (Refusal.isEmpty()) {
            Drag->setDropAction(Qt::CopyAction);
            Drag->accept();
        } else {
            Drag->ignore();
            if (Refusal != u"-") FHost->ShowStatus(Refusal);
        }
        return true;
    }
    case QEvent::Drop: {
        auto* Dropped = static_cast<QDropEvent*>(Event);
        if (!DropRefusal(OnFolders, Dropped->mimeData()).isEmpty()) {
            Dropped->ignore();
            return true;
        }
        Dropped->setDropAction(Qt::CopyAction);
        Dropped->accept();
        Drop(OnFolders, Dropped->mimeData());
        return true;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->key() != Qt::Key_Delete) break;
        if (OnFolders)
            DeleteSelectedFolder();
        else
            DeleteSelectedFiles();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}

// "-" for a drop of nothing this program takes (no local files): refused
// without a word.
QString TBSAPack::DropRefusal(bool OnFolders, const QMimeData* Data) const {
    const QStringList Paths = LocalPaths(Data);
    if (Paths.isEmpty()) return QStringLiteral("-");
    if (!OnFolders) {
        if (!SelectedPackFolder())
            return tr("Сначала выберите папку слева: файлы ложатся в выбранную папку");
        return {};
    }
    // On the folder list, files go to the page's root folder, folders below it.
    if (FAssembly.FindOwner(APage->CaptionID)->GetFolder(APage->CaptionID)) return {};
    for (const QString& Path : Paths)
        if (QFileInfo(Path).isDir()) return {};
    return tr("Корневая папка %1 удалена: сюда можно положить только папки").arg(APage->CaptionID);
}

void TBSAPack::Drop(bool OnFolders, const QMimeData* Data) {
    const QString Caption = APage->CaptionID;
    const QString Inner = OnFolders ? Caption : APage->SelectedFolder();
    QStringList Problems;
    qint64 Added = 0;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct TRestore {
            ~TRestore() { QApplication::restoreOverrideCursor(); }
        } Restore;
        for (const QString& Path : LocalPaths(Data)) {
            const TAddResult Result = FAssembly.AddDropped(Caption, Inner, Path);
            Added += Result.Added;
            for (const TWalkProblem& Problem : Result.Problems)
                Problems << FHost->Worded(Problem);
        }
        RefreshAfterDrop();
        Changed();
    }
    FHost->ShowStatus(tr("Добавлено файлов: %1").arg(Added));
    if (Problems.isEmpty()) return;
    // Shown once the drop has ended: a message box inside it would hold the
    // file manager that drags until it is closed.
    QTimer::singleShot(0, this, [this, Problems] {
        FHost->ShowError(tr("Не удалось добавить (%1):").arg(Problems.size()), Listed(Problems));
    });
}

void TBSAPack::RefreshAfterDrop() {
    PaintOwnerFolders(APage->CaptionID);
    PaintFolder(APage, SelectedPackFolder());
}

void TBSAPack::ForgetPreviewOf(const QString& Folder, const QStringList& Names) {
    if (FPreviewFolder != Folder.toLower()) return;
    for (const QString& Name : Names)
        if (Name.isEmpty() || Name.toLower() == FPreviewName) {
            APage->ClearImage();
            PreviewImage.Clear();
            FHost->SetUnsupported();
            FPreviewFolder.clear();
            return;
        }
}

void TBSAPack::DeleteSelectedFolder() {
    if (!APage->HasSelectedFolder()) return;
    ForgetPreviewOf(APage->SelectedFolder(), {QString()}); // the whole folder
    FAssembly.RemoveFolder(APage->CaptionID, APage->SelectedFolder());
    PaintOwnerFolders(APage->CaptionID);
    PaintFolder(APage, SelectedPackFolder());
    Changed();
}

void TBSAPack::DeleteSelectedFiles() {
    const QStringList Names = APage->SelectedNames();
    if (Names.isEmpty()) return;
    const QString Folder = APage->SelectedFolder();
    ForgetPreviewOf(Folder, Names);
    // A row stands for every copy of its name: the list shows a name
    // dropped twice once, and what it shows is what is saved.
    for (const QString& Name : Names)
        while (FAssembly.RemoveFile(APage->CaptionID, Folder, Name)) {
        }
    PaintFolder(APage, SelectedPackFolder());
    Changed();
}

void TBSAPack::PageFilesSelectItem(TPage* Page, const QString& Name) {
    if (Page != APage) return;
    const TDiskFile* Disk =
        FAssembly.FindExplorerFile(Page->CaptionID, Page->SelectedFolder(), Name);
    Page->NifTextureList->clear();
    Page->ShowPicture(); // the model shown before is freed
    if (IsModel(Name) && Disk) {
        ShowModel(Page, *Disk);
        return;
    }
    if (!IsPreviewKind(Name) || !Disk) return;
    // No texture comes near this; a file this large would hold the window
    // while it is read.
    constexpr qint64 Largest = qint64(1) << 30;
    if (FileSizeByName(Disk->Path) > Largest) {
        FHost->SetUnsupported();
        FHost->ShowStatus(tr("Файл больше 1 ГиБ, его не показать: ") + Name);
        return;
    }
    QByteArray PreviewBuffer;
    try {
        PreviewBuffer = ReadWholeFile(Disk->Path, QFile::decodeName(Disk->Path));
    } catch (const TFileError& E) {
        FHost->ShowError(FHost->Worded(E));
        return;
    }
    if (!ShowPreview(PreviewImage, PreviewBuffer, *FHost, Page)) return;
    FPreviewFolder = Page->SelectedFolder().toLower();
    FPreviewName = Name.toLower();
}

void TBSAPack::PageFilesDblClick(TPage* Page, const QString& Name) {
    if (Page != APage) return;
    const QString File = FAssembly.GetExplorerFile(Page->CaptionID, Page->SelectedFolder(), Name);
    if (!File.isEmpty()) OpenOnDesktop(*FHost, File, QFileInfo(File).absolutePath());
}

void TBSAPack::ShowModel(TPage* Page, const TDiskFile& Disk) {
    const QString File = QFile::decodeName(Disk.Path);
    QByteArray Bytes;
    try {
        Bytes = ReadWholeFile(Disk.Path, File, MaxModelBytes);
    } catch (const TFileError& E) {
        FHost->ShowError(FHost->Worded(E));
        return;
    }
    TPackTextures Textures(FAssembly);
    const TModelShown Shown = ShowModelOn(
        *Page, Bytes, File, Textures, [this](const std::exception& E) { return FHost->Worded(E); });
    if (Shown.Drawn) { // the bar described the picture the model stands in place of
        PreviewImage.Clear();
        FHost->SetUnsupported();
    }
    FHost->ShowFileStatus(Shown.Status);
    // The textures as the archive's list shows them: found among the
    // pack's files, or missing.
    std::vector<TColouredLine> Lines;
    for (const bool Found : {true, false}) {
        bool Heading = false;
        for (const TModelTextureUse& Use : Shown.Textures.Uses) {
            if (Use.Missing() == Found) continue;
            if (!Heading) {
                if (!Lines.empty()) Lines.push_back({QString(), QColor()});
                Lines.push_back({Found ? tr("В архиве") : tr("Отсутствует"),
                                 TextureGroupColour(Found ? TTextureGroup::InArchive
                                                          : TTextureGroup::Missing)});
                Heading = true;
            }
            Lines.push_back({Use.Name, QColor()});
        }
    }
    WriteColouredLines(Page->NifTextureList, Lines);
}

void TBSAPack::PreviewModelTexture(TPage* Page, const QString& Line) {
    if (Page != APage) return;
    TPackTextures Textures(FAssembly);
    PreviewModelTextureOn(*Page, Line, Textures, PreviewImage, *FHost);
}
