/*
 * Adapts a QProgressBar to the progress calls. Positions are clamped to the bar's range, and the
 * bar is repainted at once at most about every 30 ms, so it updates even while the event loop is
 * busy.
 */
#include "app/ProgressBarAdapter.h"

#include <QProgressBar>

namespace {
// Repaints closer together than this are skipped; the eye cannot tell.
constexpr qint64 RepaintEveryMs = 30;
}

void TProgressBarAdapter::SetMax(int Max) {
    FBar->setRange(0, qMax(0, Max));
}

void TProgressBarAdapter::SetPosition(int Position) {
    FBar->setValue(qBound(FBar->minimum(), Position, FBar->maximum()));
    if (FBar->isVisible() && (!FPainted.isValid() || FPainted.elapsed() >= RepaintEveryMs)) {
        FBar->repaint();
        FPainted.restart();
    }
}

void TProgressBarAdapter::SetVisible(bool Visible) {
    FBar->setVisible(Visible);
    if (Visible) {
        FBar->repaint();
        FPainted.restart();
    }
}
