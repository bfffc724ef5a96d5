// The main window's new archive: starting one, leaving it for an archive
// or a set opened in its place, and closing the window while it holds
// files not yet written.
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/BSAInfoFrame.h"
#include "gui/browser/ConflictsDialog.h"
#include "gui/browser/SearchDialog.h"
#include "gui/pack/BSAPackInfoFrame.h"
#include "gui/pack/BSAPackUnit.h"
#include "gui/window/ErrorDisplay.h"
#include "gui/window/LogWindow.h"
#include "gui/window/MainWindow.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QStatusBar>

void TForm1::NewArcBtnClick() {
    // A pack of files is not thrown away without a word.
    if (FWorkMode == TWorkMode::Packing && FPack->Assembly().GetFilesCount() > 0 &&
        !AskQuestion(tr("Начать новый архив? Добавленные файлы будут убраны из списка.")))
        return;
    setAcceptDrops(false);
    setUpdatesEnabled(false);
    struct TResume {
        TForm1* W;
        ~TResume() {
            W->setUpdatesEnabled(true);
            W->update();
        }
    } Resume{this};
    FBrowser->Clear();
    SearchDialog->SetSource(nullptr);
    SearchDialog->hide();
    ConflictsDialog->SetPairs(nullptr, {});
    ConflictsDialog->hide();
    ConflictsBtn->setEnabled(false);
    BSAInform->hide();
    SetCaption(QString());
    ShowStatus(tr("Новый архив: перетащите папки и файлы на его страницы"));
    FPack->Clear();
    FWorkMode =
        TWorkMode::Packing; // before the pages exist, so that their tab changes reach the pack
    UpdateActions();
    FPack->StartHandCreatingBSA();
    BSAPackInform->show();
    SetUnsupported();
    FPack->LoadConfigs();
    FPack->SetPagesColor(FSkin.EditBackground, FSkin.EditText);
}

bool TForm1::MayDropPack(const QString& Opened) {
    if (FWorkMode != TWorkMode::Packing || !FPack->Unsaved()) return true;
    const QString Question =
        tr("Открыть? Новый архив не сохранён: добавленные файлы будут убраны из списка.");
    if (AskQuestion(Opened.isEmpty() ? Question : Opened + u'\n' + Question)) return true;
    ShowStatus(tr("Не открыто: новый архив собирается дальше"));
    return false;
}

void TForm1::EndPacking() {
    if (FWorkMode != TWorkMode::Packing) return;
    FPack->Clear();
    BSAPackInform->hide();
    FWorkMode = TWorkMode::Browsing; // before the browser's tabs exist
    setAcceptDrops(true);
    UpdateActions();
}

void TForm1::OpenChosenArchive(const QString& FileName) {
    if (!FileName.isEmpty() && MayDropPack(FileName)) LoadBSA(FileName);
}

void TForm1::UpdateActions() {
    // Search goes through an open archive or set; with none it is off, not
    // silently refused.
    SearchAction->setEnabled(FWorkMode == TWorkMode::Browsing && FBrowser->Source());
}

void TForm1::closeEvent(QCloseEvent* Event) {
    if (!FClosing && FWorkMode == TWorkMode::Packing && FPack->Unsaved()) {
        const int Choice =
            AskChoice(tr("В новом архиве есть несохранённые файлы. Сохранить архив?"),
                      {tr("Сохранить"), tr("Не сохранять"), tr("Вернуться")});
        // Going back, or a save that did not write, keeps the window open.
        if (Choice == 2 || (Choice == 0 && !FPack->SaveButtonClick())) {
            Event->ignore();
            return;
        }
    }
    if (LogForm) {
        LogForm->SaveConfig(*AppIni);
        LogForm->close();
    }
    Event->accept();
}
