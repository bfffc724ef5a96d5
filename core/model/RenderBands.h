#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Two bands of one frame drawn at once: band 0 on the calling thread, band
// 1 on a worker that is started once and then kept, so that a frame costs
// no thread start and no allocation.
class TRenderBands {
public:
    using TJob = void (*)(void* Context, int Band, int Bands);

    TRenderBands() = default;
    ~TRenderBands();
    TRenderBands(const TRenderBands&) = delete;
    TRenderBands& operator=(const TRenderBands&) = delete;

    // Job(Context, b, 2) for b = 0 and 1; returns when both are done. One
    // caller at a time. Where no thread can be started, both run here.
    void Run(TJob Job, void* Context);

private:
    void Loop();

    std::mutex Lock;
    std::condition_variable Wake, Finished;
    std::thread Worker;
    bool Started = false, Unavailable = false, Quit = false;
    TJob Pending = nullptr;
    void* PendingContext = nullptr;
    unsigned long long Posted = 0, Done = 0;
};
