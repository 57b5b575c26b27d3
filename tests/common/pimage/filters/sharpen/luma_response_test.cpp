/*
 * Runs LumaResponse over chosen pairs of own and blurred samples and demands the exact integers of
 * the reference Sharpened. Each pair goes through both ways in: MapRow with the amount given at
 * construction, and the call operator with another amount passed for that one sample. One template
 * does the work for both depths, and the two tests supply the samples.
 */
#include "common/pimage/filters/sharpen/luma_response.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/common/pimage/filters/sharpen/sharpen_reference.h"

namespace ovk {
namespace {

using test::Settings;
using test::Sharpened;

// A threshold of 0 leaves no rising ramp, -80 softens instead of sharpening, and details 0 and 100
// give falling ramps of 15 and 107 levels at 8 bits.
constexpr Settings kSettings[] = {
    {100, 0, 50}, {100, 10, 50}, {37, 4, 0},   {250, 40, 100}, {500, 3, 77},
    {1, 10, 33},  {-80, 4, 50},  {150, 0, 25}, {100, 1, 100},  {60, 25, 10},
};

template <class Gray>
void ExpectEverySample(const std::vector<int>& owns, const std::vector<int>& blurs, bool deep) {
    using Sample = typename Gray::Sample;
    for (const Settings settings : kSettings) {
        const LumaResponse<Gray> response(settings.amount, settings.threshold, settings.detail);
        // Adding 13 makes none of the amounts zero, which would turn both divisors in Sharpened
        // into the failure value -1.
        const int other = settings.amount + 13;
        for (const int own : owns) {
            const std::vector<Sample> ownRow(blurs.size(), static_cast<Sample>(own));
            const std::vector<Sample> blurRow(blurs.begin(), blurs.end());
            std::vector<Sample> mapped(blurs.size());
            response.MapRow(ownRow, blurRow.data(), mapped.data());
            for (std::size_t i = 0; i < blurs.size(); ++i) {
                const int blurred = blurs[i];
                ASSERT_EQ(mapped[i], Sharpened(own, blurred, settings, deep))
                    << settings.amount << " " << settings.threshold << " " << settings.detail << " " << own << " "
                    << blurred;
                ASSERT_EQ(response(own, blurred, other),
                          Sharpened(own, blurred, {other, settings.threshold, settings.detail}, deep))
                    << other << " " << settings.threshold << " " << settings.detail << " " << own << " " << blurred;
            }
        }
    }
}

TEST(LumaResponse, EightBitSamplesFollowBothRampsInMulDivSteps) {
    std::vector<int> blurs(256);
    for (int level = 0; level < 256; ++level) blurs[level] = level;
    ExpectEverySample<layout::Gray8>({0, 1, 17, 60, 128, 200, 254, 255}, blurs, false);
}

TEST(LumaResponse, SixteenBitSamplesScaleTheThresholdAndTheFall) {
    std::vector<int> blurs;
    for (int level = 0; level < 65536; level += 97) blurs.push_back(level);
    for (const int own : {0, 30000, 65535}) {
        // The steps sit on the ramp joints: 256 and 2560 are the thresholds 1 and 10 times 256,
        // and 13270 is where the fall ends for threshold 0 and detail 50.
        for (const int step : {1, 2, 255, 256, 257, 2560, 2561, 13270, 13271}) {
            for (const int sign : {-1, 1}) blurs.push_back(std::clamp(own + sign * step, 0, 65535));
        }
    }
    ExpectEverySample<layout::Gray16>({0, 1, 4000, 30000, 65534, 65535}, blurs, true);
}

}  // namespace
}  // namespace ovk
