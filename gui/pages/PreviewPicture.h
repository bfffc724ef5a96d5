#pragma once

#include "core/imaging/PreviewCompose.h"

#include <QByteArray>

class IWindowHost;
class TMemIniFile;
class TMultiImage;
class TPage;

// How the preview shows a picture: fitted to its area or at a zoom factor,
// and which channels. Kept in the settings' "Preview" section.
struct TPreviewOptions {
    bool Fit = false;
    double Zoom = 1.0; // 1 is 100%
    TChannelView Channels = TChannelView::All;

    static constexpr double MinZoom = 1.0 / 16, MaxZoom = 16;
    void Load(const TMemIniFile& Ini);
    void Save(TMemIniFile& Ini) const;
};

// Decodes Bytes into Image and, when every sub-image is valid, shows the
// first one in Page's picture with the image information bar; true then.
// Otherwise the bar turns to "unsupported" (naming the format a texture was
// refused for) and the picture shown before goes; the status bar says why.
bool ShowPreview(TMultiImage& Image, const QByteArray& Bytes, IWindowHost& Host, TPage* Page);
// The active sub-image of Image into Page's picture as the host's preview
// options say; nothing without a page.
void PaintPreview(const TMultiImage& Image, TPage* Page, const IWindowHost& Host);
