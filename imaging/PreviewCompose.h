#pragma once

#include <QImage>

// Which channels the preview shows: the picture over a checkerboard where
// it is transparent, its colour alone (opaque), or its alpha alone as grey.
enum class TChannelView { All = 0, Colour = 1, Alpha = 2 };

// The picture as the preview shows it, in the screen's format.
QImage ComposePreview(const QImage& Picture, TChannelView View);
