/*
 * Checks that ParallelRows runs its body once for each row at several processor counts, yet calls
 * the progress callback on the calling thread, and that a callback returning false ends the run
 * early.
 */
#include "common/pimage/image/parallel_rows.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "platform/parallel.h"

namespace ovk {
namespace {

TEST(ParallelRows, VisitsEachRowOnceAndReportsOnTheCallingThread) {
    for (const int threads : {1, 3, 8}) {
        const platform::ScopedProcessorCount processors(threads);
        std::vector<std::atomic<int>> visits(101);
        std::vector<int> positions;
        const auto record = [&, caller = std::this_thread::get_id()](int position, int maximum) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(maximum, 100);
            positions.push_back(position);
            return true;
        };
        // The nested parts narrow the range twice: 0.5 to 1.0 is 50 to 100, and 0.2 to 0.6 of that
        // is 60 to 80.
        EXPECT_TRUE(ParallelRows(101, Progress::To(record).Part(0.5, 1.0).Part(0.2, 0.6), [&](int y) { ++visits[y]; }));
        for (const auto& count : visits) EXPECT_EQ(count, 1);
        EXPECT_TRUE(std::ranges::is_sorted(positions));
        EXPECT_EQ(positions.front(), 60);
        EXPECT_EQ(positions.back(), 80);
    }
}

TEST(ParallelRows, StopsWhenTheCallbackSaysSo) {
    // With one processor the plain int rows needs no atomic.
    const platform::ScopedProcessorCount processors(1);
    int rows = 0;
    const auto stopHalfway = [](int position, int maximum) { return position < maximum / 2; };
    EXPECT_FALSE(ParallelRows(800, Progress::To(stopHalfway), [&](int) { ++rows; }));
    EXPECT_LT(rows, 800);
}

}  // namespace
}  // namespace ovk
