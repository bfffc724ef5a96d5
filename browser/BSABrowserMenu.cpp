// The context menu of a page's lists: extract the selection to a folder of
// the user's choice, open, copy the archive paths.
#include "archive/BSAUnit.h"
#include "browser/BSABrowserUnit.h"
#include "browser/BrowserHost.h"
#include "browser/FramePage.h"
#include "platform/FileLayer.h"
#include "platform/Progress.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QListView>
#include <QMenu>

// For the file list, the page's selected entries; for the folder list, every archive entry whose
// name begins with the selected folder's path, compared without case, found by a scan of all
// entries.
QList<int> TBSABrowser::ContextEntries(TPage* Page, bool FolderList) const {
    if (!BSA || !Page) return {};
    if (!FolderList) return Page->SelectedEntries();
    if (!Page->Folders->selectionModel()->hasSelection()) return {};
    const QString Folder = Page->SelectedFolder();
    QList<int> Entries;
    for (int i = 0; i < BSA->Count(); ++i) {
        // With the root folder, whose path is empty, only names without a backslash count: "a.dds"
        // is taken, "meshes\a.nif" is not.
        const QStringView Name = BSA->Items(i).FileName;
        // The folder's own files and those of every folder below it.
        if (Name.startsWith(Folder, Qt::CaseInsensitive) &&
            (!Folder.isEmpty() || !Name.contains(u'\\')))
            Entries << i;
    }
    return Entries;
}

QString TBSABrowser::ContextPaths(TPage* Page, bool FolderList) const {
    if (!BSA || !Page) return {};
    // For the folder list, the selected folder's path, empty with no selection; for files, the
    // selected entries' names, one per line.
    if (FolderList) return Page->Folders->selectionModel()->hasSelection() ? Page->SelectedFolder() : QString();
    QStringList Paths;
    for (const int Index : Page->SelectedEntries())
        Paths << BSA->EntryName(Index);
    return Paths.join(u'\n');
}

void TBSABrowser::ExtractEntriesTo(const QList<int>& Entries, const QString& Folder) {
    if (!BSA || Entries.isEmpty() || Folder.isEmpty()) return;
    // Hides the progress display on every way out of the method, an exception included.
    struct THide {
        IProgress* P;
        ~THide() {
            if (P) P->SetVisible(false);
        }
    } Hide{FProgress};
    if (FProgress) {
        FProgress->SetMax(int(Entries.size()));
        FProgress->SetPosition(0);
        FProgress->SetVisible(true);
    }
    // Each entry at its archive path below the folder, through the one safe
    // check: a name that would leave the folder is refused, the rest written.
    QStringList Failed;
    // A failed entry is recorded and the loop goes on; only TFileError is caught, so any other
    // exception leaves the loop with the progress still hidden.
    for (qsizetype k = 0; k < Entries.size(); ++k) {
        try {
            BSA->ExtractFileBelow(Entries[k], Folder);
        } catch (const TFileError& E) {
            Failed << E.Message();
        }
        if (FProgress) FProgress->SetPosition(int(k + 1));
    }
    const qsizetype Written = Entries.size() - Failed.size();
    FHost->ShowStatus(QStringLiteral("Извлечено файлов: %1 в %2").arg(Written).arg(Folder));
    // At most the first 30 messages are shown: with 100 entries and 40 failures, the status
    // reports 60 written and the error lists 30.
    if (!Failed.isEmpty())
        FHost->ShowError(QStringLiteral("Не удалось извлечь (%1):").arg(Failed.size()),
                         Failed.mid(0, 30).join(u'\n'));
}

void TBSABrowser::ShowContextMenu(TPage* Page, bool FolderList, const QPoint& At) {
    const QList<int> Entries = ContextEntries(Page, FolderList);
    if (Entries.isEmpty()) return;
    QMenu Menu;
    Menu.setObjectName(QStringLiteral("ListMenu"));
    QAction* Extract = Menu.addAction(QStringLiteral("Извлечь в…"));
    QAction* Open = FolderList ? nullptr : Menu.addAction(QStringLiteral("Открыть"));
    QAction* Copy = Menu.addAction(QStringLiteral("Копировать путь"));
    QAction* Chosen = Menu.exec(At);
    if (Chosen == Extract) {
        // Without a folder chooser, or when the choice comes back empty, ExtractEntriesTo returns
        // at once.
        const QString Folder = ChooseFolder ? ChooseFolder() : QString();
        ExtractEntriesTo(Entries, Folder);
    } else if (Chosen && Chosen == Open) {
        OpenEntry(Page->SelectedEntry());
    } else if (Chosen == Copy) {
        QApplication::clipboard()->setText(ContextPaths(Page, FolderList));
    }
}
