#include "gui/pages/PreviewPicture.h"

#include "core/imaging/MultiImage.h"
#include "core/platform/MemIniFile.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PictureView.h"
#include "gui/pages/WindowHost.h"

#include <QCoreApplication>

bool ShowPreview(TMultiImage& Image, const QByteArray& Bytes, IWindowHost& Host, TPage* Page) {
    // A picture that cannot be shown says why, rather than leaving a blank.
    auto NotShown = [&] {
        if (!Image.Error().isEmpty())
            Host.ShowFileStatus(
                QCoreApplication::translate("PreviewPicture", "Картинка не показана: %1")
                    .arg(Image.Error()));
    };
    if (!Image.LoadFromBytes(Bytes) || Image.ImageCount() == 0 || !Image.AllImagesValid()) {
        Host.SetUnsupported(&Image);
        // No picture of another file stays beside this one's name.
        if (Page) Page->Image->Clear();
        NotShown();
        return false;
    }
    Image.SetActiveImage(0);
    Host.SetSupported(Image);
    PaintPreview(Image, Page, Host);
    // A picture shown takes the place of what was said of the one before.
    if (Image.Error().isEmpty())
        Host.ForgetFileStatus();
    else
        NotShown();
    return true;
}

void PaintPreview(const TMultiImage& Image, TPage* Page, const IWindowHost& Host) {
    const int Active = Image.ActiveImage();
    if (!Page || Active < 0) return;
    const TPreviewOptions& Options = Host.PreviewOptions();
    const QImage Picture = Image.ToQImage(Active);
    if (Picture.isNull()) { // a format named but not drawn: no picture of another file stays
        Page->Image->Clear();
        return;
    }
    QSize Size = Picture.size();
    if (Options.Fit)
        Size.scale(Page->ImageArea().expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    else if (Options.Zoom != 1.0)
        Size = (QSizeF(Size) * Options.Zoom).toSize().expandedTo(QSize(1, 1));
    Page->Image->SetPicture(Picture, Options.Channels, Size);
}

namespace {
const QString Section = QStringLiteral("Preview");
}

void TPreviewOptions::Load(const TMemIniFile& Ini) {
    Fit = Ini.ReadBool(Section, QStringLiteral("Fit"), false);
    const int Percent = Ini.ReadInteger(Section, QStringLiteral("Zoom"), 100);
    Zoom = qBound(MinZoom, Percent / 100.0, MaxZoom);
    const int View = Ini.ReadInteger(Section, QStringLiteral("Channels"), 0);
    Channels = View == 1   ? TChannelView::Colour
               : View == 2 ? TChannelView::Alpha
                           : TChannelView::All;
}

void TPreviewOptions::Save(TMemIniFile& Ini) const {
    Ini.WriteBool(Section, QStringLiteral("Fit"), Fit);
    Ini.WriteInteger(Section, QStringLiteral("Zoom"), qRound(Zoom * 100));
    Ini.WriteInteger(Section, QStringLiteral("Channels"), int(Channels));
}
