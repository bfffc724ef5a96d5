#include "gui/pages/PictureView.h"

#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Screen readers hear the picture as a picture.
QAccessibleInterface* PictureFactory(const QString&, QObject* Object) {
    if (auto* View = qobject_cast<TPictureView*>(Object))
        return new QAccessibleWidget(View, QAccessible::Graphic);
    return nullptr;
}

} // namespace

TPictureView::TPictureView(QWidget* Parent) : QWidget(Parent) {
    static const bool Installed = [] {
        QAccessible::installFactory(PictureFactory);
        return true;
    }();
    Q_UNUSED(Installed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TPictureView::SetPicture(const QImage& Picture, TChannelView View, QSize Size) {
    FView = View;
    FSize = Size;
    FWidth = Picture.width();
    // A picture shown smaller is composed and reduced once, here (reducing
    // first would lose the colour of transparent pixels); one shown at its
    // size or enlarged is composed part by part as it is painted.
    FComposed =
        !Picture.isNull() && (Size.width() < Picture.width() || Size.height() < Picture.height());
    FSource = FComposed ? ComposePreview(Picture, View)
                              .scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        : Picture;
    resize(ShownSize());
    update();
}

void TPictureView::Clear() {
    FSource = QImage();
    FSize = QSize();
    resize(0, 0);
    update();
}

void TPictureView::paintEvent(QPaintEvent* Event) {
    if (IsEmpty()) return;
    QPainter Painter(this);
    const QRect Exposed = Event->rect().intersected(QRect(QPoint(), FSize));
    if (Exposed.isEmpty()) return;
    if (FComposed) {
        Painter.drawImage(Exposed, FSource, Exposed);
        return;
    }
    if (FSource.size() == FSize) {
        Painter.drawImage(Exposed.topLeft(), ComposePreview(FSource, FView, Exposed));
        return;
    }
    // Enlarged: the source pixels under the exposed part, each drawn as a
    // sharp square, as texture artists want to see them.
    const double Sx = double(FSize.width()) / FSource.width();
    const double Sy = double(FSize.height()) / FSource.height();
    const QRect Part = QRect(QPoint(int(Exposed.left() / Sx), int(Exposed.top() / Sy)),
                             QPoint(int(Exposed.right() / Sx), int(Exposed.bottom() / Sy)))
                           .intersected(FSource.rect());
    const QRectF Target(Part.x() * Sx, Part.y() * Sy, Part.width() * Sx, Part.height() * Sy);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Painter.drawImage(Target, ComposePreview(FSource, FView, Part));
}

QImage TPictureView::Shown() const {
    if (IsEmpty()) return {};
    if (FComposed) return FSource;
    const QImage Whole = ComposePreview(FSource, FView);
    return Whole.size() == FSize
               ? Whole
               : Whole.scaled(FSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
