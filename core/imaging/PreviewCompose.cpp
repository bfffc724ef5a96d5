#include "core/imaging/PreviewCompose.h"

namespace {

// Squares of 8 pixels in two light greys, as image editors show
// transparency, counted from the picture's own corner.
inline int Checker(int X, int Y) {
    return ((X >> 3) + (Y >> 3)) & 1 ? 204 : 255;
}

// Channel C of a pixel of alpha A over the checker's grey G.
inline int Over(int C, int A, int G) {
    return (C * A + G * (255 - A) + 127) / 255;
}

} // namespace

QImage ComposePreview(const QImage& Picture, TChannelView View, const QRect& Area) {
    if (Picture.isNull()) return {};
    const QRect Part = Area.isNull() ? Picture.rect() : Area.intersected(Picture.rect());
    if (Part.isEmpty()) return {};
    const QImage Source = (Part == Picture.rect() ? Picture : Picture.copy(Part))
                              .convertToFormat(QImage::Format_ARGB32);
    QImage Out(Part.size(), QImage::Format_RGB32);
    const bool Opaque = !Source.hasAlphaChannel();
    for (int y = 0; y < Part.height(); ++y) {
        const auto* In = reinterpret_cast<const QRgb*>(Source.constScanLine(y));
        auto* Line = reinterpret_cast<QRgb*>(Out.scanLine(y));
        for (int x = 0; x < Part.width(); ++x) {
            const QRgb P = In[x];
            const int A = Opaque ? 255 : qAlpha(P);
            switch (View) {
            case TChannelView::Colour: // alpha dropped, colour kept
                Line[x] = P | 0xff000000u;
                break;
            case TChannelView::Alpha:
                Line[x] = qRgb(A, A, A);
                break;
            case TChannelView::All:
                if (A == 255) {
                    Line[x] = P | 0xff000000u;
                } else {
                    const int G = Checker(Part.x() + x, Part.y() + y);
                    Line[x] =
                        qRgb(Over(qRed(P), A, G), Over(qGreen(P), A, G), Over(qBlue(P), A, G));
                }
                break;
            }
        }
    }
    return Out;
}
