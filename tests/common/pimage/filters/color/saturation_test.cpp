#include <algorithm>
#include <cstdint>

#include "common/pimage/filters/color/saturation.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// The saturation change by hand: luminance weights of 79, 156 and 21 in 256ths, each scaled by 1 - f and truncated
// toward zero; their sum shifted right by 8 as a signed 32-bit value; each colour c made c f plus that and truncated.
Rgba Saturated(const Rgba& in, int change, int max) {
    const double f = 1 + change * 0.01;
    const double g = 1 - f;
    const auto weight = [&](int luminance) { return static_cast<std::int32_t>(luminance * g); };
    const std::int32_t sum = weight(79) * in[0] + weight(156) * in[1] + weight(21) * in[2];
    const std::int32_t t = sum >> 8;
    Rgba out = in;
    for (int channel = 0; channel < 3; ++channel) {
        out[channel] = std::clamp(static_cast<int>(in[channel] * f + t), 0, max);
    }
    return out;
}

// Changes whose weights have fractions of either sign, and sums that fall below zero, where a rounding shows.
TEST(Saturation, TruncatesItsWeightsAndItsOutputAtBothDepths) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr src = NoiseImage(16, 12, format, 5);
        const int max = MaxSample(src);
        for (const int change : {-100, -63, -37, -8, 13, 29, 55, 170}) {
            CSaturationParams params;
            params.m_saturation = change;
            EXPECT_TRUE(EveryPixelIs(CSaturation().Run(src, params),
                                     [&](int x, int y) { return Saturated(PixelAt(src, x, y), change, max); }))
                << testing::PrintToString(format) << ' ' << change;
        }
    }
}

}  // namespace
}  // namespace ovk::test
