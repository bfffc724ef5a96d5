#pragma once

#include "core/platform/FileLayer.h"
#include "core/platform/FolderWalk.h"

#include <QString>
#include <QStringList>
#include <exception>

class TBSAInform;
class TMultiImage;
struct TPreviewOptions;

// What the page controllers (browsing and building) ask of the main window.
class IWindowHost {
public:
    virtual ~IWindowHost() = default;
    // Selects the tab used last (its name from the settings), then lets the
    // browser make its page the active one.
    virtual void ActivateLastPage() = 0;
    // The image information bar.
    virtual void SetSupported(const TMultiImage& Image) = 0;
    // Nothing shown; a texture refused for its format (Refused) has that
    // format and its size told on the bar. The status line about the file
    // shown before goes too.
    virtual void SetUnsupported(const TMultiImage* Refused = nullptr) = 0;
    // The page-options menu: item 0 "Show Nif Texture List", 1 "Show Image".
    virtual bool PageOption(int Item) const = 0;
    virtual void SetPageOption(int Item, bool Checked) = 0;
    virtual TBSAInform* InfoPanel() = 0;
    virtual QString TempFolder() const = 0;
    virtual QString OutputFolder() const = 0;
    // Writes the settings file; a failure is reported, once, and never
    // stops what is being done.
    virtual void FlushSettings() = 0;
    // The error box: the text names the file and the reason.
    virtual void ShowError(const QString& Text) = 0;
    // The error box with a message and its cause (file and reason) below.
    virtual void ShowError(const QString& Text, const QString& Detail) = 0;
    // A line on the status bar, until the next one.
    virtual void ShowStatus(const QString& Text) = 0;
    // A status line about the file shown, which goes when it goes.
    virtual void ShowFileStatus(const QString& Text) = 0;
    virtual void ForgetFileStatus() = 0;
    virtual void ShowMessage(const QString& Text) = 0;
    // A question answered "Да" (true) or "Нет".
    virtual bool Ask(const QString& Text) = 0;
    // A failure as the window words it: a file error in the window's
    // language, anything else as its own text.
    virtual QString Worded(const std::exception& E) const = 0;
    // A reason alone: its kind's wording, or the text when it has none.
    virtual QString Worded(TFailure Failure, const QString& Reason) const = 0;
    // What a walk of dropped folders could not take, a line each.
    virtual QString Worded(const TWalkProblem& Problem) const = 0;
    virtual void AddLogList(const QStringList& Lines) = 0;
    // A termination signal stopped the work under way, which has cleaned up
    // after itself: the window closes, and the program ends as the signal
    // asked.
    virtual void Interrupted() = 0;
    // How previews are shown, and Ctrl+wheel over a preview (steps up or down).
    virtual const TPreviewOptions& PreviewOptions() const = 0;
    // From is the scale the picture shows at (a fitted one's too).
    virtual void ZoomPreview(int Steps, double From) = 0;
    // The picture's area changed size: a fitted picture is fitted again.
    virtual void PreviewAreaResized() = 0;
};
