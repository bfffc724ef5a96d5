#include "core/platform/CopyJobs.h"

#include "core/platform/Interrupt.h"
#include "core/platform/Progress.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Jobs are handed to the workers in runs of this many, and the workers may
// be this many runs ahead of the calling thread.
constexpr std::size_t RunJobs = 64;
constexpr std::size_t RunsAhead = 4;

} // namespace

// Long on purpose: the two workers, the ordered hand-over and the failures
// share one set of atomics, kept in one place where they can be read whole.
std::vector<TJobFailure> RunCopyJobs(std::size_t Jobs, TOnFailure OnFailure, IProgress* Progress,
                                     const std::function<void(std::size_t, int)>& Copy,
                                     const std::function<void(std::size_t)>& Place) {
    const std::size_t Runs = (Jobs + RunJobs - 1) / RunJobs;
    const bool StopAtFirst = OnFailure == TOnFailure::Stop;
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<char> Ready(Runs, 0);
    std::vector<std::vector<TJobFailure>> RunFailures(Runs);
    std::size_t Next = 0, Placed = 0;
    bool Stop = false;
    std::atomic<bool> Failed{false}; // a Copy failed: with Stop, nothing more is placed
    std::exception_ptr FirstError;

    auto CopyRun = [&](std::size_t Run, int Worker) {
        std::vector<TJobFailure>& Failures = RunFailures[Run];
        for (std::size_t Job = Run * RunJobs; Job < std::min(Jobs, (Run + 1) * RunJobs); ++Job) {
            try {
                Copy(Job, Worker);
            } catch (...) {
                Failures.push_back(TJobFailure{Job, std::current_exception()});
                Failed = true;
                if (StopAtFirst) return;
            }
        }
    };
    auto Worker = [&](int Index) {
        for (;;) {
            std::size_t Run;
            {
                std::unique_lock<std::mutex> Guard(Lock);
                Changed.wait(Guard,
                             [&] { return Stop || Next >= Runs || Next < Placed + RunsAhead; });
                if (Stop || Next >= Runs) return;
                Run = Next++;
            }
            CopyRun(Run, Index);
            const std::lock_guard<std::mutex> Guard(Lock);
            Ready[Run] = 1;
            if (StopAtFirst && !RunFailures[Run].empty()) Stop = true;
            Changed.notify_all();
        }
    };

    std::vector<TJobFailure> Failures;
    auto PlaceRun = [&](std::size_t Run) {
        auto Failure = RunFailures[Run].begin();
        for (std::size_t Job = Run * RunJobs; Job < std::min(Jobs, (Run + 1) * RunJobs); ++Job) {
            if (InterruptRequested()) throw TInterrupted();
            if (StopAtFirst && Failed) return; // the failure is rethrown below
            if (Failure != RunFailures[Run].end() && Failure->Job == Job) {
                Failures.push_back(*Failure++);
            } else if (Place) {
                try {
                    Place(Job);
                } catch (...) {
                    if (StopAtFirst) throw;
                    Failures.push_back(TJobFailure{Job, std::current_exception()});
                }
            }
            if (Progress) Progress->SetPosition(int(Job + 1));
        }
    };

    {
        std::vector<std::jthread> Workers;
        if (Runs > 1) { // one run is not worth a thread
            Workers.emplace_back(Worker, 0);
            Workers.emplace_back(Worker, 1);
        }
        try {
            for (std::size_t Run = 0; Run < Runs; ++Run) {
                if (Runs == 1) {
                    CopyRun(0, 0);
                } else {
                    std::unique_lock<std::mutex> Guard(Lock);
                    Changed.wait(Guard, [&] { return Ready[Run] || Stop; });
                    if (!Ready[Run]) break; // stopped by a failure in a later run
                }
                PlaceRun(Run);
                if (StopAtFirst && Failed) break;
                const std::lock_guard<std::mutex> Guard(Lock);
                ++Placed;
                Changed.notify_all();
            }
        } catch (...) {
            FirstError = std::current_exception();
        }
        const std::lock_guard<std::mutex> Guard(Lock);
        Stop = true; // releases workers waiting for room ahead
        Changed.notify_all();
    } // workers finish their runs and are joined here
    if (FirstError) std::rethrow_exception(FirstError);
    if (StopAtFirst)
        for (const auto& Run : RunFailures)
            if (!Run.empty()) std::rethrow_exception(Run.front().Error);
    return Failures;
}
