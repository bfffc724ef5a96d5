#include "core/platform/Interrupt.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> Holders{0};
std::atomic<int> Requested{0};

void OnSignal(int Signal) {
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
}
