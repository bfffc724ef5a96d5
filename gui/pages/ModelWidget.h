#pragma once

#include "core/model/ModelRenderer.h"

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <memory>

// A model drawn where the preview picture goes, turned with the left
// button, moved with the right or the middle one, zoomed with the wheel;
// with the keyboard: the arrows turn it, + and - zoom, Home fits it again,
// as a double click does. Each paint draws the view at the widget's size
// through the one renderer the command line and the thumbnails use.
class TModelWidget final : public QWidget {
    Q_OBJECT
public:
    explicit TModelWidget(QWidget* Parent = nullptr);
    ~TModelWidget() override;

    // Shows a model from the first view (yaw 30, pitch 20, fitted).
    void SetModel(std::shared_ptr<const TModelRenderer> Renderer);
    // Drops the model and what its drawing held.
    void Clear();
    bool IsEmpty() const { return !FRenderer; }
    // Fits the whole model into view again, keeping how it is turned.
    void Fit();
    const TModelView& View() const { return FView; }
    // The picture as it shows now (tests and screenshots).
    QImage Shown();

    QSize sizeHint() const override { return {400, 400}; }

signals:
    // The view changed by the user's hand.
    void ViewChanged();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Changed();
    // Draws the view into the frame kept for the widget's size.
    void Draw();

    std::shared_ptr<const TModelRenderer> FRenderer;
    TModelView FView;
    QImage FFrame; // kept between paints: turning allocates nothing
    bool FDirty = true;
    QPoint FLast;
    Qt::MouseButton FDragging = Qt::NoButton;
};
