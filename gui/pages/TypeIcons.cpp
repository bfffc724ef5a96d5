/*
 * Draws the program's icons and placeholder pictures with QPainter on transparent pixmaps and
 * images, so no image files are loaded. FileTypeIcons builds its list from TypeIcon and MenuIcon
 * in an order that callers index into. OverriddenIcon and MarkOverridden share one disc painter,
 * so small icons and large pictures get the same mark, scaled to their width. PlaceholderPicture
 * keeps each size it has drawn in a function-static hash for the rest of the run.
 */
#include "gui/pages/TypeIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A sheet with a folded corner, a coloured band and a short label; a
// plain sheet without a band.
QIcon TypeIcon(const QColor& Band, const QString& Label) {
    QPixmap P(16, 16);
    P.fill(Qt::transparent);
    QPainter G(&P);
    G.setRenderHint(QPainter::Antialiasing);
    // Half-pixel coordinates put the one-pixel outline on pixel centres, so antialiasing leaves it
    // sharp; the cut from 10.5 to 13.5 is the folded corner.
    QPainterPath Sheet;
    Sheet.moveTo(2.5, 0.5);
    Sheet.lineTo(10.5, 0.5);
    Sheet.lineTo(13.5, 3.5);
    Sheet.lineTo(13.5, 15.5);
    Sheet.lineTo(2.5, 15.5);
    Sheet.closeSubpath();
    G.setPen(QColor(110, 110, 110));
    G.setBrush(Qt::white);
    G.drawPath(Sheet);
    // An invalid colour, as FileTypeIcons passes for index 6, picks the band-less sheet with three
    // grey text lines in place of a label.
    if (!Band.isValid()) {
        G.setPen(QColor(160, 160, 160));
        for (const qreal Y : {5.5, 8.5, 11.5})
            G.drawLine(QPointF(4.5, Y), QPointF(11.5, Y));
        return QIcon(P);
    }
    // The band spans all 16 pixels, past the sheet's sides, over rows 8 to 14, and the 6-pixel
    // bold label is centred in that same rectangle.
    G.fillRect(QRectF(0, 8, 16, 7), Band);
    QFont F = G.font();
    F.setPixelSize(6);
    F.setBold(true);
    G.setFont(F);
    G.setPen(Qt::white);
    G.drawText(QRectF(0, 8, 16, 7), Qt::AlignCenter, Label);
    return QIcon(P);
}

QIcon MenuIcon() {
    QPixmap P(16, 16);
    P.fill(Qt::transparent);
    QPainter G(&P);
    for (int y : {3, 7, 11})
        G.fillRect(QRect(2, y, 12, 2), QColor(70, 70, 70));
    return QIcon(P);
}

} // namespace

QList<QIcon> FileTypeIcons() {
    // The order here is the index contract: 0 to 4 are the labelled types, 5 the menu bars and 6
    // the plain sheet.
    return {TypeIcon(QColor(40, 110, 200), QStringLiteral("DDS")),
            TypeIcon(QColor(150, 70, 190), QStringLiteral("TGA")),
            TypeIcon(QColor(220, 120, 30), QStringLiteral("JPG")),
            TypeIcon(QColor(40, 150, 90), QStringLiteral("BMP")),
            TypeIcon(QColor(190, 50, 50), QStringLiteral("NIF")),
            MenuIcon(),
            TypeIcon(QColor(), QString())};
}

QIcon NewArchiveIcon() {
    QPixmap P(24, 24);
    P.fill(Qt::transparent);
    QPainter G(&P);
    G.setRenderHint(QPainter::Antialiasing);
    G.setPen(QColor(120, 85, 40));
    G.setBrush(QColor(215, 170, 100));
    G.drawRoundedRect(QRectF(1.5, 6.5, 17, 14), 2, 2);
    G.drawLine(QPointF(1.5, 10.5), QPointF(18.5, 10.5));
    G.setPen(Qt::NoPen);
    G.setBrush(QColor(40, 150, 60));
    G.drawEllipse(QRectF(12, 0, 12, 12));
    G.setBrush(Qt::white);
    G.drawRect(QRectF(17, 2.5, 2, 7));
    G.drawRect(QRectF(14.5, 5, 7, 2));
    return QIcon(P);
}

QImage PlaceholderPicture(int Size) {
    // Drawn once for each size: its text is rasterised.
    static QHash<int, QImage> Drawn;
    if (const auto Found = Drawn.constFind(Size); Found != Drawn.cend()) return *Found;
    QImage I(Size, Size, QImage::Format_ARGB32_Premultiplied);
    I.fill(Qt::transparent);
    QPainter G(&I);
    G.setRenderHint(QPainter::Antialiasing);
    // For Size 64 this gives a margin of 8, a 48 x 48 dashed rounded square with radius 8, a pen
    // about 2.7 wide and a 32-pixel question mark.
    const qreal M = Size / 8.0;
    G.setPen(QPen(QColor(150, 150, 150), qMax(1.0, Size / 24.0), Qt::DashLine));
    G.setBrush(QColor(235, 235, 235));
    G.drawRoundedRect(QRectF(M, M, Size - 2 * M, Size - 2 * M), M, M);
    QFont F = G.font();
    F.setPixelSize(Size / 2);
    F.setBold(true);
    G.setFont(F);
    G.setPen(QColor(150, 150, 150));
    G.drawText(QRectF(0, 0, Size, Size), Qt::AlignCenter, QStringLiteral("?"));
    // The painter is ended before the image is stored, so the cached copy and the returned copy
    // both hold the finished drawing.
    G.end();
    Drawn.insert(Size, I);
    return I;
}

namespace {

// An orange disc at the top right corner of a picture Width wide, ringed in
// white so that any colour under it leaves it seen.
void DrawOverriddenMark(QPainter& G, int Width) {
    // Integer division with a floor of 6: a 16-wide icon gets a 6-pixel disc (16 / 5 is 3), and a
    // 128-wide picture gets one of 25.
    const qreal D = qMax(6, Width / 5);
    G.setRenderHint(QPainter::Antialiasing);
    G.setPen(QPen(Qt::white, 1));
    G.setBrush(QColor(230, 120, 0));
    G.drawEllipse(QRectF(Width - D - 0.5, 0.5, D, D));
}

} // namespace

QIcon OverriddenIcon(const QIcon& Base) {
    QPixmap P(16, 16);
    P.fill(Qt::transparent);
    QPainter G(&P);
    G.drawPixmap(0, 0, Base.pixmap(16, 16));
    DrawOverriddenMark(G, 16);
    return QIcon(P);
}

void MarkOverridden(QImage& Picture) {
    if (Picture.isNull()) return;
    // QPainter cannot paint on every QImage format, indexed ones among them, so the picture is
    // converted first.
    if (Picture.format() != QImage::Format_ARGB32_Premultiplied)
        Picture = Picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter G(&Picture);
    DrawOverriddenMark(G, Picture.width());
}
