#pragma once

#include "core/platform/FileLayer.h"

#include <vector>

// Small reads of a file that mostly move forward, served from a window of
// its bytes that follows them: an archive's records, names and small
// entries lie one after another, so one read of the file serves many.
class TForwardWindow {
public:
    // The window reads Window bytes at a time, more when one read asks for
    // more, never past the end of the file.
    TForwardWindow(const TByteSource& Source, qint64 Window) : FSource(Source), FWindow(Window) {}
    // Count bytes at Position, which the caller has checked lie inside the
    // file; valid until the next call.
    const char* At(qint64 Position, qint64 Count);

private:
    const TByteSource& FSource;
    const qint64 FWindow;
    std::vector<char> FBytes;
    qint64 FStart = 0;
};
