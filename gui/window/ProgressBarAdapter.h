#pragma once

#include "core/platform/Progress.h"

#include <QElapsedTimer>

class QProgressBar;

// The status bar's progress bar lent to long work on the window's thread:
// the bar is repainted as the position moves, since the event loop does not
// run meanwhile, but at most every few milliseconds.
class TProgressBarAdapter final : public IProgress {
public:
    explicit TProgressBarAdapter(QProgressBar* Bar) : FBar(Bar) {}
    void SetMax(int Max) override;
    void SetPosition(int Position) override;
    void SetVisible(bool Visible) override;

private:
    QProgressBar* FBar;
    QElapsedTimer FShown; // since it was shown or last painted
};
