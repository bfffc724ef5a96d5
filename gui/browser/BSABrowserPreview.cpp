// The browser's handlers of a selected, opened or dragged file: texture
// preview, the textures a model names, copies for the desktop and drag-out.
// Every one acts on the entry of the list item, never on a name search.
#include "core/archive/BSAUnit.h"
#include "core/imaging/FileKinds.h"
#include "core/platform/FileLayer.h"
#include "core/platform/StringLists.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/BrowseSource.h"
#include "gui/browser/ColouredLines.h"
#include "gui/browser/DragOut.h"
#include "gui/browser/TempCopies.h"
#include "gui/pages/DesktopOpening.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PictureView.h"
#include "gui/pages/PreviewPicture.h"
#include "gui/pages/WindowHost.h"

#include <QLabel>
#include <QPixmap>
#include <QTextCursor>
#include <QTextEdit>

void TBSABrowser::PageFilesSelectItem(TPage* Page, int Index) {
    if (Page != APage || !FSource || FSelecting || Index < 0 || Index >= FSource->Count()) return;
    FSelecting = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } Done{FSelecting};
    // A set's providers are listed even when the winner cannot be read:
    // another's copy may be.
    if (DataSet()) ShowProviders(Page, Index);
    try {
        FPreviewBuffer = FSource->Read(Index);
    } catch (const TFileError& E) {
        // What was shown of the file before goes with the bar: it is not
        // this file's.
        Page->NifTextureList->clear();
        Page->ShowPicture();
        Page->Image->Clear();
        FHost->SetUnsupported();
        FHost->ShowError(FHost->Worded(E));
        return;
    }
    ShowFile(Page, FSource->EntryName(Index));
}

void TBSABrowser::ShowFile(TPage* Page, const QString& Name) {
    Page->NifTextureList->clear();
    Page->ShowPicture(); // the model shown before is freed
    if (IsModel(Name)) {
        ShowTextures(Page);
        ShowModel(Page, Name);
    }
    if (IsPreviewKind(Name)) PreviewTexture(Page);
}

void TBSABrowser::ShowTextures(TPage* Page) {
    QStringList Names;
    TBSA::GetNifTexturesList(FPreviewBuffer, Names);
    SortUniqueIgnoreCase(Names);
    if (!Archive()) {
        ShowSetTextures(Page, Names);
        return;
    }
    QStringList Result;
    Archive()->CheckTexturesInBSA(Names, Result);
    // The three group headers, each highlighted at its first appearance.
    const QString Headers[] = {tr("В архиве"), tr("В папке ") + Archive()->DataFilesPath,
                               tr("Отсутствует")};
    bool Done[3] = {false, false, false};
    std::vector<TColouredLine> Lines;
    for (const QString& Line : Result) {
        QColor Colour;
        for (int h = 0; h < 3; ++h)
            if (!Done[h] && Line == Headers[h]) {
                Done[h] = true;
                Colour = TextureGroupColour(TTextureGroup(h));
                break;
            }
        Lines.push_back({Line, Colour});
    }
    WriteColouredLines(Page->NifTextureList, Lines);
}

void TBSABrowser::PreviewTexture(TPage* Page) {
    ShowPreview(PreviewImage, FPreviewBuffer, *FHost, Page);
}

void TBSABrowser::OpenEntry(int Index) {
    if (!FSource || Index < 0) return;
    const QString Temp = FHost->TempFolder();
    try {
        ForceFolder(Temp);
        const QString Name = FSource->EntryName(Index);
        // A model goes with its textures; the copies replace those of the
        // opening before.
        FTempCopies->Replace();
        QStringList Written; // recorded however the copying ends
        struct TRecord {
            TTempCopies& Copies;
            const QStringList& Files;
            ~TRecord() { Copies.Add(Files); }
        } Record{*FTempCopies, Written};
        QString File;
        if (OpensWithTextures(Name))
            File = FSource->ExtractModelWithTextures(Index, Temp, &Written);
        else
            Written << (File = FSource->ExtractFileBelow(Index, Temp, ExtractBSAName(Name)));
        if (!File.isEmpty()) OpenOnDesktop(*FHost, File, Temp);
    } catch (const TFileError& E) {
        FHost->ShowError(FHost->Worded(E));
    }
}

QMimeData* TBSABrowser::DragData(const std::vector<std::pair<qint32, QString>>& Entries) {
    const quint64 Generation = FGeneration;
    // The files of one folder, each under its own name in the drag's folder.
    auto Extract = [this, Generation, Entries]() -> QStringList {
        if (!FSource || Generation != FGeneration)
            ThrowFileError(TFileAction::Extract, Entries.front().second, TFailure::ArchiveClosed,
                           QStringLiteral("the archive is no longer open"));
        const QString Folder = FDragOut->NewFolder();
        QStringList Files;
        for (const auto& [Index, Name] : Entries)
            Files << FSource->ExtractFileBelow(Index, Folder, Name);
        return Files;
    };
    return new TDragOutMimeData(
        Extract, [this](const std::exception& E) { FHost->ShowError(FHost->Worded(E)); });
}
