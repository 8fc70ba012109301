// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/RecordScan.h"

#include <atomic>
#include <functional>
#include <memory>

class TEngineReadView;

// How a pass over a large table may be split over threads.
struct TScanSlicing {
    // Worker threads at most; 1 reads on one thread. From CROSSCHART_THREADS where it is
    // set, else the machine's cores up to a cap past which more threads gained nothing.
    int Threads = 1;
    // What a thread costs beside the records it reads (its reader's opening, its share of
    // the hand-over), in records of one column read: a pass of R records over C columns
    // takes about sqrt(R x C / ThreadCost) threads, up to Threads, which is where what one
    // more thread saves (R x C / T after T threads) stops exceeding what threads cost (T x
    // ThreadCost). 0 where CROSSCHART_THREADS is set: exactly that many.
    double ThreadCost = 0;
    // A table with fewer records than this (as far as a sample tells) is read on one thread.
    qint64 MinRecords = 0;
    // Records per slice, as far as a sample tells. Slices go to the threads in key order.
    qint64 RecordsPerSlice = 1;
    // How many slices each thread may read ahead of the one being folded: what bounds the
    // memory of a pass.
    int SlicesAheadPerThread = 2;
    // Tests: called on the worker thread before it reads Slice.
    std::function<void(int Slice)> BeforeSlice;
};

// The machine's defaults (CROSSCHART_THREADS read once).
TScanSlicing DefaultScanSlicing();
// What passes use from now on; the defaults until set.
TScanSlicing ScanSlicing();
void SetScanSlicing(const TScanSlicing& Value);

// A pass over a data set's records split into slices of its order, each read on a worker
// thread of its own, all inside one consistent view of the data (which ends when this is
// destroyed). The slices are decoded on the threads and folded on the calling thread in
// order, so that whatever the fold adds up is added in the order of a pass on one thread.
class TSlicedScan {
public:
    // Opens the scan of Slice on the connection of thread Worker.
    using TOpen = std::function<std::unique_ptr<TRecordScan>(int Slice, int Worker)>;
    TSlicedScan(int Slices, int Threads, int SlicesAheadPerThread, TOpen Open, std::unique_ptr<TEngineReadView> View);
    ~TSlicedScan();
    TSlicedScan(const TSlicedScan&) = delete;
    TSlicedScan& operator=(const TSlicedScan&) = delete;

    int Slices() const { return FSlices; }
    int Threads() const { return FThreads; }

    // Decode(slice, scan) runs on a worker thread for each slice, in slice order as the
    // threads come free; Fold(slice) runs on the calling thread for slice 0, 1, ... each
    // once its Decode has returned or raised, and Wait now and then while the calling
    // thread waits. A Fold that answers false ends the pass there. A Decode that raises has its slice folded (what it decoded before),
    // then its error passes on and no later slice is folded; a Fold or Wait that raises
    // (a cancel) stops every thread. No thread outlives Run.
    using TDecode = std::function<void(int Slice, TRecordScan& Scan)>;
    using TFold = std::function<bool(int Slice)>;
    using TWait = std::function<void()>;
    void Run(const TDecode& Decode, const TFold& Fold, const TWait& Wait);

    // For a Decode to poll: its slice will never be folded (a cancel, or an error in an
    // earlier slice), so it may stop.
    bool Abandoned(int Slice) const
    {
        return FStop.load(std::memory_order_relaxed) || Slice > FFirstError.load(std::memory_order_relaxed);
    }
    // The slices whose reading began, for tests of how promptly a pass stops.
    int SlicesStarted() const { return FStarted.load(); }

private:
    int FSlices;
    int FThreads;
    int FAhead;
    TOpen FOpen;
    std::unique_ptr<TEngineReadView> FView;
    std::atomic<bool> FStop{false};
    std::atomic<int> FFirstError;
    std::atomic<int> FStarted{0};
};
