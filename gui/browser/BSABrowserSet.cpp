// What the browser shows of a data set beyond one archive: the providers
// of the file shown, each one's copy on request, and a model's textures
// resolved across the set.
#include "core/archive/DataSet.h"
#include "core/platform/FileLayer.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/ColouredLines.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/ProvidersBox.h"
#include "gui/pages/WindowHost.h"

#include <QFileInfo>
#include <QTextEdit>
#include <map>

// Records which path is shown and its copies, so that a later provider row can be mapped back to a
// copy. The rows passed to the box follow FShownCopies in order, so row k is always copy k.
void TBSABrowser::ShowProviders(TPage* Page, int Index) {
    const TDataSet& Set = *DataSet();
    FShownPath = Index;
    FShownCopies = Set.CopiesOf(Index);
    QStringList Providers, Copies;
    for (const TSetCopy& Copy : FShownCopies) {
        Providers << Set.ProviderPath(Copy.Provider);
        Copies << Set.CopyLocation(Copy);
    }
    Page->Providers->SetProviders(Providers, Copies);
}

// Row is a position in the list ShowProviders filled. A row that is out of range, or a page that
// is not the active one, is ignored. A failed read shows only the error, and FPreviewBuffer and
// the page stay as they were. The file is shown under the set's path name, so the preview kind
// comes from the path and not from the provider.
void TBSABrowser::PreviewProvider(TPage* Page, int Row) {
    const TDataSet* Set = DataSet();
    if (Page != APage || !Set || Row < 0 || Row >= int(FShownCopies.size())) return;
    try {
        FPreviewBuffer = Set->CopyBytes(FShownCopies[size_t(Row)]);
    } catch (const TFileError& E) {
        FHost->ShowError(FHost->Worded(E));
        return;
    }
    ShowFile(Page, Set->PathName(FShownPath).toString());
}

// Textures the set has are grouped under the provider that wins each one, with a blank line
// between groups. Archive providers are headed by their file name, and folder providers by their
// full path.
void TBSABrowser::ShowSetTextures(TPage* Page, const QStringList& Names) {
    const TDataSet& Set = *DataSet();
    // Grouped by the provider that wins each, the highest first; then the
    // names the set has nowhere.
    std::map<int, QStringList, std::greater<>> Found;
    QStringList Missing;
    for (const QString& Texture : Names) {
        const int Path = Set.FindTexture(Texture);
        if (Path < 0)
            Missing << Texture;
        else
            Found[Set.Winner(Path).Provider] << Set.PathName(Path).toString();
    }
    std::vector<TColouredLine> Lines;
    for (const auto& [Provider, Textures] : Found) {
        if (!Lines.empty()) Lines.push_back({});
        const bool Archive = Set.ProviderKind(Provider) == TProviderKind::Archive;
        const QString Path = Set.ProviderPath(Provider);
        Lines.push_back(
            {Archive ? QFileInfo(Path).fileName() : Path,
             TextureGroupColour(Archive ? TTextureGroup::InArchive : TTextureGroup::InFolder)});
        for (const QString& Name : Textures)
            Lines.push_back({Name, {}});
    }
    if (!Missing.isEmpty()) {
        if (!Lines.empty()) Lines.push_back({});
        Lines.push_back({tr("Отсутствует"), TextureGroupColour(TTextureGroup::Missing)});
        for (const QString& Name : Missing)
            Lines.push_back({Name, {}});
    }
    WriteColouredLines(Page->NifTextureList, Lines);
}
