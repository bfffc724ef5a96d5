#pragma once

#include <QByteArray>

class IBrowserHost;
class TMultiImage;
class TPage;

// Decodes Bytes into Image and, when every sub-image is valid, shows the
// first one in Page's picture with the image information bar. Otherwise the
// bar turns to "unsupported" and the picture shown before stays.
void ShowPreview(TMultiImage& Image, const QByteArray& Bytes, IBrowserHost& Host, TPage* Page);
// The active sub-image of Image into Page's picture; nothing without a page.
void PaintPreview(const TMultiImage& Image, TPage* Page);
