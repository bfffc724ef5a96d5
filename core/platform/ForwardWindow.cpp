#include "core/platform/ForwardWindow.h"

const char* TForwardWindow::At(qint64 Position, qint64 Count) {
    // No bytes may be asked for at the very end, where a window holds none.
    static const char Nothing = 0;
    if (Count == 0) return &Nothing;
    if (Position < FStart || Position + Count > FStart + qint64(FBytes.size())) {
        FStart = Position;
        FBytes.resize(size_t(qMin(qMax(FWindow, Count), FSource.Size() - Position)));
        FSource.ReadExact(Position, FBytes.data(), qint64(FBytes.size()));
    }
    return FBytes.data() + (Position - FStart);
}
