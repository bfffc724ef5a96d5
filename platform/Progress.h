#pragma once

// The progress bar that a caller lends to long operations of the core. The
// window adapts it to its status-bar bar; the command line prints it on a
// terminal; tests record every call.
class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void SetMax(int Max) = 0;
    virtual void SetPosition(int Position) = 0;
    virtual void SetVisible(bool Visible) = 0;
};
