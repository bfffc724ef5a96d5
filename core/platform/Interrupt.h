#pragma once

#include <stdexcept>

// Ctrl+C and termination requests (SIGINT, SIGTERM) while long work runs.
// Work that can stop cleanly holds a TInterruptible while it runs; a signal
// then asks it to stop at its next step, and it cleans up after itself and
// raises TInterrupted. With no such work under way, or at a second signal,
// the signal takes its usual course at once.
void InstallInterruptHandlers();

class TInterruptible {
public:
    TInterruptible();
    ~TInterruptible();
    TInterruptible(const TInterruptible&) = delete;
    TInterruptible& operator=(const TInterruptible&) = delete;
};

// Whether a signal asked the work under way to stop.
bool InterruptRequested();
// The signal that asked, or 0. Once the work has cleaned up, the program
// ends through it (ExitThroughInterrupt).
int InterruptSignal();
void ExitThroughInterrupt();
// Forgets a stop that has been handled, for work that goes on (tests).
void ResetInterrupt();

class TInterrupted : public std::runtime_error {
public:
    TInterrupted() : std::runtime_error("interrupted") {}
};
