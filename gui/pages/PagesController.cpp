#include "gui/pages/PagesController.h"

#include "gui/pages/FramePage.h"
#include "gui/pages/PageControl.h"
#include "gui/pages/PreviewPicture.h"
#include "gui/pages/WindowHost.h"

#include <QTextEdit>

TPagesController::TPagesController(IProgress* Progress, TPageControl* PageControl,
                                   const QList<QIcon>* ImgList, TMemIniFile* Cfg, IWindowHost* Host)
    : FProgress(Progress), FPageControl(PageControl), FImgList(ImgList), Config(Cfg), FHost(Host) {}

TPage* TPagesController::BuildPage(size_t Index) {
    return FPages[Index];
}

void TPagesController::SetUpPage(TPage* Page, const QString& Caption) {
    Page->Config = Config;
    Page->CaptionID = Caption;
    Page->SetFilesColors(FBackground, FText);
    connect(Page, &TPage::ZoomRequested, this,
            [this](int Steps, double From) { FHost->ZoomPreview(Steps, From); });
    connect(Page, &TPage::ImageAreaResized, this, [this, Page] {
        if (Page == APage) FHost->PreviewAreaResized();
    });
    // Another folder: the file shown is not in its list, so its picture,
    // its bar and its textures go (before the folder's files are listed).
    connect(Page, &TPage::FolderSelected, this, [this, Page] {
        if (Page != APage) return;
        Page->ClearImage();
        Page->NifTextureList->clear();
        PreviewImage.Clear();
        FHost->SetUnsupported();
    });
}

void TPagesController::UpdateActivePage(const QString& Caption) {
    APage = nullptr;
    for (size_t i = 0; i < Captions.size(); ++i) {
        if (Captions[i] != Caption) continue;
        APage = FPages[i] ? FPages[i] : BuildPage(i);
        if (!APage) return;
        APage->LoadConfig();
        FHost->SetPageOption(0, APage->NifTextureListVisible());
        FHost->SetPageOption(1, APage->ImageVisible());
        return;
    }
}

void TPagesController::PageControlChange() {
    // The information bar is reset: the picture it described goes with it,
    // and a click on the file shows both again.
    if (APage) {
        APage->ClearImage();
        APage->NifTextureList->clear(); // the model it listed is no longer shown
    }
    PreviewImage.Clear();
    UpdateActivePage(FPageControl->Caption(FPageControl->CurrentIndex()));
    FHost->SetUnsupported();
}

void TPagesController::SetActivePageConfig() {
    if (!APage) return;
    APage->SetNifTextureListVisible(FHost->PageOption(0));
    APage->SetImageVisible(FHost->PageOption(1));
    APage->MarkChanged();
    APage->SaveConfig();
}

void TPagesController::SetPagesColor(const QColor& Background, const QColor& Text) {
    FBackground = Background;
    FText = Text;
    for (TPage* Page : FPages)
        if (Page) Page->SetFilesColors(Background, Text);
}

void TPagesController::LoadConfigs() {
    for (TPage* Page : FPages)
        if (Page) Page->LoadConfig();
}

void TPagesController::SaveConfig() {
    for (TPage* Page : FPages)
        if (Page) Page->SaveConfig();
    FHost->FlushSettings();
}

void TPagesController::PaintPreviewImage() {
    PaintPreview(PreviewImage, APage, *FHost);
}
