// The context menu of a page's lists: extract the selection to a folder of
// the user's choice, open, copy the archive paths.
#include "core/archive/BSAUnit.h"
#include "core/platform/FileLayer.h"
#include "core/platform/Progress.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/BrowseSource.h"
#include "gui/browser/DragOut.h"
#include "gui/browser/TempCopies.h"
#include "gui/pages/DesktopOpening.h"
#include "gui/pages/FileListModel.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/ListedLines.h"
#include "gui/pages/WindowHost.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QMenu>

QList<int> TBSABrowser::ContextEntries(TPage* Page, bool FolderList) const {
    if (!FSource || !Page) return {};
    if (!FolderList) return Page->SelectedEntries();
    if (!Page->HasSelectedFolder()) return {};
    return EntriesBelow(Page->SelectedFolder());
}

QList<int> TBSABrowser::EntriesBelow(const QString& Folder) const {
    QList<int> Entries;
    for (int i = 0; i < FSource->Count(); ++i) {
        const QStringView Name = FSource->Name(i);
        // The folder's own files and those of every folder below it.
        if (Name.startsWith(Folder, Qt::CaseInsensitive) &&
            (!Folder.isEmpty() || !Name.contains(u'\\')))
            Entries << i;
    }
    return Entries;
}

QString TBSABrowser::ContextPaths(TPage* Page, bool FolderList) const {
    if (!FSource || !Page) return {};
    if (FolderList) return Page->HasSelectedFolder() ? Page->SelectedFolder() : QString();
    QStringList Paths;
    for (const int Index : Page->SelectedEntries())
        Paths << FSource->EntryName(Index);
    return Paths.join(u'\n');
}

void TBSABrowser::ExtractEntriesTo(const QList<int>& Entries, const QString& Folder,
                                   QStringList* Written) {
    if (!FSource || Entries.isEmpty() || Folder.isEmpty()) return;
    const TShownProgress Shown(FProgress, int(Entries.size()));
    // Each entry at its archive path below the folder, through the one safe
    // check: a name that would leave the folder is refused, the rest written.
    QStringList Failed;
    for (qsizetype k = 0; k < Entries.size(); ++k) {
        try {
            const QString Path = FSource->ExtractFileBelow(Entries[k], Folder);
            if (Written) *Written << Path;
        } catch (const TFileError& E) {
            Failed << FHost->Worded(E);
        }
        Shown.SetPosition(int(k + 1));
    }
    FHost->ShowStatus(
        tr("Извлечено файлов: %1 в %2").arg(Entries.size() - Failed.size()).arg(Folder));
    if (!Failed.isEmpty())
        FHost->ShowError(tr("Не удалось извлечь (%1):").arg(Failed.size()), Listed(Failed));
}

void TBSABrowser::ShowContextMenu(TPage* Page, bool FolderList, const QModelIndex& Item,
                                  const QPoint& At) {
    // The press under the pointer went to its item first: the menu is
    // about that item (and the files selected with it); none off the items.
    if (!Item.isValid()) return;
    const QList<int> Entries = ContextEntries(Page, FolderList);
    if (Entries.isEmpty()) return;
    QMenu Menu(Page); // below the page, where screen readers look for it
    Menu.setObjectName(QStringLiteral("ListMenu"));
    Menu.setAccessibleName(FolderList ? tr("Действия с папкой") : tr("Действия с файлами"));
    QAction* Extract = Menu.addAction(tr("Извлечь в…"));
    QAction* Open = Menu.addAction(tr("Открыть"));
    QAction* Copy = Menu.addAction(tr("Копировать путь"));
    QAction* Chosen = Menu.exec(At);
    if (Chosen == Extract) {
        const QString Folder = ChooseFolder ? ChooseFolder() : QString();
        ExtractEntriesTo(Entries, Folder);
    } else if (Chosen == Open) {
        if (FolderList)
            OpenFolder(Page->SelectedFolder());
        else
            OpenEntry(Item.data(TFileListModel::EntryRole).toInt());
    } else if (Chosen == Copy) {
        const QString Paths = ContextPaths(Page, FolderList);
        if (Paths.isEmpty()) { // the archive's root has no path of its own
            FHost->ShowStatus(tr("У корня архива нет пути"));
            return;
        }
        QApplication::clipboard()->setText(Paths);
        FHost->ShowStatus(tr("Скопировано путей: %1").arg(Paths.count(u'\n') + 1));
    }
}

// A folder opened: copied into Temp/ at its archive path, with the folders
// below it, and shown by the desktop's file manager.
QString TBSABrowser::OpenFolder(const QString& Folder) {
    if (!FSource) return {};
    const QList<int> Entries = EntriesBelow(Folder);
    if (Entries.isEmpty()) return {};
    const QString Temp = FHost->TempFolder();
    FTempCopies->Replace();
    QStringList Written;
    ExtractEntriesTo(Entries, Temp, &Written);
    FTempCopies->Add(Written);
    QString Path = Temp + QString(Folder).replace(u'\\', u'/');
    if (Path.endsWith(u'/') && Path.size() > Temp.size()) Path.chop(1);
    OpenOnDesktop(*FHost, Path, Temp);
    return Path;
}

QMimeData* TBSABrowser::FolderDragData(const QString& Folder) {
    if (!FSource) return nullptr;
    const QList<int> Entries = EntriesBelow(Folder);
    if (Entries.isEmpty()) return nullptr;
    // The folder arrives under its own name (the archive's for its root),
    // with its files and the folders below it.
    QString Own = Folder.chopped(Folder.isEmpty() ? 0 : 1);
    Own = Own.mid(Own.lastIndexOf(u'\\') + 1);
    if (Own.isEmpty()) Own = FSource->BaseName();
    const quint64 Generation = FGeneration;
    auto Extract = [this, Generation, Entries, Folder, Own]() -> QStringList {
        if (!FSource || Generation != FGeneration)
            ThrowFileError(TFileAction::Extract, Folder, TFailure::ArchiveClosed,
                           QStringLiteral("the archive is no longer open"));
        const QString Base = FDragOut->NewFolder();
        QStringList Failed;
        for (const int Index : Entries) {
            try {
                FSource->ExtractFileBelow(
                    Index, Base, Own + u'\\' + FSource->EntryName(Index).mid(Folder.size()));
            } catch (const TFileError& E) {
                Failed << FHost->Worded(E);
            }
        }
        if (!Failed.isEmpty())
            FHost->ShowError(tr("Не удалось извлечь (%1):").arg(Failed.size()), Listed(Failed));
        return {Base + u'/' + Own};
    };
    return new TDragOutMimeData(
        Extract, [this](const std::exception& E) { FHost->ShowError(FHost->Worded(E)); });
}
