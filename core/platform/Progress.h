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

// Hides a bar on every way out of the operation that showed it.
struct TProgressHider {
    IProgress* Bar = nullptr;
    ~TProgressHider() {
        if (Bar) Bar->SetVisible(false);
    }
};

// A bar shown from 0 of Max for the length of one operation, and hidden
// again however the operation ends. A null bar is allowed.
class TShownProgress {
public:
    TShownProgress(IProgress* Bar, int Max) : FBar(Bar), FHider{Bar} {
        if (!FBar) return;
        FBar->SetMax(Max);
        FBar->SetPosition(0);
        FBar->SetVisible(true);
    }
    TShownProgress(const TShownProgress&) = delete;
    TShownProgress& operator=(const TShownProgress&) = delete;
    void SetPosition(int Position) const {
        if (FBar) FBar->SetPosition(Position);
    }

private:
    IProgress* FBar;
    TProgressHider FHider;
};
