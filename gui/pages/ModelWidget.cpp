/*
 * Shows a model drawn by a shared renderer and lets the user turn, pan and zoom it with the mouse
 * and keys. Each input changes the view held in FView and goes through Changed, which marks the
 * frame stale, asks for a repaint and emits ViewChanged. Draw renders into a cached frame of the
 * widget's size only when that frame is stale or its size differs. This lets paintEvent and Shown
 * share one image without drawing it again needlessly.
 */
#include "gui/pages/ModelWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Degrees a pixel of dragging turns the model, and a key press.
constexpr float DragDegrees = 0.5f, KeyDegrees = 10.f;
// The zoom a wheel notch or a key press gives, and its bounds.
constexpr float ZoomStep = 1.15f, MinZoom = 0.05f, MaxZoom = 50.f;

// The background behind a model, as the command line draws it.
constexpr QRgb Background = qRgb(0x4a, 0x50, 0x58);

} // namespace

TModelWidget::TModelWidget(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("ModelView"));
    setAccessibleName(tr("Модель"));
    // Strong focus lets the arrow and zoom keys reach the widget after a click or Tab.
    setFocusPolicy(Qt::StrongFocus);
    // Draw fills every pixel of the frame, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 64);
}

TModelWidget::~TModelWidget() = default;

void TModelWidget::SetModel(std::shared_ptr<const TModelRenderer> Renderer) {
    FRenderer = std::move(Renderer);
    // A new model starts from the default view rather than the previous model's turn and zoom.
    FView = TModelView{};
    FDirty = true;
    update();
}

void TModelWidget::Clear() {
    FRenderer.reset();
    // The frame is dropped, and at the next paint Draw makes a new one filled with the background.
    FFrame = QImage();
    FDirty = true;
    update();
}

void TModelWidget::Fit() {
    // Only zoom and pan reset; the current yaw and pitch stay.
    FView.Zoom = 1;
    FView.PanX = FView.PanY = 0;
    Changed();
}

void TModelWidget::Changed() {
    FDirty = true;
    update();
    emit ViewChanged();
}

void TModelWidget::Draw() {
    // The size is at least 1×1, so a widget collapsed to zero size still gets a valid image.
    const QSize Size = size().expandedTo(QSize(1, 1));
    if (FFrame.size() != Size) {
        FFrame = QImage(Size, QImage::Format_RGB32);
        FDirty = true;
    }
    // A frame of the same size that is not stale is kept as it is.
    if (!FDirty) return;
    if (FRenderer)
        FRenderer->Render(FFrame, FView, Background);
    else
        FFrame.fill(Background);
    FDirty = false;
}

// Draws first if the view or size changed, so the caller gets the image as it would be painted
// now.
QImage TModelWidget::Shown() {
    Draw();
    return FFrame;
}

void TModelWidget::paintEvent(QPaintEvent*) {
    Draw();
    QPainter Painter(this);
    Painter.drawImage(0, 0, FFrame);
}

void TModelWidget::mousePressEvent(QMouseEvent* Event) {
    setFocus(Qt::MouseFocusReason);
    // The button pressed decides what a drag does: the left button turns the model and any other
    // button pans it.
    FDragging = Event->button();
    FLast = Event->position().toPoint();
}

void TModelWidget::mouseMoveEvent(QMouseEvent* Event) {
    // Without a model, a drag changes nothing.
    if (FDragging == Qt::NoButton || !FRenderer) return;
    const QPoint At = Event->position().toPoint();
    const QPoint D = At - FLast;
    FLast = At;
    if (FDragging == Qt::LeftButton) {
        // The model follows the pointer: dragging right turns its right
        // side away, dragging down tips it toward the viewer.
        FView.Yaw -= float(D.x()) * DragDegrees;
        // Pitch stops at straight up or straight down, so the model cannot tip over the top.
        FView.Pitch = std::clamp(FView.Pitch + float(D.y()) * DragDegrees, -90.f, 90.f);
    } else {
        // Pan is measured in widget heights: 100 pixels of drag on a widget 400 pixels high moves
        // the model 0.25, and qMax keeps the divisor at least 1.
        const float H = float(qMax(1, height()));
        FView.PanX += float(D.x()) / H;
        FView.PanY -= float(D.y()) / H;
    }
    Changed();
}

void TModelWidget::mouseReleaseEvent(QMouseEvent*) {
    // Releasing any button ends the drag.
    FDragging = Qt::NoButton;
}

void TModelWidget::mouseDoubleClickEvent(QMouseEvent*) {
    Fit();
}

void TModelWidget::wheelEvent(QWheelEvent* Event) {
    if (!FRenderer) return;
    // A standard notch is 120, so one notch multiplies the zoom by 1.15, two by about 1.32, and
    // one notch back divides it by 1.15; smaller deltas give fractional powers.
    const float Notches = float(Event->angleDelta().y()) / 120.f;
    FView.Zoom = std::clamp(FView.Zoom * std::pow(ZoomStep, Notches), MinZoom, MaxZoom);
    Changed();
    Event->accept();
}

void TModelWidget::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_Left:
        FView.Yaw += KeyDegrees;
        break;
    case Qt::Key_Right:
        FView.Yaw -= KeyDegrees;
        break;
    case Qt::Key_Up:
        FView.Pitch = std::clamp(FView.Pitch + KeyDegrees, -90.f, 90.f);
        break;
    case Qt::Key_Down:
        FView.Pitch = std::clamp(FView.Pitch - KeyDegrees, -90.f, 90.f);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Equal is taken too, since on many keyboards it is the Plus key without Shift.
        FView.Zoom = std::min(MaxZoom, FView.Zoom * ZoomStep);
        break;
    case Qt::Key_Minus:
        FView.Zoom = std::max(MinZoom, FView.Zoom / ZoomStep);
        break;
    case Qt::Key_Home:
        Fit();
        // Fit already calls Changed, so the shared call below is skipped.
        return;
    default:
        // Other keys go to QWidget, which passes them on to the parent.
        QWidget::keyPressEvent(Event);
        return;
    }
    Changed();
}
