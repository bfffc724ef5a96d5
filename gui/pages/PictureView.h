#pragma once

#include "core/imaging/PreviewCompose.h"

#include <QImage>
#include <QWidget>

// The preview's picture. It keeps the decoded sub-image as it is and paints
// only the part a paint asks for, composed as its channel view says: a
// texture of 4096 x 4096 is shown without converting all its 16 million
// pixels first. A picture shown smaller is reduced once, as it is set.
class TPictureView final : public QWidget {
    Q_OBJECT
public:
    explicit TPictureView(QWidget* Parent = nullptr);

    // Shows Picture in View at Size (its own size, or zoomed, or fitted).
    void SetPicture(const QImage& Picture, TChannelView View, QSize Size);
    void Clear();
    bool IsEmpty() const { return FSource.isNull(); }
    // The picture's size on screen; empty when there is none.
    QSize ShownSize() const { return IsEmpty() ? QSize() : FSize; }
    // How large it shows against its own size (1 at 100%); 0 when empty.
    double Scale() const { return IsEmpty() || FWidth <= 0 ? 0 : double(FSize.width()) / FWidth; }
    // The whole picture as it shows (tests and screenshots).
    QImage Shown() const;

    QSize sizeHint() const override { return ShownSize(); }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QImage FSource;         // the decoded picture, or its composed reduction
    bool FComposed = false; // FSource is the reduction, composed already
    TChannelView FView = TChannelView::All;
    QSize FSize;
    int FWidth = 0; // the picture's own width
};
