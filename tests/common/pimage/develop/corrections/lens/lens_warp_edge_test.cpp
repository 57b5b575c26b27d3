#include <gtest/gtest.h>

#include <algorithm>

#include "common/pimage/develop/corrections/lens/dng_lens_correction.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Magnified twice about column 48 and row 64 of 88 × 120, whose farthest corner lies 80 away (48² + 64² = 80²):
// column c reads column 2c − 48, and for column 68 every step of the arithmetic is exact, whichever way it rounds, so
// that column reads exactly at the width and is black; column 67 reads inside.
TEST(DNGLensCorrection, APositionExactlyAtTheWidthIsOutside) {
    CDNGLensCorrectionParams params;
    params.warpParams.planeCount = 1;
    params.warpParams.center = {64.5 / 120, 48.5 / 88};
    params.warpParams.planes[0].radial = {2, 0, 0, 0};
    params.warpParams.planes[0].tangential = {0, 0};
    const CDIBPtr src = PaintImage(88, 120, PixelFormat::RGBA64, [](int, int) { return UnitColor{0.5, 0.5, 0.5, 1}; });
    const CDIBPtr got = CDNGLensCorrection().Run(src, params);
    ASSERT_TRUE(got);
    for (const int y : {55, 56}) {
        const Rgba outside = PixelAt(got, 68, y);
        EXPECT_EQ(std::max({outside[0], outside[1], outside[2]}), 0) << y;
        const Rgba inside = PixelAt(got, 67, y);
        EXPECT_GT(std::min({inside[0], inside[1], inside[2]}), 0) << y;
    }
}

}  // namespace
}  // namespace ovk::test
