/*
 * Splits a frame's job between the calling thread and one kept worker, with a handshake through
 * counters under a single mutex. Run posts the job by bumping Posted and draws band 0 itself. The
 * worker draws band 1 and then sets Done to Posted and signals Finished. The destructor sets Quit
 * so that the worker's wait ends before join.
 */
#include "core/model/RenderBands.h"

#include <system_error>

// With no worker started there is nothing to stop or join.
TRenderBands::~TRenderBands() {
    if (!Started) return;
    {
        std::lock_guard Guard(Lock);
        Quit = true;
    }
    Wake.notify_one();
    Worker.join();
}

void TRenderBands::Run(TJob Job, void* Context) {
    if (!Started && !Unavailable) {
        try {
            Worker = std::thread([this] { Loop(); });
            Started = true;
        } catch (const std::system_error&) {
            Unavailable = true; // out of threads: the frame is drawn all the same
        }
    }
    if (!Started) {
        Job(Context, 0, 2);
        Job(Context, 1, 2);
        return;
    }
    {
        std::lock_guard Guard(Lock);
        Pending = Job;
        PendingContext = Context;
        // A new Posted value is what lets the worker tell this job from the last one it finished.
        ++Posted;
    }
    Wake.notify_one();
    Job(Context, 0, 2);
    std::unique_lock Guard(Lock);
    // Returning only after band 1 is done means Context outlives every use of it on the worker.
    Finished.wait(Guard, [this] { return Done == Posted; });
}

void TRenderBands::Loop() {
    std::unique_lock Guard(Lock);
    for (;;) {
        Wake.wait(Guard, [this] { return Quit || Done != Posted; });
        if (Quit) return;
        const TJob Job = Pending;
        void* const Context = PendingContext;
        // The job runs unlocked, so Run's own band is not held up by the worker.
        Guard.unlock();
        Job(Context, 1, 2);
        Guard.lock();
        Done = Posted;
        Finished.notify_one();
    }
}
