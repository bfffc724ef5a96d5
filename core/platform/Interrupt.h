#pragma once

#include <QByteArray>
#include <functional>
#include <stdexcept>

// Ctrl+C and termination requests (SIGINT, SIGTERM) while long work runs.
// Work that can stop cleanly holds a TInterruptible while it runs; a signal
// then asks it to stop at its next step, and it cleans up after itself and
// raises TInterrupted. With no such work under way, or at a second signal,
// the signal takes its usual course at once, unless signals are held.
void InstallInterruptHandlers();

class TInterruptible {
public:
    TInterruptible();
    ~TInterruptible();
    TInterruptible(const TInterruptible&) = delete;
    TInterruptible& operator=(const TInterruptible&) = delete;
};

// What work that holds signals is doing, for the notice a signal gets.
enum class THeldWork {
    Staging,         // writing a tree aside: a signal stops it and the tree is cleared
    MovingIntoPlace, // putting a finished tree in place: that is finished first
};

// While one lives, no signal ends the program at once, however many come:
// the work under way leaves the disk whole only when it ends its own way (a
// staging folder cleared, or a tree wholly moved into place). Every signal
// asks the work to stop as with TInterruptible, and the user is told at
// once what is being finished; the program ends by the signal afterwards.
class THeldSignals {
public:
    explicit THeldSignals(THeldWork Work);
    ~THeldSignals();
    THeldSignals(const THeldSignals&) = delete;
    THeldSignals& operator=(const THeldSignals&) = delete;
    void SetWork(THeldWork Work);
};

// The text that the signal handler itself writes to standard error when a
// signal comes while signals are held for Work (the command line's: it is
// seen even while one system call takes long). Set before signals come.
void SetHeldSignalNotice(THeldWork Work, const QByteArray& Text);
// Called on the working thread at its next step after such a signal, for a
// front end that cannot be told from a signal handler (the window).
void SetHeldSignalCallback(std::function<void(THeldWork)> Callback);
// A step of work that holds signals: runs the callback once for the signals
// that came since the last step.
void HeldSignalStep();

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
