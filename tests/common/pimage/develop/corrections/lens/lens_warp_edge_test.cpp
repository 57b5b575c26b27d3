#include <gtest/gtest.h>

#include <algorithm>

#include "common/pimage/develop/corrections/lens/dng_lens_correction.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Magnified twice about the centre of 160 × 120 (corner distance 100), column c reads column 2c − 80: column 120 reads
// exactly at the width and is black, column 119 reads inside.
TEST(DNGLensCorrection, APositionExactlyAtTheWidthIsOutside) {
    CDNGLensCorrectionParams params;
    params.warpParams.planeCount = 1;
    params.warpParams.center = {0.5, 0.5};
    params.warpParams.planes[0].radial = {2, 0, 0, 0};
    params.warpParams.planes[0].tangential = {0, 0};
    const CDIBPtr src = PaintImage(160, 120, PixelFormat::RGBA64, [](int, int) { return UnitColor{0.5, 0.5, 0.5, 1}; });
    const CDIBPtr got = CDNGLensCorrection().Run(src, params);
    ASSERT_TRUE(got);
    for (const int y : {59, 60}) {
        const Rgba outside = PixelAt(got, 120, y);
        EXPECT_EQ(std::max({outside[0], outside[1], outside[2]}), 0) << y;
        const Rgba inside = PixelAt(got, 119, y);
        EXPECT_GT(std::min({inside[0], inside[1], inside[2]}), 0) << y;
    }
}

}  // namespace
}  // namespace ovk::test
