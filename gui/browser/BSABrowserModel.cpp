// The browser's drawing of a model: its textures found in the archive and
// beside it, or across the set; a texture of its list previewed.
#include "core/archive/BSAUnit.h"
#include "core/archive/DataSet.h"
#include "core/model/ModelTextures.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/ModelPreview.h"
#include "gui/pages/WindowHost.h"

std::unique_ptr<IModelTextureSource> TBSABrowser::ModelTextureSource() {
    if (TBSA* Bsa = Archive()) return std::make_unique<TArchiveTextures>(*Bsa);
    return std::make_unique<TSetTextures>(*DataSet());
}

void TBSABrowser::ShowModel(TPage* Page, const QString& Name) {
    const auto Textures = ModelTextureSource();
    const TModelShown Shown =
        ShowModelOn(*Page, FPreviewBuffer, Name, *Textures,
                    [this](const std::exception& E) { return FHost->Worded(E); });
    // The bar described the picture the model now stands in place of (a
    // texture of its list, say); one that could not be drawn leaves both.
    if (Shown.Drawn) {
        PreviewImage.Clear();
        FHost->SetUnsupported();
    }
    FHost->ShowFileStatus(Shown.Status);
}

void TBSABrowser::PreviewModelTexture(TPage* Page, const QString& Line) {
    if (Page != APage || !FSource) return;
    const auto Textures = ModelTextureSource();
    PreviewModelTextureOn(*Page, Line, *Textures, PreviewImage, *FHost);
}
