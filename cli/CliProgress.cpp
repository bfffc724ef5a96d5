/*
 * Draws a progress line on a stream such as stderr, redrawn in place and only when its whole
 * percentage changes. SetMax resets the last drawn percentage so that the next position is drawn.
 * SetVisible(false) and the destructor erase the line, but only if one was drawn.
 */
#include "cli/CliProgress.h"

TTerminalProgress::TTerminalProgress(FILE* Stream, QString Label)
    : FStream(Stream), FLabel(std::move(Label)) {}

TTerminalProgress::~TTerminalProgress() {
    SetVisible(false);
}

void TTerminalProgress::SetMax(int Max) {
    FMax = Max;
    // A new maximum can leave the percentage unchanged, so forgetting the shown one makes the next
    // position draw.
    FShownPercent = -1;
}

void TTerminalProgress::SetPosition(int Position) {
    FPosition = Position;
    Draw();
}

void TTerminalProgress::SetVisible(bool Visible) {
    if (Visible) {
        Draw();
        return;
    }
    if (FShown) {
        // "\r" returns to the line's start, and "\033[K" erases to its end, leaving no bar behind.
        std::fputs("\r\033[K", FStream);
        std::fflush(FStream);
    }
    FShown = false;
    FShownPercent = -1;
}

void TTerminalProgress::Draw() {
    // qint64 keeps Position * 100 from overflowing int. Example: 3 of 8 gives 37. A maximum of 0
    // reads as 100.
    const int Percent = FMax > 0 ? int(qint64(FPosition) * 100 / FMax) : 100;
    if (Percent == FShownPercent) return;
    FShownPercent = Percent;
    FShown = true;
    std::fprintf(FStream, "\r%s %3d%% (%d/%d)", FLabel.toUtf8().constData(), Percent, FPosition,
                 FMax);
    std::fflush(FStream);
}
