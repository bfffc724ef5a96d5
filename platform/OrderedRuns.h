#pragma once

#include <cstddef>
#include <functional>

// Work that the file system does, spread over two threads with its results
// taken in order: Work(Run, Worker) runs on a worker thread (Worker is 0 or
// 1, for per-worker state) at most Ahead runs ahead of the caller, and
// Done(Run) runs on the calling thread for Run = 0, 1, ... in order, once
// that run's Work has finished. The first exception from either stops the
// handing out of runs; runs already under way finish; then it is rethrown
// to the caller.
void RunOrdered(std::size_t Runs, std::size_t Ahead,
                const std::function<void(std::size_t, int)>& Work,
                const std::function<void(std::size_t)>& Done);
