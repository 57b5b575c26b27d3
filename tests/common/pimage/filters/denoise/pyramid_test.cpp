/*
 * Holds CImagePyramid to direct 5 x 5 sums, to an exact round trip and to being empty after a
 * failure. The pyramid works in the caller's plane: building turns it into the finest detail level
 * and collapsing turns it back, so the expected levels are computed before the build.
 */
#include "common/pimage/filters/denoise/image_pyramid.h"
#include "tests/support/test_planes.h"

namespace ovk {
namespace {

using namespace test;

// The taps add up to 20, so the whole kernel adds up to 400, the divisor when going down a level.
constexpr int kTaps[] = {1, 5, 8, 5, 1};

// The 5 x 5 weighted sum of `sample(dx, dy)`.
std::int64_t KernelSum(const std::function<std::int64_t(int, int)>& sample) {
    std::int64_t sum = 0;
    for (int tap = 0; tap < 25; ++tap) sum += kTaps[tap % 5] * kTaps[tap / 5] * sample(tap % 5 - 2, tap / 5 - 2);
    return sum;
}

TEST(ImagePyramid, LevelsEqualTheDirectSums) {
    for (const PixelFormat format : kPlaneFormats) {
        for (const SIZE size : {SIZE{2, 2}, SIZE{5, 3}, SIZE{38, 21}}) {
            const CDIBPtr fine = NoiseImage(size.cx, size.cy, format);
            const CDIBPtr coarse = PaintPlane({(size.cx + 1) / 2, (size.cy + 1) / 2}, fine, [&](int x, int y) {
                return (KernelSum([&](int dx, int dy) { return PlaneAt(fine, 2 * x + dx, 2 * y + dy); }) + 200) / 400;
            });
            const std::int64_t offset = MaxSample(fine) / 2;
            const CDIBPtr detail = PaintPlane(size, fine, [&](int x, int y) {
                const auto sum = KernelSum([&](int dx, int dy) {
                    // Going up, odd positions count as 0. The taps that remain add up to 10 for
                    // either parity, hence 100 in two dimensions: a flat 200 in 8 bits gives 100 *
                    // 73 / 100 = 73 and a detail of 127, the offset.
                    return (x + dx) % 2 || (y + dy) % 2 ? 0 : PlaneAt(coarse, (x + dx) / 2, (y + dy) / 2) - offset;
                });
                return std::min(PlaneAt(fine, x, y) - (sum + 50) / 100, 2 * offset);
            });
            CImagePyramid pyramid;
            ASSERT_TRUE(pyramid.BuildLaplacian(fine, 2));
            EXPECT_EQ(pyramid.GetLevel(0), fine);
            EXPECT_TRUE(SameImage(fine, detail));
            EXPECT_TRUE(SameImage(pyramid.GetLevel(1), coarse));
        }
    }
}

TEST(ImagePyramid, CollapsesToItsSource) {
    for (const PixelFormat format : kPlaneFormats) {
        const CDIBPtr plane = NoisyStep(format, 0.03);
        CImagePyramid pyramid;
        ASSERT_TRUE(pyramid.BuildLaplacian(plane, 5));
        EXPECT_EQ(pyramid.Collapse(), plane);
        // The step is generated again for comparison, since the build overwrote the plane.
        EXPECT_TRUE(SameImage(plane, NoisyStep(format, 0.03)));
        EXPECT_FALSE(pyramid.CollapseTop() || pyramid.GetLevel(1) || pyramid.GetLevel(-1));
    }
}

TEST(ImagePyramid, FailureLeavesItEmpty) {
    const CDIBPtr plane = NoiseImage(5, 3, PixelFormat::Gray8);
    const auto stop = [](int, int) { return false; };
    CImagePyramid pyramid;
    ASSERT_TRUE(pyramid.BuildLaplacian(plane, 3));
    EXPECT_FALSE(pyramid.Collapse(Progress::To(stop)) || pyramid.GetLevel(0));
    // Three levels of this plane measure 5 x 3, 3 x 2 and 2 x 1; a fourth would be 1 x 1 and is
    // refused.
    EXPECT_FALSE(pyramid.BuildLaplacian(plane, 4) || pyramid.GetLevel(0));
    EXPECT_FALSE(pyramid.BuildLaplacian(plane, 2, Progress::To(stop)) || pyramid.GetLevel(0));
    EXPECT_FALSE(pyramid.BuildGaussian(plane, 0));
    EXPECT_FALSE(pyramid.BuildGaussian(NoiseImage(8, 8, PixelFormat::BGR24), 1));
}

}  // namespace
}  // namespace ovk
