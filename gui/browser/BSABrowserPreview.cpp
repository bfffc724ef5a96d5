// The browser's handlers of a selected, opened or dragged file: texture
// preview, the textures a model names, copies for the desktop and drag-out.
// Every one acts on the entry of the list item, never on a name search.
#include "core/archive/BSAUnit.h"
#include "core/imaging/FileKinds.h"
#include "core/platform/DesktopOpen.h"
#include "core/platform/FileLayer.h"
#include "core/platform/StringLists.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/DragOut.h"
#include "gui/browser/TempCopies.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PreviewPicture.h"
#include "gui/pages/WindowHost.h"

#include <QLabel>
#include <QPixmap>
#include <QTextCursor>
#include <QTextEdit>

void TBSABrowser::PageFilesSelectItem(TPage* Page, int Index) {
    if (Page != APage || !BSA || FSelecting || Index < 0 || Index >= BSA->Count()) return;
    FSelecting = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } Done{FSelecting};
    try {
        BSA->ExtractFileToStream(BSA->PreviewBuffer, Index);
    } catch (const TFileError& E) {
        FHost->ShowError(FHost->Worded(E));
        return;
    }
    Page->NifTextureList->clear();
    const QString Name = BSA->EntryName(Index);
    if (IsModel(Name)) ShowTextures(Page);
    if (IsPreviewKind(Name)) PreviewTexture(Page);
}

void TBSABrowser::ShowTextures(TPage* Page) {
    QStringList Names, Result;
    TBSA::GetNifTexturesList(BSA->PreviewBuffer, Names);
    SortUniqueIgnoreCase(Names);
    BSA->CheckTexturesInBSA(Names, Result);
    // The three group headers, each highlighted at its first appearance.
    const std::pair<QString, QColor> Headers[] = {
        {QStringLiteral("В архиве"), QColor(0, 128, 0)},
        {QStringLiteral("В папке ") + BSA->DataFilesPath, QColor(0, 0, 255)},
        {QStringLiteral("Отсутствует"), QColor(255, 0, 0)},
    };
    bool Done[3] = {false, false, false};
    QTextCursor Cursor(Page->NifTextureList->document());
    const QTextCharFormat Plain;
    for (qsizetype i = 0; i < Result.size(); ++i) {
        if (i > 0) Cursor.insertBlock();
        QTextCharFormat Format = Plain;
        for (int h = 0; h < 3; ++h)
            if (!Done[h] && Result[i] == Headers[h].first) {
                Done[h] = true;
                Format.setForeground(Headers[h].second);
                Format.setFontPointSize(10);
                break;
            }
        Cursor.insertText(Result[i], Format);
    }
}

void TBSABrowser::PreviewTexture(TPage* Page) {
    ShowPreview(PreviewImage, BSA->PreviewBuffer, *FHost, Page);
}

void TBSABrowser::OpenEntry(int Index) {
    if (!BSA || Index < 0) return;
    const QString Temp = FHost->TempFolder();
    try {
        ForceFolder(Temp);
        const QString Name = BSA->EntryName(Index);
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
            File = BSA->ExtractNifWithTextures(Index, Temp, &Written);
        else
            Written << (File = BSA->ExtractFileBelow(Index, Temp, ExtractBSAName(Name)));
        if (!File.isEmpty()) OpenWithDesktop(File, Temp);
    } catch (const TFileError& E) {
        FHost->ShowError(FHost->Worded(E));
    }
}

QMimeData* TBSABrowser::DragData(const std::vector<std::pair<qint32, QString>>& Entries) {
    const quint64 Generation = FGeneration;
    // The files of one folder, each under its own name in the drag's folder.
    auto Extract = [this, Generation, Entries]() -> QStringList {
        if (!BSA || Generation != FGeneration)
            ThrowFileError(TFileAction::Extract, Entries.front().second, TFailure::ArchiveClosed,
                           QStringLiteral("the archive is no longer open"));
        const QString Folder = FDragOut->NewFolder();
        QStringList Files;
        for (const auto& [Index, Name] : Entries)
            Files << BSA->ExtractFileBelow(Index, Folder, Name);
        return Files;
    };
    return new TDragOutMimeData(
        Extract, [this](const std::exception& E) { FHost->ShowError(FHost->Worded(E)); });
}
