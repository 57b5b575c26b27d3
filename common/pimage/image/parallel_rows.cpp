/*
 * Splits a row count into contiguous ranges and runs them in parallel, with a shared atomic flag
 * that carries a stop to the other threads. ParallelBands hands out many small bands, and
 * ParallelRowBlocks gives each thread one block.
 */
#include "common/pimage/image/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/parallel.h"

namespace ovk {
namespace {

// More bands than threads even out uneven rows, and give a callback its chances to stop the loop.
constexpr int kBandsPerThread = 8;

}  // namespace

bool ParallelBands(int count, Progress progress, platform::FunctionRef<void(int, int)> body, int leastBand) {
    if (count <= 0) return true;
    if (!progress.Report(0, count)) return false;

    // 100 rows with a `leastBand` of 30 make 3 bands, starting at 0, 33 and 66.
    const int bands = std::clamp(count / std::max(leastBand, 1), 1, platform::ProcessorCount() * kBandsPerThread);
    const auto bandStart = [&](int band) { return static_cast<int>(std::int64_t{count} * band / bands); };
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> rowsDone = 0;
    std::atomic<bool> goOn = true;
    platform::ParallelFor(bands, [&](int band) {
        // A stop skips bands that have not begun; those already running finish.
        if (!goOn) return;
        const int begin = bandStart(band);
        const int end = bandStart(band + 1);
        body(begin, end);
        const int done = rowsDone += end - begin;
        // The band that completes the count stays silent, so that the final report is made once,
        // below, by the caller.
        if (done < count && std::this_thread::get_id() == caller && !progress.Report(done, count)) goOn = false;
    });
    return goOn && progress.Report(count, count);
}

// With 100 rows in 4 blocks, `goOn` sees only rows 0 to 24; the others are never reported.
bool ParallelRowBlocks(int count, platform::FunctionRef<void(int)> body, platform::FunctionRef<bool(int)> goOn) {
    const int blocks = std::min(count, platform::ProcessorCount());
    const auto blockStart = [&](int block) { return static_cast<int>(std::int64_t{count} * block / blocks); };
    std::atomic<bool> running = true;
    platform::ParallelTeam(blocks, [&](int block) {
        for (int y = blockStart(block), end = blockStart(block + 1); y < end && running; ++y) {
            body(y);
            if (block == 0 && !goOn(y)) running = false;
        }
    });
    return running;
}

}  // namespace ovk
