/*
 * Turns a picture into an opaque RGB32 preview for one channel view: the colour without alpha, the
 * alpha as grey, or the whole picture blended over a checkerboard. Every path first converts to
 * ARGB32 so that pixels can be read as QRgb values.
 */
#include "imaging/PreviewCompose.h"

#include <QPainter>

namespace {

// Squares of 8 pixels in two light greys, as image editors show
// transparency.
QImage Checkerboard(QSize Size) {
    QImage Board(Size, QImage::Format_RGB32);
    for (int y = 0; y < Size.height(); ++y) {
        auto* Line = reinterpret_cast<QRgb*>(Board.scanLine(y));
        for (int x = 0; x < Size.width(); ++x)
            Line[x] = ((x >> 3) + (y >> 3)) & 1 ? qRgb(204, 204, 204) : qRgb(255, 255, 255);
    }
    return Board;
}

} // namespace

QImage ComposePreview(const QImage& Picture, TChannelView View) {
    if (Picture.isNull()) return {};
    const QImage Source = Picture.convertToFormat(QImage::Format_ARGB32);
    switch (View) {
    case TChannelView::Colour: {
        QImage Out = Source.convertToFormat(QImage::Format_RGB32); // alpha dropped, colour kept
        return Out;
    }
    case TChannelView::Alpha: {
        QImage Out(Source.size(), QImage::Format_RGB32);
        for (int y = 0; y < Source.height(); ++y) {
            const auto* In = reinterpret_cast<const QRgb*>(Source.constScanLine(y));
            auto* Line = reinterpret_cast<QRgb*>(Out.scanLine(y));
            for (int x = 0; x < Source.width(); ++x) {
                const int A = qAlpha(In[x]);
                Line[x] = qRgb(A, A, A);
            }
        }
        return Out;
    }
    case TChannelView::All:
        break;
    }
    // Without alpha nothing would show through, so the board is skipped.
    if (!Source.hasAlphaChannel()) return Source.convertToFormat(QImage::Format_RGB32);
    QImage Out = Checkerboard(Source.size());
    QPainter Painter(&Out);
    // QPainter's default source-over blending lets the board show through in proportion to
    // transparency.
    Painter.drawImage(0, 0, Source);
    return Out;
}
