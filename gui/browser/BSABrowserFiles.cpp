// The browser's file lists: a folder's files as names with type icons, or
// the icons\ folder as pictures.
#include "core/archive/BSAUnit.h"
#include "core/archive/DataSet.h"
#include "core/imaging/ImageResize.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/BrowseSource.h"
#include "gui/pages/FileItemDelegate.h"
#include "gui/pages/FileListModel.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/TypeIcons.h"

#include <QListView>
#include <algorithm>

void TBSABrowser::PageFoldersClick(TPage* Page, const QString& Path) {
    if (!FSource) return;
    const TBSAFolder* Folder = FSource->Root().GetBSAFolder(Page->CaptionID, Path);
    if (Page->CaptionID.toLower() == QLatin1String("icons\\") && PaintIcons)
        PaintIconz(Page, Folder);
    else
        PaintBSAFileStructure(Page, Folder);
}

void TBSABrowser::SetIconOptions(bool Paint, int Size) {
    if (Paint == PaintIcons && Size == IconSize) return;
    PaintIcons = Paint;
    IconSize = Size;
    for (TPage* Page : FPages)
        if (Page && Page->CaptionID.toLower() == QLatin1String("icons\\") &&
            Page->HasSelectedFolder())
            PageFoldersClick(Page, Page->SelectedFolder());
}

void TBSABrowser::PaintBSAFileStructure(TPage* Page, const TBSAFolder* Folder) {
    std::vector<TFileListModel::TItem> Items;
    const TDataSet* Set = DataSet();
    if (Folder) {
        Items.reserve(size_t(Folder->Count()));
        for (int k = 0; k < Folder->Count(); ++k) {
            const TFileRec Rec = Folder->GetFile(k);
            Items.push_back(
                {Rec.Name.toString(), Rec.BSAIndex, 0, Set && Set->IsOverridden(Rec.BSAIndex)});
        }
    }
    QListView* Files = Page->Files;
    Files->setViewMode(QListView::ListMode);
    Files->setFlow(QListView::TopToBottom);
    Files->setWrapping(true);
    Files->setIconSize(QSize(16, 16));
    Files->setGridSize(QSize());
    Files->setSpacing(0);
    Files->setDragEnabled(true); // a view mode's movement turns dragging off
    Page->FilesModel->SetList(std::move(Items), FImgList);
}

void TBSABrowser::PaintIconz(TPage* Page, const TBSAFolder* Folder) {
    QListView* Files = Page->Files;
    Files->setViewMode(QListView::IconMode);
    Files->setFlow(QListView::LeftToRight);
    Files->setWrapping(true);
    Files->setMovement(QListView::Static);
    Files->setDragEnabled(true); // out of the program, never within the view
    Files->setIconSize(QSize(IconSize, IconSize));
    const int Spacing = IconSize == 48 ? 84 : 64;
    // High enough for two lines of a name under the icon, and a gap.
    Files->setGridSize(
        QSize(Spacing, qMax(Spacing, TFileItemDelegate::IconItemHeight(*Files) + Spacing / 16)));
    std::vector<TFileListModel::TItem> Items;
    std::vector<QImage> Pictures;
    if (!Folder) {
        Page->FilesModel->SetPictures({}, {});
        return;
    }
    const int N = Folder->Count();
    // Progress only for folders of more than 48 files.
    const TShownProgress Shown(N > 48 ? FProgress : nullptr, N - 1);
    // One decoder and one buffer for every file; an entry that gives no
    // picture (empty, not an image, damaged, unreadable) gets the
    // placeholder, never the picture before it, and the painting goes on.
    QByteArray Bytes;
    TMultiImage Image;
    const QImage Placeholder = PlaceholderPicture(IconSize);
    // Sorted as the list view sorts, and decoded in the order shown.
    const TDataSet* Set = DataSet();
    Items.reserve(size_t(N));
    for (int i = 0; i < N; ++i) {
        const TFileRec Rec = Folder->GetFile(i);
        Items.push_back(
            {Rec.Name.toString(), Rec.BSAIndex, 0, Set && Set->IsOverridden(Rec.BSAIndex)});
    }
    TFileListModel::SortByName(Items);
    // Read in the archive's order, where the data lie one after another,
    // each picture put at its place in the order shown.
    std::vector<int> ByData(static_cast<size_t>(N));
    for (int i = 0; i < N; ++i)
        ByData[size_t(i)] = i;
    std::sort(ByData.begin(), ByData.end(),
              [&](int L, int R) { return Items[size_t(L)].BSAIndex < Items[size_t(R)].BSAIndex; });
    Pictures.resize(size_t(N));
    for (int k = 0; k < N; ++k) {
        const int i = ByData[size_t(k)];
        QImage Picture;
        try {
            Bytes = FSource->Read(Items[size_t(i)].BSAIndex);
            if (Image.LoadFromBytes(Bytes) && Image.AllImagesValid())
                Picture = IconPicture(Image, IconSize);
        } catch (const TFileError&) {
        }
        Pictures[size_t(i)] = Picture.isNull() ? Placeholder : Picture;
        if (Items[size_t(i)].Overridden) MarkOverridden(Pictures[size_t(i)]);
        Shown.SetPosition(k);
    }
    Page->FilesModel->SetPictures(std::move(Items), Pictures);
}
