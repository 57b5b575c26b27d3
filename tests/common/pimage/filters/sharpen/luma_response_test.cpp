#include "common/pimage/filters/sharpen/luma_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace ovk {
namespace {

// a x b / c, rounded half away from zero; -1 for a zero divisor or a quotient that does not fit.
std::int64_t RoundedMulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    if (c == 0) return -1;
    const std::int64_t product = a * b;
    const std::int64_t magnitude = (std::abs(product) + std::abs(c) / 2) / std::abs(c);
    const std::int64_t quotient = (product < 0) != (c < 0) ? -magnitude : magnitude;
    return quotient == static_cast<int>(quotient) ? quotient : -1;
}

struct Settings {
    int amount;
    int threshold;
    int detail;
};

// The rising ramp ends at the threshold, the falling one a width set by the detail further on; both correct by
// MulDiv of the difference.
int Sharpened(int own, int blurred, Settings settings, bool deep) {
    const int max = deep ? 65535 : 255;
    const std::int64_t rise = std::int64_t{settings.threshold} * (deep ? 256 : 1);
    const double root = 1.0 - (75 - RoundedMulDiv(settings.detail, 40, 100)) * 0.01;
    const auto fall = static_cast<std::int64_t>(root * root * max);
    const std::int64_t end = rise + fall;
    const std::int64_t k1 = RoundedMulDiv(settings.threshold, 51200, settings.amount);
    const std::int64_t k2 = RoundedMulDiv(fall, 51200, settings.amount);
    const std::int64_t difference = blurred - own;
    const std::int64_t distance = std::abs(difference);
    std::int64_t correction = 0;
    if (distance > 0 && distance <= rise) {
        correction = RoundedMulDiv(difference * (deep ? 2 : 512), distance, k1);
    } else if (distance > rise && distance < end) {
        correction = RoundedMulDiv(difference * 512, end - distance, k2);
    }
    return static_cast<int>(std::clamp<std::int64_t>(own - correction, 0, max));
}

constexpr Settings kSettings[] = {
    {100, 0, 50}, {100, 10, 50}, {37, 4, 0},   {250, 40, 100}, {500, 3, 77},
    {1, 10, 33},  {-80, 4, 50},  {150, 0, 25}, {100, 1, 100},  {60, 25, 10},
};

template <class Gray>
void ExpectEverySample(const std::vector<int>& owns, const std::vector<int>& blurs, bool deep) {
    using Sample = typename Gray::Sample;
    for (const Settings settings : kSettings) {
        const LumaResponse<Gray> response(settings.amount, settings.threshold, settings.detail);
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
        for (const int step : {1, 2, 255, 256, 257, 2560, 2561, 13270, 13271}) {
            for (const int sign : {-1, 1}) blurs.push_back(std::clamp(own + sign * step, 0, 65535));
        }
    }
    ExpectEverySample<layout::Gray16>({0, 1, 4000, 30000, 65534, 65535}, blurs, true);
}

}  // namespace
}  // namespace ovk
