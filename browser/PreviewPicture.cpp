/*
 * Decodes bytes into a multi-image, reports support to the host, and paints the active sub-image
 * into a page's picture label.
 */
#include "browser/PreviewPicture.h"

#include "browser/BrowserHost.h"
#include "browser/FramePage.h"
#include "imaging/MultiImage.h"

#include <QLabel>
#include <QPixmap>

void ShowPreview(TMultiImage& Image, const QByteArray& Bytes, IBrowserHost& Host, TPage* Page) {
    if (!Image.LoadFromBytes(Bytes) || Image.ImageCount() == 0 || !Image.AllImagesValid()) {
        Host.SetUnsupported();
        return;
    }
    // The first sub-image is made active before the host's bar reads Image, and PaintPreview then
    // draws that same one.
    Image.SetActiveImage(0);
    Host.SetSupported(Image);
    PaintPreview(Image, Page);
}

void PaintPreview(const TMultiImage& Image, TPage* Page) {
    const int Active = Image.ActiveImage();
    if (!Page || Active < 0) return;
    const QImage Picture = Image.ToQImage(Active);
    if (!Picture.isNull()) Page->Image->setPixmap(QPixmap::fromImage(Picture));
}
