/*
 * Checks two limits of high-quality resampling: the smallest target that still gets the method,
 * and the sharpness beyond which nothing changes. Both tests compare whole pictures made from
 * noise, where a different kernel shows up as different samples.
 */
#include <gtest/gtest.h>

#include "common/pimage/filters/resample/high_quality.h"
#include "common/pimage/filters/resample/resample.h"
#include "common/pimage/filters/resample/separable.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// The high-quality method takes targets whose sides are both at least 8.
TEST(HighQualityBound, ATargetSideOfEightIsEnough) {
    const CDIBPtr src = NoiseImage(30, 25, PixelFormat::BGR24, 2);
    for (const SIZE size : {SIZE{8, 20}, SIZE{20, 8}, SIZE{8, 8}}) {
        CResampleParams params;
        params.m_width = size.cx;
        params.m_height = size.cy;
        params.m_method = ResampleMethod::HighQuality;
        const CDIBPtr expected = CreateDIBLike(*src, size.cx, size.cy);
        // The direct call gives the picture to match, so equality shows which path the run took.
        ASSERT_TRUE(HighQualityResample(*src, *expected, params.m_sharpness, params.m_protectSkinTones, {}));
        const CDIBPtr result = CResample().Run(src, params);
        EXPECT_TRUE(SameImage(result, expected)) << size.cx << " x " << size.cy;
        // Not the Lanczos3 kernel path that smaller targets take.
        const CDIBPtr kernel = CreateDIBLike(*src, size.cx, size.cy);
        ASSERT_TRUE(ResampleSeparable(*src, *kernel, {.kernel = kLanczos3Kernel}, {}));
        EXPECT_FALSE(SameImage(result, kernel)) << size.cx << " x " << size.cy;
    }
}

// Sharpness counts up to 1.5, the Catmull-Rom cubic, and no further.
TEST(HighQualityBound, SharpnessStopsAtOneAndAHalf) {
    const CDIBPtr src = NoiseImage(12, 11, PixelFormat::BGR24, 3);
    const auto resampled = [&](double sharpness) {
        // Both sides grow (12 to 29, 11 to 23), because a strong reduction uses a fixed
        // Catmull-Rom kernel and ignores sharpness.
        const CDIBPtr dst = CreateDIBLike(*src, 29, 23);
        EXPECT_TRUE(HighQualityResample(*src, *dst, sharpness, false, {}));
        return dst;
    };
    EXPECT_TRUE(SameImage(resampled(4.0), resampled(1.5)));
    // Guards against a limit at or below 1.45, which the check above would also pass.
    EXPECT_FALSE(SameImage(resampled(1.5), resampled(1.45)));
}

}  // namespace
}  // namespace ovk::test
