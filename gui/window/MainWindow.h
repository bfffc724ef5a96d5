#pragma once

#include "core/platform/ProgramFolder.h"
#include "gui/pages/PreviewPicture.h"
#include "gui/pages/WindowHost.h"
#include "gui/window/RecentArchives.h"
#include "gui/window/Skins.h"

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class QMimeData;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QStringListModel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class TBSABrowser;
class TBSAInform;
class TSearchDialog;
class TBSAPack;
class TConflictsDialog;
struct TDataSetSources;
class TBSAPackInform;
class TPagesController;
class TLogForm;
class TMemIniFile;
class TPageControl;
class TProgressBarAdapter;
class TStickyMenu;

// The main window: the tool panel with the image information bar, the
// tabs (the "Config" tab first, then the open archive's), the status bar's
// progress bar. It owns the settings object and the browser controller.
class TForm1 : public QMainWindow, public IWindowHost {
    Q_OBJECT
public:
    // ExecutableFolder decides where the settings and Temp/ live; Args is
    // the command line after the program's name.
    TForm1(const QString& ExecutableFolder, const QStringList& Args);
    ~TForm1() override;

    // The log window, made after this one.
    void SetLogForm(TLogForm* Log) { LogForm = Log; }

    // Opens an archive and shows it; on failure the archive shown before
    // stays, and the error box names the file.
    void LoadBSA(const QString& FileName);
    void SetOnTop(bool Value);
    // The window's caption: the open archive's path, or empty.
    void SetCaption(const QString& Caption);
    // Which controller has the tabs after "Config": none yet, the browser
    // of an open archive, or the pack of a new one (for the rest of the run).
    enum class TWorkMode : quint8 { None, Browsing, Packing };
    TWorkMode WorkMode() const { return FWorkMode; }
    // The controller in use; null before anything is shown.
    TPagesController* Active() const;
    TBSABrowser* Browser() const { return FBrowser.get(); }
    TBSAPack* Pack() const { return FPack.get(); }
    // "Новый архив": the window turns to building a new archive; archives
    // dropped on it are refused until an archive or a set is opened.
    void NewArcBtnClick();
    TPageControl* Pages() const { return PageControl; }
    const TProgramFolder& Folder() const { return FFolder; }

    // IWindowHost
    void ActivateLastPage() override;
    void SetSupported(const TMultiImage& Image) override;
    void SetUnsupported(const TMultiImage* Refused = nullptr) override;
    bool PageOption(int Item) const override;
    void SetPageOption(int Item, bool Checked) override;
    TBSAInform* InfoPanel() override { return BSAInform; }
    QString TempFolder() const override { return FFolder.TempFolder(); }
    QString OutputFolder() const override { return FFolder.OutputFolder(); }
    void FlushSettings() override;
    void ShowError(const QString& Text) override;
    void ShowError(const QString& Text, const QString& Detail) override;
    void ShowStatus(const QString& Text) override;
    void ShowFileStatus(const QString& Text) override;
    void ForgetFileStatus() override;
    void ShowMessage(const QString& Text) override;
    bool Ask(const QString& Text) override;
    void Interrupted() override;
    QString Worded(const std::exception& E) const override;
    QString Worded(TFailure Failure, const QString& Reason) const override;
    QString Worded(const TWalkProblem& Problem) const override;
    void AddLogList(const QStringList& Lines) override;
    const TPreviewOptions& PreviewOptions() const override { return FPreview; }
    void ZoomPreview(int Steps, double From) override;
    void PreviewAreaResized() override;

    // Asks for an archive to open (Ctrl+O); tests put their own in its place.
    std::function<QString()> ChooseArchive;
    // Where that chooser starts: the archive opened last (a set's file is
    // no archive to start from).
    QString LastArchive() const;
    // Opens an archive the user chose; a new archive built with files not
    // yet written is dropped for it only when the user says so.
    void OpenChosenArchive(const QString& FileName);
    // Asks for the configuration file of a data set (Ctrl+Shift+O), the
    // default one offered; tests put their own in its place.
    std::function<QString()> ChooseDataSet;
    // Browses the data set the configuration file names in place of what
    // was open (a new archive built is dropped as for an archive). On
    // failure what was shown stays, and the error box names the file.
    void OpenDataSet(const QString& ConfigFile);
    // The same for a set given folder by folder and archive by archive;
    // Name is what the caption shows.
    void OpenDataSet(const TDataSetSources& Sources, const QString& Name);

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    // Whether a new archive built may go for Opened: true when nothing of
    // it is unsaved or the user says so.
    bool MayDropPack(const QString& Opened);
    // An archive or a set opened goes first in the recent list.
    void Remember(const QString& File, bool Set);
    void ShowRecent();
    // The new archive and its tabs go; the window browses again.
    void EndPacking();
    // Actions that work only on what is open are enabled with it.
    void UpdateActions();
    // Controls, named as their objectName; tests find them by that name.
    QWidget* ToolPanel = nullptr;
    QToolButton* NewArcBtn = nullptr;
    QLabel* LabDim = nullptr;
    QLabel* LabDataFormat = nullptr;
    QLabel* LabActImage = nullptr;
    QToolButton* BtnPrev = nullptr;
    QToolButton* BtnNext = nullptr;
    QToolButton* ShowPageConfigBtn = nullptr;
    QToolButton* FitBtn = nullptr;
    QToolButton* ActualSizeBtn = nullptr;
    QComboBox* ChannelsList = nullptr;
    TStickyMenu* PageConfigMenu = nullptr;
    QAction* PageConfigItems[2] = {nullptr, nullptr};
    TPageControl* PageControl = nullptr;
    QProgressBar* Progress = nullptr;
    QWidget* ConfigPage = nullptr;
    QPushButton* AssociateBtn = nullptr; // sSpeedButton1
    QCheckBox* PaintIconsCheck = nullptr;
    QGroupBox* IconSizeGroup = nullptr; // sGroupBox1
    QRadioButton* IconSize32Check = nullptr;
    QRadioButton* IconSize48Check = nullptr;
    QCheckBox* OnTopCheck = nullptr;
    QComboBox* SkinList = nullptr;
    QLineEdit* CalcHashEdit = nullptr;
    QPushButton* CalcHashBtn = nullptr; // sSpeedButton6
    QPushButton* MissingTexturesBtn = nullptr;
    QPushButton* OpenArcBtn = nullptr;
    QPushButton* OpenSetBtn = nullptr;
    QComboBox* LanguageList = nullptr;
    QPushButton* ConflictsBtn = nullptr;
    QAction* OpenSetAction = nullptr;
    TConflictsDialog* ConflictsDialog = nullptr;
    QListView* RecentList = nullptr;
    QAction* OpenAction = nullptr;
    QAction* SearchAction = nullptr;
    TSearchDialog* SearchDialog = nullptr;
    QWidget* InfoHolder = nullptr;
    TBSAInform* BSAInform = nullptr;
    TBSAPackInform* BSAPackInform = nullptr;

    void BuildToolPanel();
    void BuildPreviewChoices();
    QGridLayout* BuildInformationBar();
    void BuildPageOptions();
    void BuildStatusBar();
    void ConnectOptions();
    void ConnectPreview();
    void ConnectActions();
    QAction* AddShortcut(const QString& Text, const char* Name, const QKeySequence& Key);
    void ShowSearch();
    void BuildConfigPage();
    void ReadWindowConfig();
    void SaveMainConfig();
    void ApplySkinNamed(const QString& Name);
    void ShowPageConfigBtnClick();
    void StepSubImage(int Delta);
    // The preview again, after its options changed; they are saved.
    void PreviewOptionsChanged();
    // The whole open archive's or set's missing textures, written to the
    // log window.
    void ReportMissingTextures();
    void ReportSetMissingTextures();
    // "Конфликты" of the open set.
    void ShowConflicts();
    void ConnectSetActions();
    // The window after an archive or a set was opened: its caption, the
    // search over it, the information panel.
    void ShowOpened(const QString& Caption);
    QString DroppedArchive(const QMimeData* Data) const;

    TProgramFolder FFolder;
    std::unique_ptr<TMemIniFile> AppIni;
    std::unique_ptr<TProgressBarAdapter> FProgress;
    std::unique_ptr<TBSABrowser> FBrowser;
    std::unique_ptr<TBSAPack> FPack;
    TLogForm* LogForm = nullptr;
    TRecentArchives FRecent;
    TPreviewOptions FPreview;
    QStringListModel* FRecentModel = nullptr;
    QList<QIcon> ImageList;
    TSkin FSkin; // the skin in use, read once when chosen
    TWorkMode FWorkMode = TWorkMode::None;
    bool FShown = false;
    bool FClosing = false; // settings errors go to stderr now
    bool FSettingsReported = false;
    QString FFileStatus; // the status line about the file shown, while it is shown
    QTimer FRefit;       // a fitted picture fitted again after its area changed
};
