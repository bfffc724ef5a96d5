// The main window: start-up and shutdown, opening archives, dropped files,
// the options of the "Config" tab, the image information bar.
#include "gui/window/MainWindow.h"

#include "core/archive/BSAMissingTextures.h"
#include "core/archive/BSAUnit.h"
#include "core/imaging/FileKinds.h"
#include "core/imaging/InfoBarTexts.h"
#include "core/platform/FileAssociation.h"
#include "core/platform/FileLayer.h"
#include "core/platform/Interrupt.h"
#include "core/platform/MemIniFile.h"
#include "core/platform/PrintableText.h"
#include "core/platform/SafePath.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/BSAInfoFrame.h"
#include "gui/browser/BrowseSource.h"
#include "gui/browser/ConflictsDialog.h"
#include "gui/browser/SearchDialog.h"
#include "gui/pack/BSAPackInfoFrame.h"
#include "gui/pack/BSAPackUnit.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/ModelWidget.h"
#include "gui/pages/PageControl.h"
#include "gui/pages/PagesController.h"
#include "gui/pages/TypeIcons.h"
#include "gui/window/ErrorDisplay.h"
#include "gui/window/ErrorWording.h"
#include "gui/window/LogWindow.h"
#include "gui/window/ProgressBarAdapter.h"
#include "gui/window/QtTranslations.h"
#include "gui/window/Skins.h"
#include "gui/window/StickyMenu.h"
#include "gui/window/WindowAccessibility.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

namespace {
// The settings section that holds the window's place and size, whether it was maximized, its skin,
// the on-top choice and the tab shown last.
const QString Form1 = QStringLiteral("Form1");
}

TForm1::TForm1(const QString& ExecutableFolder, const QStringList& Args)
    : FFolder(ExecutableFolder) {
    InstallWindowAccessibility();
    setObjectName(QStringLiteral("Form1"));
    SetCaption(QString());
    resize(1183, 643);
    // The settings come first: ApplyLanguage, BuildConfigPage's language box and ReadWindowConfig
    // all read them.
    AppIni = std::make_unique<TMemIniFile>(FFolder.ConfigFile());
    ApplyLanguage(ReadLanguage(*AppIni)); // before the first text is made
    // Filled before BuildToolPanel, because the page-options button takes its icon from this list.
    ImageList = FileTypeIcons();

    BuildToolPanel();
    PageControl = new TPageControl;
    BuildConfigPage();
    PageControl->AddTab(QStringLiteral("Config"), ConfigPage);
    // The status bar must exist before the two controllers are made, since both are given
    // FProgress.
    BuildStatusBar();
    auto* Central = new QWidget;
    auto* Layout = new QVBoxLayout(Central);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(ToolPanel);
    Layout->addWidget(PageControl, 1);
    setCentralWidget(Central);

    // Needs the Config tab's controls, which BuildConfigPage made. It runs before FBrowser and
    // FPack exist, so ApplySkinNamed skips recolouring their pages; ShowOpened passes the skin's
    // colours on later.
    ReadWindowConfig();
    FBrowser =
        std::make_unique<TBSABrowser>(FProgress.get(), PageControl, &ImageList, AppIni.get(), this);
    FPack = std::make_unique<TBSAPack>(FProgress.get(), PageControl, &ImageList, AppIni.get(), this,
                                       BSAPackInform);
    // The connections read FBrowser for the controls' first values and inside their handlers, so
    // they come after the controllers are made.
    ConnectOptions();
    ConnectPreview();
    ConnectActions();
    ConnectSetActions();
    UpdateActions();
    // Fills the information bar with the texts for no picture and disables both step buttons until
    // a page shows an image.
    SetUnsupported();
    setAcceptDrops(true);

    // The command line: an archive whose extension holds "bsa".
    if (!Args.isEmpty() && IsArchiveArgument(Args.first())) LoadBSA(Args.first());
}

// Returns null in None mode, so every caller checks the result before using it.
TPagesController* TForm1::Active() const {
    switch (FWorkMode) {
    case TWorkMode::Browsing:
        return FBrowser.get();
    case TWorkMode::Packing:
        return FPack.get();
    case TWorkMode::None:
        break;
    }
    return nullptr;
}

// The progress bar starts hidden and shows no text; the browser, the pack and the missing-textures
// search drive it through the adapter made here.
void TForm1::BuildStatusBar() {
    Progress = new QProgressBar;
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setAccessibleName(tr("Ход работы"));
    Progress->setTextVisible(false);
    Progress->hide();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setFixedHeight(19);
    statusBar()->addWidget(Progress, 1);
    FProgress = std::make_unique<TProgressBarAdapter>(Progress);
}

// The options of the "Config" tab, the skins, the page options and tabs.
void TForm1::ConnectOptions() {
    // The option controls show the values in force: the browser's.
    PaintIconsCheck->setChecked(FBrowser->PaintIcons);
    (FBrowser->IconSize == 48 ? IconSize48Check : IconSize32Check)->setChecked(true);
    // The icons folder already shown is drawn again with the new choice.
    connect(PaintIconsCheck, &QCheckBox::toggled, this,
            [this](bool On) { FBrowser->SetIconOptions(On, FBrowser->IconSize); });
    // A radio button emits toggled both when it is checked and when it is unchecked. Acting only
    // on On means one click calls SetIconOptions once, not twice.
    connect(IconSize32Check, &QRadioButton::toggled, this, [this](bool On) {
        if (On) FBrowser->SetIconOptions(FBrowser->PaintIcons, 32);
    });
    connect(IconSize48Check, &QRadioButton::toggled, this, [this](bool On) {
        if (On) FBrowser->SetIconOptions(FBrowser->PaintIcons, 48);
    });
    // SetOnTop sets the checkbox only when it differs, so this connection does not loop.
    connect(OnTopCheck, &QCheckBox::toggled, this, &TForm1::SetOnTop);
    // Both menu items share one handler. The active controller reads its state back through
    // PageOption.
    for (QAction* Item : PageConfigItems)
        connect(Item, &QAction::triggered, this, [this] {
            if (TPagesController* Controller = Active()) Controller->SetActivePageConfig();
        });
    connect(PageControl, &TPageControl::CurrentChanged, this, [this] {
        if (TPagesController* Controller = Active()) Controller->PageControlChange();
    });
    // The current skin is selected before currentTextChanged is connected, so filling the list
    // does not load the skin again.
    SkinList->addItems(SkinNames(FFolder.SkinsFolder()));
    SkinList->setCurrentText(FSkin.Name);
    connect(SkinList, &QComboBox::currentTextChanged, this, &TForm1::ApplySkinNamed);
}

// The preview's choices, as last left, and the steps through sub-images.
void TForm1::ConnectPreview() {
    // The choices saved at the last change are loaded back before the controls show them.
    FPreview.Load(*AppIni);
    FRefit.setSingleShot(true);
    // Single-shot with a 40 ms interval. Because PreviewAreaResized starts it only when it is
    // idle, a steady resize repaints at most about once every 40 ms, not at every resize event.
    FRefit.setInterval(40);
    connect(&FRefit, &QTimer::timeout, this, [this] {
        if (TPagesController* Controller = Active()) Controller->PaintPreviewImage();
    });
    // The controls are set before their handlers are connected, so setup neither saves nor
    // repaints.
    FitBtn->setChecked(FPreview.Fit);
    ChannelsList->setCurrentIndex(int(FPreview.Channels));
    connect(FitBtn, &QToolButton::toggled, this, [this](bool On) {
        FPreview.Fit = On;
        PreviewOptionsChanged();
        // A model shown is fitted into view again, at every press.
        if (TPage* Page = Active() ? Active()->ActivePage() : nullptr; Page && Page->ShowsModel())
            Page->Model->Fit();
    });
    // If Fit was on, unchecking it already saves and repaints through the toggled handler, with
    // Zoom already at 1.0. If it was off, no signal fires, and the explicit call below does that
    // work.
    connect(ActualSizeBtn, &QToolButton::clicked, this, [this] {
        FPreview.Zoom = 1.0;
        FitBtn->setChecked(false); // repaints when it changes
        PreviewOptionsChanged();
    });
    connect(ChannelsList, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // qBound keeps the cast enum in range. For example, the index -1 a combo box emits when it
        // is emptied becomes 0, RGBA.
        FPreview.Channels = TChannelView(qBound(0, Index, 2));
        PreviewOptionsChanged();
    });
}

// The buttons and shortcuts that do something: a new archive, Ctrl+O and
// the archives opened last, Ctrl+F, the association, the hash, the
// missing textures, extract-all.
void TForm1::ConnectActions() {
    connect(NewArcBtn, &QToolButton::clicked, this, &TForm1::NewArcBtnClick);
    connect(MissingTexturesBtn, &QPushButton::clicked, this, &TForm1::ReportMissingTextures);
    FRecent.Load(*AppIni);
    FRecentModel = new QStringListModel(this);
    RecentList->setModel(FRecentModel);
    ShowRecent();
    // value() gives an empty string for a row outside the list. Set entries are opened as data
    // sets through the file they carry; any other entry is opened as an archive.
    connect(RecentList, &QListView::activated, this, [this](const QModelIndex& Index) {
        const QString Entry = FRecent.Files().value(Index.row());
        if (TRecentArchives::IsSet(Entry))
            OpenDataSet(TRecentArchives::FileOf(Entry));
        else
            OpenChosenArchive(Entry);
    });
    // The default chooser starts at LastArchive. The filter lists both letter cases so that the
    // match also works on case-sensitive systems.
    ChooseArchive = [this] {
        return QFileDialog::getOpenFileName(this, tr("Открыть архив"), LastArchive(),
                                            tr("Архивы (*.bsa *.BSA *.ba2 *.BA2);;Все файлы (*)"));
    };
    SearchDialog = new TSearchDialog(this);
    connect(SearchDialog, &TSearchDialog::EntryChosen, this,
            [this](int Index) { FBrowser->ShowEntry(Index); });
    // AddShortcut adds the action to the window itself, so Ctrl+F works whatever child has focus.
    SearchAction = AddShortcut(tr("Поиск по архиву"), "SearchAction", QKeySequence::Find);
    connect(SearchAction, &QAction::triggered, this, &TForm1::ShowSearch);
    OpenAction = AddShortcut(tr("Открыть архив…"), "OpenAction", QKeySequence::Open);
    connect(OpenAction, &QAction::triggered, this, [this] {
        // An empty chooser, or an empty answer from a cancelled dialog, opens nothing.
        const QString File = ChooseArchive ? ChooseArchive() : QString();
        if (!File.isEmpty()) OpenChosenArchive(File);
    });
    // The button and Ctrl+O go through the same action, so both end in the same open path.
    connect(OpenArcBtn, &QPushButton::clicked, OpenAction, &QAction::trigger);
    connect(AssociateBtn, &QPushButton::clicked, this, [this] {
        // On failure only the error box shows, and the success line in the status bar is not
        // written.
        try {
            AssociateBSAExt(QCoreApplication::applicationFilePath());
        } catch (const TFileError& E) {
            ShowError(WindowMessage(E));
            return;
        }
        ShowStatus(tr("Файлы .bsa теперь открываются этой программой"));
    });
    connect(CalcHashBtn, &QPushButton::clicked, this, [this] {
        // The hash line is produced through the log window, so nothing happens until SetLogForm
        // has given one. An empty result is reported as a name that is too short.
        if (!LogForm) return;
        const QString Line = LogNameHash(*LogForm, CalcHashEdit->text());
        ShowStatus(Line.isEmpty() ? tr("Хэш не посчитан: в имени должно быть хотя бы два символа")
                                  : Line);
    });
    connect(BSAInform->ExtractBtn, &QPushButton::clicked, this,
            [this] { FBrowser->ExtractBtnClick(); });
}

// The action belongs to the window and is added to it, which makes its key sequence work while the
// window is active. objectName lets tests find it.
QAction* TForm1::AddShortcut(const QString& Text, const char* Name, const QKeySequence& Key) {
    auto* Action = new QAction(Text, this);
    Action->setObjectName(QLatin1String(Name));
    Action->setShortcut(Key);
    addAction(Action);
    return Action;
}

// Ctrl+F: the whole archive's entries by path, while one is browsed.
void TForm1::ShowSearch() {
    // Searching needs an archive or set being browsed. While packing, or before anything is open,
    // Ctrl+F does nothing.
    if (FWorkMode != TWorkMode::Browsing || !FBrowser->Source()) return;
    SearchDialog->SetSource(FBrowser->Source());
    SearchDialog->show();
    SearchDialog->raise();
    SearchDialog->activateWindow(); // typing goes to it at once
    SearchDialog->SearchEdit->setFocus();
}

void TForm1::ReadWindowConfig() {
    // When the window was maximized, the stored geometry is not applied. Each key falls back to
    // the current value, so missing keys keep the constructor's 1183×643 size and the default
    // place.
    if (AppIni->ReadBool(Form1, QStringLiteral("Maximized"), false)) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        move(x(), AppIni->ReadInteger(Form1, QStringLiteral("Top"), y()));
        move(AppIni->ReadInteger(Form1, QStringLiteral("Left"), x()), y());
        resize(width(), AppIni->ReadInteger(Form1, QStringLiteral("Height"), height()));
        resize(AppIni->ReadInteger(Form1, QStringLiteral("Width"), width()), height());
    }
    ApplySkinNamed(AppIni->ReadString(Form1, QStringLiteral("SkinName"), BuiltInSkinName()));
    // ConnectOptions has not yet connected OnTopCheck, so setChecked does not reach SetOnTop, and
    // it is called explicitly.
    OnTopCheck->setChecked(AppIni->ReadBool(Form1, QStringLiteral("OnTop"), false));
    SetOnTop(OnTopCheck->isChecked());
}

TForm1::~TForm1() {
    // Set first, so that a failed settings write during shutdown goes to stderr instead of a
    // message box.
    FClosing = true;
    SaveMainConfig();
    // The active controller saves its own settings before both controllers are destroyed and the
    // file is written.
    if (TPagesController* Controller = Active()) Controller->SaveConfig();
    FPack.reset();
    FBrowser.reset();
    FlushSettings();
}

void TForm1::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    // Runs only at the first show. A browser already loaded from the command line gets its page
    // settings, and the log window gets its own, once it has been given.
    if (FShown) return;
    FShown = true;
    if (FWorkMode == TWorkMode::Browsing) FBrowser->LoadConfigs();
    if (LogForm) LogForm->LoadConfig(*AppIni);
}

void TForm1::SaveMainConfig() {
    const bool Maximized = isMaximized();
    AppIni->WriteBool(Form1, QStringLiteral("Maximized"), Maximized);
    // A maximized window writes no place or size, so the restored geometry stored earlier stays
    // for the next start.
    if (!Maximized) {
        AppIni->WriteInteger(Form1, QStringLiteral("Top"), y());
        AppIni->WriteInteger(Form1, QStringLiteral("Left"), x());
        AppIni->WriteInteger(Form1, QStringLiteral("Height"), height());
        AppIni->WriteInteger(Form1, QStringLiteral("Width"), width());
    }
    // The tab is stored by its shown caption, which ActivateLastPage compares against
    // case-insensitively.
    AppIni->WriteString(Form1, QStringLiteral("LastPageName"),
                        PageControl->ShownCaption(PageControl->CurrentIndex()));
    AppIni->WriteString(Form1, QStringLiteral("SkinName"), FSkin.Name);
    AppIni->WriteBool(Form1, QStringLiteral("OnTop"), OnTopCheck->isChecked());
}

void TForm1::FlushSettings() {
    try {
        // Creates the configuration file's folder before writing, since it may not exist yet.
        ForceFolder(ParentFolder(FFolder.ConfigFile()));
        AppIni->UpdateFile();
    } catch (const TFileError& E) {
        const QString Text = tr("Не удалось сохранить настройки: ") + WindowMessage(E);
        // While closing, errors go to stderr. Otherwise only the first failure in a run opens a
        // box; later ones stay silent because the flag is set in both cases.
        if (FClosing)
            std::fprintf(stderr, "arcwright: %s\n", E.what());
        else if (!FSettingsReported)
            ShowError(Text);
        FSettingsReported = true;
    }
}

void TForm1::LoadBSA(const QString& FileName) {
    try {
        // EndPacking is handed to the browser's load as a callback. A TFileError leaves the window
        // as it was and skips the recent list and the caption.
        FBrowser->LoadBSA(FileName, [this] { EndPacking(); });
    } catch (const TFileError& E) {
        // The archive shown before, if any, is still there.
        ShowError(WindowMessage(E));
        return;
    }
    // false marks a single archive, not a set, in the recent list.
    Remember(FileName, false);
    ShowOpened(FileName);
    ShowStatus(tr("Архив: файлов %1").arg(FBrowser->Source()->Count()));
}

void TForm1::ShowOpened(const QString& Caption) {
    SetCaption(Caption);
    // The status line is cleared here, and LoadBSA writes the file count after this call.
    statusBar()->clearMessage(); // a line about what was open before
    SearchDialog->SetSource(FBrowser->Source());
    // The conflicts of an earlier set are dropped. The button is enabled only when the browser
    // holds a data set.
    ConflictsDialog->SetPairs(nullptr, {});
    ConflictsDialog->hide();
    ConflictsBtn->setEnabled(FBrowser->DataSet() != nullptr);
    BSAInform->show();
    SetUnsupported();
    FBrowser->SetPagesColor(FSkin.EditBackground, FSkin.EditText);
    // Switching to Browsing also makes dropped archives accepted again; UpdateActions runs last
    // because it depends on the mode.
    FWorkMode = TWorkMode::Browsing;
    UpdateActions();
}

void TForm1::ZoomPreview(int Steps, double From) {
    // A fitted picture zooms from the size it shows at, not from the zoom
    // it had before it was fitted; a small one fitted past the largest
    // zoom steps down from where it is.
    double Largest = TPreviewOptions::MaxZoom;
    // With Fit on and a known shown size, zooming starts from From. Largest rises to From, so a
    // picture fitted above MaxZoom is never pushed up to it.
    if (FPreview.Fit && From > 0) {
        FPreview.Zoom = From;
        Largest = qMax(Largest, From);
    }
    // Each step multiplies the zoom by 1.25. For example, one step from 1.0 gives 1.25, two give
    // 1.5625 and -1 gives 0.8, all then clamped to MinZoom..Largest.
    FPreview.Zoom =
        qBound(TPreviewOptions::MinZoom, FPreview.Zoom * std::pow(1.25, Steps), Largest);
    // Unchecking Fit saves and repaints through its toggled handler, so the direct call is made
    // only when Fit was already off.
    if (FitBtn->isChecked())
        FitBtn->setChecked(false); // repaints
    else
        PreviewOptionsChanged();
}

void TForm1::PreviewAreaResized() {
    // Fitted again once the resizing stops for a moment: a large picture
    // is reduced anew at each fit.
    if (FPreview.Fit && !FRefit.isActive()) FRefit.start();
}

void TForm1::PreviewOptionsChanged() {
    // Every change is saved at once, before the repaint.
    FPreview.Save(*AppIni);
    if (TPagesController* Controller = Active()) Controller->PaintPreviewImage();
}

void TForm1::ReportMissingTextures() {
    // A data set has its own report; only a single archive is searched here.
    if (FWorkMode == TWorkMode::Browsing && FBrowser->DataSet()) {
        ReportSetMissingTextures();
        return;
    }
    // While packing, or with nothing open, there is no archive, and the user is told to open one.
    TBSA* Bsa = FWorkMode == TWorkMode::Browsing ? FBrowser->Archive() : nullptr;
    if (!Bsa) {
        ShowMessage(tr("Сначала откройте архив или набор"));
        return;
    }
    const TMissingTextures Report = FindMissingTextures(*Bsa, FProgress.get());
    QStringList Lines{tr("Недостающие текстуры: ") + Bsa->BSAPathFileName};
    if (Report.Any())
        Lines << Report.Lines();
    else
        Lines << tr("Все текстуры найдены");
    // The lines are sent even without a log window; AddLogList then drops them.
    AddLogList(Lines);
    ShowStatus(Report.Any() ? tr("Недостающие текстуры перечислены в журнале")
                            : tr("Все текстуры найдены"));
    if (LogForm) LogForm->show();
}

void TForm1::ActivateLastPage() {
    // Tabs are named as they show ("\\" for the root's empty caption); with
    // no stored name, or one no tab has, the window opens on "Config".
    const QString Name =
        AppIni->ReadString(Form1, QStringLiteral("LastPageName"), QString()).toLower();
    // The names are compared in lower case. An empty stored name skips the loop, and a name no tab
    // shows leaves the window on tab 0, Config.
    for (int i = 0; !Name.isEmpty() && i < PageControl->Count(); ++i) {
        if (PageControl->ShownCaption(i).toLower() != Name) continue;
        PageControl->SetCurrentIndex(i);
        // The browser is told the tab's own caption, which can differ from the shown caption used
        // for matching.
        FBrowser->UpdateActivePage(PageControl->Caption(i));
        return;
    }
    PageControl->SetCurrentIndex(0);
}

void TForm1::SetCaption(const QString& Caption) {
    setWindowTitle(Caption);
    // Without an archive the caption is empty: screen readers still hear
    // whose window it is.
    setAccessibleName(Caption.isEmpty() ? QStringLiteral("Arcwright") : QString());
}

void TForm1::SetOnTop(bool Value) {
    const bool Visible = isVisible();
    // Changing this flag hides a visible window, so it is shown again. The checkbox is synced only
    // when it differs, which keeps its toggled signal from looping back.
    setWindowFlag(Qt::WindowStaysOnTopHint, Value); // hides the window
    if (Visible) show();
    if (OnTopCheck->isChecked() != Value) OnTopCheck->setChecked(Value);
}

void TForm1::ApplySkinNamed(const QString& Name) {
    TSkin Skin;
    try {
        // On failure the built-in skin is used in place of the chosen one. The list is moved to
        // its name with signals blocked, so this method is not entered again.
        Skin = LoadSkin(FFolder.SkinsFolder(), Name);
    } catch (const TFileError& E) {
        // The built-in skin stands in, and the list says so.
        ShowError(WindowMessage(E));
        Skin.Name = BuiltInSkinName();
        if (SkinList && SkinList->currentText() != Skin.Name) {
            const QSignalBlocker Quiet(SkinList);
            SkinList->setCurrentText(Skin.Name);
        }
    }
    FSkin = Skin;
    ApplySkin(Skin);
    // The path fields of the two information frames are edits as the
    // lists are: the skin's edit colours.
    for (QLineEdit* Edit : {BSAInform->CustomSaveEdit, BSAPackInform->CustomSaveEdit}) {
        QPalette P = Edit->palette();
        P.setColor(QPalette::Base, Skin.EditBackground);
        P.setColor(QPalette::Text, Skin.EditText);
        Edit->setPalette(P);
    }
    // Both controllers are null while ReadWindowConfig runs during construction, hence the checks.
    if (FBrowser) FBrowser->SetPagesColor(Skin.EditBackground, Skin.EditText);
    if (FPack) FPack->SetPagesColor(Skin.EditBackground, Skin.EditText);
}

void TForm1::ShowPageConfigBtnClick() {
    // The menu opens below the button, its left edge 180 px left of the button's bottom-left
    // corner.
    const QPoint At = ShowPageConfigBtn->mapToGlobal(QPoint(0, ShowPageConfigBtn->height()));
    PageConfigMenu->popup(QPoint(At.x() - 180, At.y()));
}

bool TForm1::PageOption(int Item) const {
    // Item indexes the two-entry array directly: 0 is "Show Nif Texture List" and 1 is "Show
    // Image".
    return PageConfigItems[Item]->isChecked();
}

void TForm1::SetPageOption(int Item, bool Checked) {
    PageConfigItems[Item]->setChecked(Checked);
}

bool TForm1::Ask(const QString& Text) {
    return AskQuestion(Text);
}

void TForm1::Interrupted() {
    // After close, the exit code follows the shell rule of 128 plus the signal number; for
    // example, a signal of 2 gives 130.
    FClosing = true; // no question holds the window open
    close();
    QCoreApplication::exit(128 + InterruptSignal());
}

void TForm1::ShowError(const QString& Text) {
    ShowErrorBox(Text);
}

void TForm1::ShowError(const QString& Text, const QString& Detail) {
    ShowErrorBox(Text, Detail);
}

void TForm1::ShowStatus(const QString& Text) {
    // Any other status line ends the file line. ShowFileStatus therefore records its text after
    // calling ShowStatus, not before.
    FFileStatus.clear();
    statusBar()->showMessage(Text);
}

void TForm1::ShowFileStatus(const QString& Text) {
    ShowStatus(Text);
    FFileStatus = Text;
}

void TForm1::ForgetFileStatus() {
    // Only the line about the file: one another action left stays.
    if (!FFileStatus.isEmpty() && statusBar()->currentMessage() == FFileStatus)
        statusBar()->clearMessage();
    FFileStatus.clear();
}

void TForm1::ShowMessage(const QString& Text) {
    ShowMessageBox(Text);
}

QString TForm1::Worded(const std::exception& E) const {
    // File errors get the window's own wording. Any other exception's text is read as UTF-8 and
    // made printable.
    if (const auto* File = dynamic_cast<const TFileError*>(&E)) return WindowMessage(*File);
    return PrintableText(QString::fromUtf8(E.what()));
}

QString TForm1::Worded(TFailure Failure, const QString& Reason) const {
    const QString Text = FailureText(Failure);
    // Failures with no wording of their own fall back to the given reason, made printable.
    return Text.isEmpty() ? PrintableText(Reason) : Text;
}

QString TForm1::Worded(const TWalkProblem& Problem) const {
    return WalkProblemText(Problem);
}

void TForm1::AddLogList(const QStringList& Lines) {
    if (LogForm) LogForm->AddLogList(Lines);
}

// --- Dropped files: exactly one, whose extension holds ".bsa".

QString TForm1::DroppedArchive(const QMimeData* Data) const {
    // Anything but exactly one local file gives an empty path, which the drag and the drop both
    // refuse.
    if (!Data->hasUrls() || Data->urls().size() != 1 || !Data->urls().first().isLocalFile())
        return {};
    const QString Path = Data->urls().first().toLocalFile();
    return IsDroppedArchive(Path) ? Path : QString();
}

void TForm1::dragEnterEvent(QDragEnterEvent* Event) {
    // While a new archive is being built, the drag is not accepted at all.
    if (FWorkMode != TWorkMode::Packing && !DroppedArchive(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* Event) {
    const QString Path =
        FWorkMode == TWorkMode::Packing ? QString() : DroppedArchive(Event->mimeData());
    if (Path.isEmpty()) return;
    Event->acceptProposedAction();
    // The drop ends first: a message box of the opening would hold the
    // program that drags until it is closed.
    QTimer::singleShot(0, this, [this, Path] { LoadBSA(Path); });
}

// --- The image information bar.

void TForm1::SetSupported(const TMultiImage& Image) {
    const TInfoBarTexts T = SupportedTexts(Image);
    LabDim->setText(T.Dimension);
    LabDataFormat->setText(T.DataFormat);
    LabActImage->setText(T.ActImage);
    // A step that would go nowhere is not offered.
    BtnPrev->setEnabled(Image.ActiveImage() > 0);
    BtnNext->setEnabled(Image.ActiveImage() < Image.ImageCount() - 1);
}

void TForm1::SetUnsupported(const TMultiImage* Refused) {
    // The line about the file shown goes with the bar that described it.
    ForgetFileStatus();
    const TInfoBarTexts T = UnsupportedTexts(Refused);
    LabDim->setText(T.Dimension);
    LabDataFormat->setText(T.DataFormat);
    LabActImage->setText(T.ActImage);
    BtnPrev->setEnabled(false);
    BtnNext->setEnabled(false);
}

void TForm1::StepSubImage(int Delta) {
    TPagesController* Controller = Active();
    if (!Controller) return;
    // The controller's preview image is stepped, repainted, and then the bar is rebuilt from it,
    // so the buttons and the position reflect the index the image actually took.
    TMultiImage& Image = Controller->PreviewImage;
    Image.SetActiveImage(Image.ActiveImage() + Delta);
    Controller->PaintPreviewImage();
    SetSupported(Image);
}
