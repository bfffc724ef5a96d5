/*
 * Runs Work for each run on two worker threads and passes each finished run to Done on the calling
 * thread, in run order. One mutex and condition variable guard the shared state. Next is the next
 * run to hand out, Finished counts the runs Done has taken, and Ready marks the runs whose Work
 * has completed. Fail keeps the first exception and sets Stop, which every wait checks.
 */
#include "platform/OrderedRuns.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

void RunOrdered(std::size_t Runs, std::size_t Ahead,
                const std::function<void(std::size_t, int)>& Work,
                const std::function<void(std::size_t)>& Done) {
    if (Runs == 1) { // not worth a thread
        Work(0, 0);
        Done(0);
        return;
    }
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<char> Ready(Runs, 0);
    std::size_t Next = 0, Finished = 0;
    bool Stop = false;
    std::exception_ptr Error;
    auto Fail = [&](std::exception_ptr E) {
        const std::lock_guard<std::mutex> Guard(Lock);
        if (!Error) Error = E;
        Stop = true;
        Changed.notify_all();
    };

    auto Worker = [&](int Index) {
        for (;;) {
            std::size_t Run;
            {
                std::unique_lock<std::mutex> Guard(Lock);
                Changed.wait(Guard,
                             [&] { return Stop || Next >= Runs || Next < Finished + Ahead; });
                if (Stop || Next >= Runs) return;
                Run = Next++;
            }
            try {
                Work(Run, Index);
            } catch (...) {
                Fail(std::current_exception());
                return;
            }
            const std::lock_guard<std::mutex> Guard(Lock);
            Ready[Run] = 1;
            Changed.notify_all();
        }
    };

    {
        std::vector<std::jthread> Workers;
        Workers.emplace_back(Worker, 0);
        Workers.emplace_back(Worker, 1);
        try {
            for (std::size_t Run = 0; Run < Runs; ++Run) {
                {
                    std::unique_lock<std::mutex> Guard(Lock);
                    Changed.wait(Guard, [&] { return Ready[Run] || Stop; });
                    // Woken by Stop while this run is unfinished. Runs that had already finished,
                    // in order, before it were still passed to Done.
                    if (!Ready[Run]) break;
                }
                Done(Run);
                const std::lock_guard<std::mutex> Guard(Lock);
                ++Finished;
                Changed.notify_all();
            }
        } catch (...) {
            Fail(std::current_exception());
        }
        const std::lock_guard<std::mutex> Guard(Lock);
        Stop = true; // releases workers waiting for room ahead
        Changed.notify_all();
    } // workers finish their runs and are joined here
    if (Error) std::rethrow_exception(Error);
}
