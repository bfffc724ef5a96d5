/*
 * Turns SIGINT and SIGTERM into a stop request that long work polls, through atomic counters
 * shared by the handler and the working thread. TInterruptible counts work that can stop, and
 * THeldSignals counts work that must finish and chooses which notice the handler writes. The
 * handler records a signal in Requested. While signals are held, it also writes the notice and
 * sets a flag that HeldSignalStep turns into one callback on the working thread. Otherwise, with
 * nothing to stop or a stop already asked, it restores the default action and raises the signal
 * again.
 */
#include "core/platform/Interrupt.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

std::atomic<int> Holders{0};
std::atomic<int> Requested{0};
std::atomic<int> HeldCount{0};
std::atomic<int> HeldWork{0};
std::atomic<bool> NoticePending{false};

// Written by the handler: set once before signals come and never freed, so
// the handler reads them without a lock.
struct TNotice {
    std::atomic<const char*> Text{nullptr};
    std::atomic<size_t> Length{0};
};
TNotice Notices[2];

std::function<void(THeldWork)>& Callback() {
    static std::function<void(THeldWork)> Held;
    return Held;
}

void OnSignal(int Signal) {
    if (HeldCount.load() > 0) {
        int None = 0;
        // Only the first signal is kept: the exchange fails when Requested already holds one, so
        // InterruptSignal names the signal that began the stop.
        Requested.compare_exchange_strong(None, Signal);
        const TNotice& Notice = Notices[HeldWork.load()];
        if (const char* Text = Notice.Text.load())
            if (::write(STDERR_FILENO, Text, Notice.Length.load()) < 0) {
                // nothing more can be done from a handler
            }
        NoticePending.store(true);
        return;
    }
    // A second signal finds Requested set and ends the program at once, as does any signal while
    // no TInterruptible lives.
    if (Holders.load() == 0 || Requested.load() != 0) {
        std::signal(Signal, SIG_DFL);
        std::raise(Signal);
        return;
    }
    Requested.store(Signal);
}

} // namespace

void InstallInterruptHandlers() {
    struct sigaction Action {};
    Action.sa_handler = OnSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &Action, nullptr);
    sigaction(SIGTERM, &Action, nullptr);
}

TInterruptible::TInterruptible() {
    ++Holders;
}

TInterruptible::~TInterruptible() {
    --Holders;
}

THeldSignals::THeldSignals(THeldWork Work) {
    SetWork(Work);
    ++HeldCount;
}

THeldSignals::~THeldSignals() {
    HeldSignalStep();
    --HeldCount;
}

void THeldSignals::SetWork(THeldWork Work) {
    HeldWork.store(int(Work));
}

void SetHeldSignalNotice(THeldWork Work, const QByteArray& Text) {
    // Kept for the life of the program: a handler may be reading the old one.
    auto* Copy = new char[size_t(Text.size()) + 1];
    std::copy(Text.constData(), Text.constData() + Text.size() + 1, Copy);
    // Text is cleared before Length changes, so a handler never pairs the new length with the old
    // text; in between it sees no text and writes nothing.
    Notices[int(Work)].Text.store(nullptr);
    Notices[int(Work)].Length.store(size_t(Text.size()));
    Notices[int(Work)].Text.store(Copy);
}

void SetHeldSignalCallback(std::function<void(THeldWork)> Held) {
    Callback() = std::move(Held);
}

void HeldSignalStep() {
    // The relaxed load keeps the common path cheap; the exchange makes each pending notice give
    // one callback only.
    if (!NoticePending.load(std::memory_order_relaxed) || !NoticePending.exchange(false)) return;
    if (Callback()) Callback()(THeldWork(HeldWork.load()));
}

bool InterruptRequested() {
    return Requested.load(std::memory_order_relaxed) != 0;
}

int InterruptSignal() {
    return Requested.load();
}

void ExitThroughInterrupt() {
    if (const int Signal = Requested.load()) {
        std::signal(Signal, SIG_DFL);
        std::raise(Signal);
    }
}

void ResetInterrupt() {
    Requested.store(0);
    NoticePending.store(false);
}
