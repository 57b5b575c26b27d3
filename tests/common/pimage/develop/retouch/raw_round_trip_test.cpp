#include <algorithm>
#include <cmath>

#include "common/pimage/develop/retouch/clone_heal.h"
#include "tests/support/test_images.h"
#include "tests/support/test_strokes.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{256, 16};
constexpr double kMax = 65535;

// Single precision, then the nearest integer, ties to even.
double Rint(double value) {
    return std::rint(double{static_cast<float>(value)});
}

// A sample taken to gamma 1.8 with its gain and back, as the strokes of a RAW picture are blended.
int RoundTrip(int sample, double gain) {
    const double encoded = Rint(std::pow(Rint(sample * gain) * (1 / kMax), 0.5555555555555556) * kMax);
    const double linear = std::pow(encoded * (1 / kMax), 1.8) * 65535.0;
    return static_cast<int>(std::clamp(Rint(linear * (1 / gain)), 0.0, kMax));
}

// The gains are the camera's multipliers over the largest of red, green and blue; the fourth multiplier takes no part
// in that largest. A pixel that no stroke reaches shows the rounding of its channel's gain.
TEST(RawRetouch, PixelsOutsideTheStrokesKeepOnlyTheRoundingOfTheirGains) {
    using Multipliers = std::array<double, 4>;
    const Multipliers cases[] = {
        {2.0, 1.0, 1.5, 1.0}, {1.2, 1.6, 1.0, 1.0}, {1.0, 1.3, 2.2, 0.8}, {1.5, 1.0, 1.2, 3.0}};
    const CDIBPtr src = CreateDIB(kSize.cx, kSize.cy, PixelFormat::RGBA64);
    for (int y = 0; y < kSize.cy; ++y) {
        for (int x = 0; x < kSize.cx; ++x) {
            const int ramp = (x * 256 + y * 16) % 65536;
            // The fourth sample stays low enough for any of these gains.
            SetPixelAt(src, x, y, {ramp, 65535 - ramp, (ramp * 7) % 65536, ramp / 4});
        }
    }
    CDevelopRenderContext context;
    context.isRaw = true;
    CDevelopParams params;
    params.CloneHeal.Active = 1;
    params.CloneHeal.Strokes = {StrokeText(kSize, {.points = {{8, 8}}, .offset = {6, 0}, .diameter = 4})};
    constexpr int kUntouched = 24;
    for (const Multipliers& multipliers : cases) {
        SCOPED_TRACE(multipliers[0]);
        context.rawSettings.channelMultipliers = multipliers;
        CCloneHealCacheMgr cache;
        cache.Commit(src, {});
        const CDIBPtr retouched = ApplyCloneHeal(context, params, cache, kSize);
        ASSERT_TRUE(retouched);
        const double largest = std::max({multipliers[0], multipliers[1], multipliers[2]});
        int wrong = 0;
        for (int y = 0; y < kSize.cy; ++y) {
            for (int x = kUntouched; x < kSize.cx; ++x) {
                const Rgba in = PixelAt(src, x, y);
                const Rgba out = PixelAt(retouched, x, y);
                for (int c = 0; c < 4; ++c) wrong += out[c] != RoundTrip(in[c], multipliers[c] / largest);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace ovk::test
