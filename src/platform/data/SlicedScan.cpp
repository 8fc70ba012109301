// SPDX-License-Identifier: MIT
#include "SlicedScan.h"

#include "Engine.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Measured on 1 and 10 million orders (bench/crosstab): past this many threads the gain was
// within the spread of runs, and on a busy machine more threads only add readers.
constexpr int MaxDefaultThreads = 8;

// Made on first use, so the settings can be reached even while other static objects are being set
// up.
std::mutex& SlicingMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The caller must hold SlicingMutex for as long as it uses the reference.
TScanSlicing& CurrentSlicing()
{
    static TScanSlicing slicing = DefaultScanSlicing();
    return slicing;
}

}  // namespace

TScanSlicing DefaultScanSlicing()
{
    TScanSlicing slicing;
    bool set = false;
    const int threads = qEnvironmentVariableIntValue("CROSSCHART_THREADS", &set);
    // A variable that is missing, not a number or below 1 leads to the default choice instead.
    if (set && threads >= 1) {
        slicing.Threads = threads;
    } else {
        // hardware_concurrency may return 0 when the count is unknown, hence the lower bound; 16
        // cores give 8 threads.
        slicing.Threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MaxDefaultThreads);
        // Measured (bench/crosstab): a thread costs about 3 ms beside its records, a record
        // of three columns about 150 ns filtered, more unfiltered.
        slicing.ThreadCost = 60000;
    }
    // Below this a walk takes a hundredth of a second on one thread.
    slicing.MinRecords = 50000;
    // By this a table of 100000 records is cut into 7 slices, as 100000 / 16384 is 6.1, rounded
    // up.
    slicing.RecordsPerSlice = 16384;
    return slicing;
}

TScanSlicing ScanSlicing()
{
    std::lock_guard<std::mutex> lock(SlicingMutex());
    return CurrentSlicing();
}

void SetScanSlicing(const TScanSlicing& Value)
{
    std::lock_guard<std::mutex> lock(SlicingMutex());
    CurrentSlicing() = Value;
}

// Never more threads than slices: 4 threads and 2 ahead give a window of 8, but with 3 slices it
// is 6. FFirstError starts one past the last slice, meaning none has failed.
TSlicedScan::TSlicedScan(int Slices, int Threads, int SlicesAheadPerThread, TOpen Open,
                         std::unique_ptr<TEngineReadView> View)
    : FSlices(Slices),
      FThreads(std::max(1, std::min(Threads, Slices))),
      FAhead(std::max(1, SlicesAheadPerThread) * std::max(1, std::min(Threads, Slices))),
      FOpen(std::move(Open)),
      FView(std::move(View)),
      FFirstError(Slices)
{}

TSlicedScan::~TSlicedScan() = default;

// Decode runs on the worker threads, in whatever order the slices finish; Fold and Wait run on the
// calling thread, Fold strictly in slice order.
void TSlicedScan::Run(const TDecode& Decode, const TFold& Fold, const TWait& Wait)
{
    const std::function<void(int)> beforeSlice = ScanSlicing().BeforeSlice;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> done(static_cast<size_t>(FSlices), 0);
    std::vector<std::exception_ptr> errors(static_cast<size_t>(FSlices));
    int next = 0;
    int folded = 0;

    const auto work = [&](int Worker) {
        for (;;) {
            int slice = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Bounds the decoded slices waiting to be folded: with a window of 8, slice 8 does
                // not start until slice 0 is folded.
                changed.wait(lock, [&] { return next >= FSlices || Abandoned(next) || next < folded + FAhead; });
                if (next >= FSlices || Abandoned(next))
                    return;
                slice = next++;
            }
            ++FStarted;
            std::exception_ptr error;
            try {
                if (beforeSlice)
                    beforeSlice(slice);
                // The scan is destroyed within the try block, so it has let go of the engine
                // before the slice is marked done.
                const std::unique_ptr<TRecordScan> scan = FOpen(slice, Worker);
                Decode(slice, *scan);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is carried
                // over to the calling thread.
                error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Set after a failure too, or the folding loop would wait for this slice forever.
                done[static_cast<size_t>(slice)] = 1;
                if (error) {
                    errors[static_cast<size_t>(slice)] = error;
                    if (slice < FFirstError.load())
                        FFirstError.store(slice);
                }
            }
            changed.notify_all();
        }
    };

    // However Run is left, every thread is told to stop and joined before the state they
    // share goes.
    std::vector<std::thread> threads;
    struct TJoinAll {
        std::vector<std::thread>& Threads;
        std::atomic<bool>& Stop;
        std::mutex& Mutex;
        std::condition_variable& Changed;
        ~TJoinAll()
        {
            {
                // Setting the flag under the lock keeps a worker that has just tested its
                // condition from missing the wake-up and sleeping on.
                std::lock_guard<std::mutex> lock(Mutex);
                Stop.store(true);
            }
            Changed.notify_all();
            for (std::thread& thread : Threads)
                thread.join();
        }
    } joinAll{threads, FStop, mutex, changed};

    for (int w = 0; w < FThreads; ++w) {
        try {
            threads.emplace_back(work, w);
        } catch (const std::system_error&) {
            // The threads there are do the work; none at all is a failure of the load.
            if (threads.empty())
                throw;
            break;
        }
    }

    using TClock = std::chrono::steady_clock;
    constexpr auto tick = std::chrono::milliseconds(20);
    TClock::time_point lastWait = TClock::now();
    for (int s = 0; s < FSlices; ++s) {
        std::exception_ptr error;
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (!done[static_cast<size_t>(s)]) {
                changed.wait_for(lock, tick);
                if (!done[static_cast<size_t>(s)] && TClock::now() - lastWait >= tick) {
                    // Wait runs unlocked so that workers can go on reporting slices meanwhile.
                    lock.unlock();
                    Wait();
                    lastWait = TClock::now();
                    lock.lock();
                }
            }
            error = errors[static_cast<size_t>(s)];
        }
        // A failed slice is still folded before its error is thrown: if 2 and 5 fail, slices 0 to
        // 2 are folded and the error of 2 is the one reported.
        const bool more = Fold(s);
        if (error)
            std::rethrow_exception(error);
        if (!more)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Moves the window on by one slice, which the notification below lets a waiting worker
            // take.
            folded = s + 1;
        }
        changed.notify_all();
    }
}
