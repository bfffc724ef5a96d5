#pragma once

#include "core/imaging/MultiImage.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <vector>

class IProgress;
class IWindowHost;
class TMemIniFile;
class TPage;
class TPageControl;

// What browsing an archive and building one share: the main window's page
// control, progress bar, type icons and settings (lent), one page per tab
// after the tabs that are not theirs, the active page, the colours of the
// file lists and the preview's decoded picture. The main window talks to
// whichever of the two is in use through this.
class TPagesController : public QObject {
    Q_OBJECT
public:
    TPagesController(IProgress* Progress, TPageControl* PageControl, const QList<QIcon>* ImgList,
                     TMemIniFile* Cfg, IWindowHost* Host);

    TPage* ActivePage() const { return APage; }
    // The pages by tab; null for a tab whose page is not built yet.
    const std::vector<TPage*>& Pages() const { return FPages; }
    // Makes the page of that caption (exact, letter case counts) the active
    // one, built if it is not yet, with its layout; none for another tab.
    void UpdateActivePage(const QString& Caption);
    // The page control showed another tab.
    void PageControlChange();
    // The main window's page options applied to the active page, its
    // layout kept.
    void SetActivePageConfig();
    void SetPagesColor(const QColor& Background, const QColor& Text);
    // Every built page's layout loaded again, or saved and written.
    void LoadConfigs();
    virtual void SaveConfig();
    // The active sub-image of the preview, painted on the active page.
    void PaintPreviewImage();

    TMultiImage PreviewImage;

protected:
    // The page of a tab of this controller, made now; pages made when
    // their tab is added need none.
    virtual TPage* BuildPage(size_t Index);
    // A new page's settings, colours and the signals every page sends.
    void SetUpPage(TPage* Page, const QString& Caption);

    IProgress* FProgress;
    TPageControl* FPageControl;
    const QList<QIcon>* FImgList;
    TMemIniFile* Config;
    IWindowHost* FHost;
    TPage* APage = nullptr;
    std::vector<TPage*> FPages;    // by tab, null until built; owned by their tabs
    std::vector<QString> Captions; // each page's CaptionID
    int FFirstTab = 1;             // the tabs before are not this controller's
    QColor FBackground = Qt::white, FText = Qt::black;
};
