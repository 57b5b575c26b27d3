/*
 * Checks on which push the streaming shrinker reports each target row, not what it writes.
 * PlainTiming replays the row weights as integers in 4096ths, and the test compares its list of
 * push numbers with the one collected from PushRow, with and without sharpening.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/pimage/filters/resample/stream_resampler.h"

namespace ovk::test {
namespace {

// After how many pushed source rows each target row is reported written: a target row is finished by the source row
// that brings the weight still missing, and with sharpening it comes out one finished row later, the last one on an
// extra push.
std::vector<int> PlainTiming(int srcHeight, int dstHeight, bool sharpen, bool passThrough) {
    const int step = (dstHeight * 4096 + srcHeight / 2) / srcHeight;
    // The first target row needs only half a row's weight. From 10 to 3 rows the step is 1229, and
    // the rows finish on pushes 2, 5 and 9; sharpened, they come out on 5, 9 and 10.
    int need = 2048;
    int rowsOut = 0;
    int count = 0;
    const auto sharpened = [&] {
        ++count;
        // Sharpening holds back the first finished row, as it needs the next one. Pictures under
        // three pixels either way have no inner pixels and are reported without delay.
        return passThrough || (count >= 2 && count <= dstHeight + 1);
    };
    std::vector<int> written;
    for (int pushes = 1; static_cast<int>(written.size()) < dstHeight; ++pushes) {
        bool reported = false;
        if (rowsOut == dstHeight) {
            reported = sharpen && sharpened();
        } else {
            // Finishes at most one row per push, which holds as long as the target is no higher
            // than the source, since the step then stays within 4096.
            if (step >= need) {
                ++rowsOut;
                need += 4096;
                reported = !sharpen || sharpened();
            }
            need -= step;
        }
        if (reported) written.push_back(pushes);
    }
    return written;
}

TEST(StreamResampler, ReportsEachRowOnThePushThatCompletesIt) {
    struct Case {
        int srcHeight, dstHeight;
    };
    for (const Case test : {Case{7, 7}, {10, 3}, {31, 7}, {9, 4}, {64, 23}, {5, 2}, {40, 39}, {3, 1}}) {
        for (const int width : {2, 5}) {
            for (const bool sharpen : {false, true}) {
                const std::vector<BYTE> in(width, 100);
                std::vector<BYTE> out(width);
                CStreamResampler resampler;
                resampler.Init({.srcSize = {width, test.srcHeight},
                                .dstSize = {width, test.dstHeight},
                                .srcBitCount = 8,
                                .grey = true,
                                .sharpen = sharpen});
                std::vector<int> written;
                // The cap of 200 makes a resampler that stops reporting fail the comparison
                // instead of looping forever.
                for (int pushes = 1; static_cast<int>(written.size()) < test.dstHeight && pushes < 200; ++pushes) {
                    if (resampler.PushRow(in.data(), out.data())) written.push_back(pushes);
                }
                const bool passThrough = width < 3 || test.dstHeight < 3;
                EXPECT_EQ(written, PlainTiming(test.srcHeight, test.dstHeight, sharpen, passThrough))
                    << test.srcHeight << " to " << test.dstHeight << " wide " << width << " sharpened " << sharpen;
                if (!passThrough || !sharpen) {
                    EXPECT_FALSE(resampler.PushRow(in.data(), out.data()));
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
