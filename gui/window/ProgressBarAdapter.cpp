#include "gui/window/ProgressBarAdapter.h"

#include <QProgressBar>

namespace {
// Positions closer together than this are not shown; the eye cannot tell.
constexpr qint64 RepaintEveryMs = 100;
} // namespace

void TProgressBarAdapter::SetMax(int Max) {
    FBar->setRange(0, qMax(0, Max));
}

void TProgressBarAdapter::SetPosition(int Position) {
    // QProgressBar repaints itself at once whenever its value moves it
    // visibly: the value is handed on only every so often.
    if (FBar->isVisible() && FShown.elapsed() < RepaintEveryMs) return;
    FBar->setValue(qBound(FBar->minimum(), Position, FBar->maximum()));
    if (FBar->isVisible()) {
        FBar->repaint();
        FShown.restart();
    }
}

void TProgressBarAdapter::SetVisible(bool Visible) {
    // Shown, the bar is painted with its first position that comes after a
    // moment: work that ends sooner does not make it flash.
    FBar->setVisible(Visible);
    FShown.restart();
}
