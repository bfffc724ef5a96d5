#pragma once

#include <QImage>
#include <QRect>

// Which channels the preview shows: the picture over a checkerboard where
// it is transparent, its colour alone (opaque), or its alpha alone as grey.
enum class TChannelView { All = 0, Colour = 1, Alpha = 2 };

// The picture as the preview shows it, in the screen's format: the whole
// picture, or only Area of it (in the picture's pixels), so that a large
// picture is composed only where it is seen. The checkerboard keeps its
// place in the picture whatever part is composed.
QImage ComposePreview(const QImage& Picture, TChannelView View, const QRect& Area = {});
