// The main window's data sets: opening one, its conflicts and its missing
// textures.
#include "core/archive/DataSet.h"
#include "core/archive/DataSetConfig.h"
#include "core/platform/Interrupt.h"
#include "core/platform/PrintableText.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/BrowseSource.h"
#include "gui/browser/ConflictsDialog.h"
#include "gui/pages/ListedLines.h"
#include "gui/window/ErrorWording.h"
#include "gui/window/LogWindow.h"
#include "gui/window/MainWindow.h"
#include "gui/window/ProgressBarAdapter.h"

#include <QAction>
#include <QFileDialog>
#include <QPushButton>
#include <QStringListModel>

// The menu action and the button share one Open lambda. The conflicts dialog is created here, so
// ShowConflicts and NewArcBtnClick rely on this having run first.
void TForm1::ConnectSetActions() {
    // ChooseDataSet is a replaceable member. The dialog starts at DefaultDataSetConfig(), and
    // cancelling it gives an empty string.
    ChooseDataSet = [this] {
        return QFileDialog::getOpenFileName(this, tr("Открыть набор"), DefaultDataSetConfig(),
                                            tr("openmw.cfg (*.cfg);;Все файлы (*)"));
    };
    OpenSetAction = AddShortcut(tr("Открыть набор…"), "OpenSetAction",
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    auto Open = [this] {
        // With no chooser set, or a cancelled dialog, the name is empty and nothing is opened.
        const QString File = ChooseDataSet ? ChooseDataSet() : QString();
        if (!File.isEmpty()) OpenDataSet(File);
    };
    connect(OpenSetAction, &QAction::triggered, this, Open);
    connect(OpenSetBtn, &QPushButton::clicked, this, Open);
    ConflictsDialog = new TConflictsDialog(this);
    // A path picked in the conflicts dialog is handed to the browser by its index, which shows
    // that entry.
    connect(ConflictsDialog, &TConflictsDialog::PathChosen, this,
            [this](int Path) { FBrowser->ShowEntry(Path); });
    connect(ConflictsBtn, &QPushButton::clicked, this, &TForm1::ShowConflicts);
}

// The sources are read from the configuration file first. A file error there is reported before
// the unsaved pack is even asked about, and nothing changes.
void TForm1::OpenDataSet(const QString& ConfigFile) {
    TDataSetSources Sources;
    try {
        Sources = DataSetSourcesOf(ConfigFile);
    } catch (const TFileError& E) {
        ShowError(WindowMessage(E));
        return;
    }
    OpenDataSet(Sources, ConfigFile);
}

// The pack is asked about before loading, but EndPacking is passed to LoadDataSet as a callback
// rather than called here.
void TForm1::OpenDataSet(const TDataSetSources& Sources, const QString& Name) {
    if (!MayDropPack(Name)) return;
    try {
        FBrowser->LoadDataSet(Sources, Name, [this] { EndPacking(); });
    } catch (const TFileError& E) {
        // What was shown before, if anything, is still there.
        ShowError(WindowMessage(E));
        return;
    } catch (const TInterrupted&) {
        // An interruption, like a file error, skips the title, the recent list and the status
        // below.
        Interrupted();
        return;
    }
    ShowOpened(Name);
    // Sources opened without a file name are not added to the recent list; Set true stores the
    // entry with the set mark.
    if (!Name.isEmpty()) Remember(Name, true);
    // This dereference is unchecked: it relies on a successful LoadDataSet leaving a set in the
    // browser.
    const TDataSet& Set = *FBrowser->DataSet();
    // For example, "Набор: файлов 1200, источников 5, предупреждений 0".
    ShowStatus(tr("Набор: файлов %1, источников %2, предупреждений %3")
                   .arg(Set.PathCount())
                   .arg(Set.ProviderCount())
                   .arg(Set.Warnings().size()));
    if (!Set.Warnings().empty()) {
        QStringList Lines{tr("Набор %1 открыт, предупреждения:").arg(Name)};
        // Each warning passes through PrintableText before it reaches the log.
        for (const TSetWarning& W : Set.Warnings())
            Lines << PrintableText(SetWarningText(W));
        AddLogList(Lines);
        if (LogForm) LogForm->show();
    }
}

void TForm1::ShowConflicts() {
    // Conflicts are offered only while browsing; in packing mode, any set the browser still holds
    // is ignored.
    const TDataSet* Set = FWorkMode == TWorkMode::Browsing ? FBrowser->DataSet() : nullptr;
    if (!Set) {
        ShowMessage(tr("Сначала откройте набор"));
        return;
    }
    // OverridePairs reports its progress on the status bar's progress bar.
    std::vector<TOverridePair> Pairs = Set->OverridePairs(FProgress.get());
    ShowStatus(Pairs.empty() ? tr("Конфликтов нет")
                             : tr("Пар источников с конфликтами: %1").arg(Pairs.size()));
    ConflictsDialog->SetPairs(Set, std::move(Pairs));
    ConflictsDialog->show();
    ConflictsDialog->raise();
    ConflictsDialog->activateWindow();
}

// Expects an open set: both DataSet() and Source() are dereferenced without checks.
void TForm1::ReportSetMissingTextures() {
    const TDataSet& Set = *FBrowser->DataSet();
    const TSetMissingTextures Report = Set.MissingTextures(FProgress.get());
    QStringList Lines{tr("Недостающие текстуры набора: ") + FBrowser->Source()->FilePath()};
    // Each model gives one line with its path and the provider that wins it, then one tab-indented
    // line per missing texture.
    for (const TSetMissingTextures::TModel& Model : Report.Models) {
        Lines << QStringLiteral("%1 (%2)").arg(Set.PathName(Model.Path).toString(),
                                               Set.ProviderPath(Set.Winner(Model.Path).Provider));
        for (const QString& Texture : Model.Missing)
            Lines << u'\t' + Texture;
    }
    // Files that could not be read are listed after their own heading, whether or not any textures
    // are missing.
    if (!Report.Unreadable.isEmpty()) Lines << tr("Не прочитаны:") << Report.Unreadable;
    if (!Report.Any()) Lines << tr("Все текстуры найдены");
    AddLogList(Lines);
    ShowStatus(Report.Any() ? tr("Недостающие текстуры перечислены в журнале")
                            : tr("Все текстуры найдены"));
    if (LogForm) LogForm->show();
}

// The list is written to AppIni on every open, then the shown list is rebuilt from it.
void TForm1::Remember(const QString& File, bool Set) {
    FRecent.Add(File, Set);
    FRecent.Save(*AppIni);
    ShowRecent();
}

// Returns an empty string when only sets have been opened.
QString TForm1::LastArchive() const {
    // The chooser starts at the last archive, never at a set's file.
    for (const QString& Entry : FRecent.Files())
        if (!TRecentArchives::IsSet(Entry)) return Entry;
    return {};
}

void TForm1::ShowRecent() {
    // Sets are marked: their configuration files look alike.
    QStringList Shown;
    // The shown rows follow FRecent.Files() one for one and in order, so a row index also indexes
    // Files().
    for (const QString& Entry : FRecent.Files())
        Shown << (TRecentArchives::IsSet(Entry)
                      ? tr("Набор: %1").arg(TRecentArchives::FileOf(Entry))
                      : Entry);
    FRecentModel->setStringList(Shown);
}
