// The library's one parallel loop: rows, progress and cancellation.
#pragma once

#include "common/pimage/image/progress.h"
#include "platform/function_ref.h"

namespace ovk {

// Cuts [0, count) into bands and calls `body(begin, end)` for each, on all processors. For loops that need scratch
// memory or a warm-up per band; `leastBand` keeps bands from being shorter than is worth it. Where the cuts fall
// depends on the processor count, so results must not.
//
// Only the calling thread reports, as (rows done, count): first 0, then as bands finish, last `count`. Answers false
// if the callback stopped the loop. An exception from `body` reaches the caller.
[[nodiscard]] bool ParallelBands(int count, Progress progress, platform::FunctionRef<void(int begin, int end)> body,
                                 int leastBand = 1);

inline void ParallelBands(int count, platform::FunctionRef<void(int begin, int end)> body, int leastBand = 1) {
    static_cast<void>(ParallelBands(count, Progress(), body, leastBand));
}

// ParallelBands for a `body(y)` that takes one row at a time.
template <class Body>
[[nodiscard]] bool ParallelRows(int count, Progress progress, Body&& body) {
    return ParallelBands(count, progress, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) body(y);
    });
}

template <class Body>
void ParallelRows(int count, Body&& body) {
    static_cast<void>(ParallelRows(count, Progress(), body));
}

// For operations whose callers see which rows are reported. Each thread takes one block of [0, count) in order, and
// the calling thread the first. It alone calls `goOn(y)`, after each of its rows; false stops every thread before its
// next row, and is the result. Neither function may throw.
[[nodiscard]] bool ParallelRowBlocks(int count, platform::FunctionRef<void(int y)> body,
                                     platform::FunctionRef<bool(int y)> goOn);

}  // namespace ovk
