#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

class IProgress;

struct TJobFailure {
    std::size_t Job;
    std::exception_ptr Error;
};

enum class TOnFailure { Stop, Continue };

// Runs Jobs copy jobs with their file-system work spread over two threads:
// Copy(Job, Worker) runs on a worker thread (Worker is 0 or 1, for
// per-worker state), a bounded way ahead of the calling thread; then, on
// the calling thread and in job order, Place(Job) runs (when given) and
// Progress moves to Job + 1, so progress never depends on thread timing.
// Stop: the first failure, of Copy or of Place, stops the handing out of
// jobs and is rethrown once the jobs under way have finished. Continue:
// every job runs, a job whose Copy failed is not placed, and the failures
// come back in job order. A stop asked for by a signal (Interrupt.h) ends
// the work the same way and raises TInterrupted.
std::vector<TJobFailure> RunCopyJobs(std::size_t Jobs, TOnFailure OnFailure, IProgress* Progress,
                                     const std::function<void(std::size_t, int)>& Copy,
                                     const std::function<void(std::size_t)>& Place = {});
