#include "common/pimage/filters/resample/high_quality.h"

#include <cmath>

#include "common/pimage/filters/resample/edge_refinement.h"
#include "common/pimage/filters/resample/separable.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

constexpr PixelFormat kFormats[] = {PixelFormat::BGR24, PixelFormat::RGBA64};

CDIBPtr Resampled(const CDIBPtr& src, SIZE size, double sharpness, bool protectSkinTones = false) {
    const CDIBPtr dst = CreateDIBLike(*src, size.cx, size.cy);
    return HighQualityResample(*src, *dst, sharpness, protectSkinTones, {}) ? dst : CDIBPtr();
}

CDIBPtr Separably(const CDIBPtr& src, SIZE size, ResampleKernel kernel) {
    const CDIBPtr dst = CreateDIBLike(*src, size.cx, size.cy);
    EXPECT_TRUE(ResampleSeparable(*src, *dst, {kernel}, {}));
    return dst;
}

// Noise with a contrast of 22 levels out of 255.
CDIBPtr FaintTexture(PixelFormat format, UnitColor base) {
    const CDIBPtr noise = NoiseImage(16, 16, PixelFormat::Gray8);
    return PaintImage(16, 16, format, [&](int x, int y) {
        const double lift = PixelAt(noise, x, y)[0] / 255.0 * 22 / 255;
        return UnitColor{base[0] + lift, base[1] + lift, base[2] + lift, 0};
    });
}

// A plane over the unit square, shifted by a fraction of a pixel.
CDIBPtr Ramp(SIZE size, PixelFormat format, double shift) {
    return PaintImage(size.cx, size.cy, format, [&](int x, int y) {
        const double right = (x + shift) / size.cx;
        const double up = (size.cy - 1 - y + shift) / size.cy;
        return UnitColor{right, up, 0.2 + 0.3 * (right + up), 0};
    });
}

TEST(HighQualityResample, KeepsARampInPlaceOnEveryPath) {
    struct Case {
        SIZE size;
        double shift;  // Strong reductions align the first pixels, the others the ends.
    };
    for (const PixelFormat format : kFormats) {
        for (const Case test : {Case{{200, 150}, 0.5}, {{80, 80}, 0.5}, {{60, 60}, 0}, {{25, 90}, 0}, {{900, 30}, 0}}) {
            const CDIBPtr dst = Resampled(Ramp({100, 100}, format, test.shift), test.size, 1);
            const RECT inner{test.size.cx / 8, test.size.cy / 8, test.size.cx * 7 / 8, test.size.cy * 7 / 8};
            EXPECT_LE(MaxDifference(Window(dst, inner), Window(Ramp(test.size, format, test.shift), inner)),
                      MaxSample(dst) == 255 ? 2 : 16)
                << test.size.cx;
        }
    }
}

TEST(HighQualityResample, FlatStaysFlatWhenOneSideGrowsAndTheOtherShrinks) {
    constexpr UnitColor kColor{0.9, 0.5, 0.2, 0};
    for (const PixelFormat format : kFormats) {
        EXPECT_TRUE(
            SameImage(Resampled(FlatImage(8, 300, format, kColor), {3000, 8}, 1), FlatImage(3000, 8, format, kColor)));
    }
}

TEST(HighQualityResample, SharpnessChoosesTheCubicAndIsClamped) {
    // One side shrinks, so there is no second pass; the picture does not vary along it.
    const CDIBPtr src = PaintImage(30, 20, PixelFormat::BGR24, [](int x, int) {
        return UnitColor{x * 7 % 5 / 4.0, x % 2 * 1.0, 0.5, 1};
    });
    const RECT inner{6, 0, 64, 18};
    for (const auto& [sharpness, kernel] : {std::pair{0.0, kBSplineKernel}, {1.0, kMitchellKernel}}) {
        EXPECT_LE(MaxDifference(Window(Resampled(src, {70, 18}, sharpness), inner),
                                Window(Separably(src, {70, 18}, kernel), inner)),
                  1);
    }
    EXPECT_TRUE(SameImage(Resampled(src, {70, 40}, 9), Resampled(src, {70, 40}, 1.5)));
    EXPECT_TRUE(SameImage(Resampled(src, {70, 40}, NAN), Resampled(src, {70, 40}, 0)));
}

TEST(HighQualityResample, SecondPassSteepensAndStraightensADiagonalEdge) {
    for (const PixelFormat format : kFormats) {
        const CDIBPtr src = PaintImage(16, 16, format, [](int x, int y) { return UnitColor{x > y ? 0.9 : 0.1}; });
        const CDIBPtr refined = Resampled(src, {64, 64}, 1);
        const CDIBPtr cubic = Separably(src, {64, 64}, kMitchellKernel);
        const auto rise = [](const CDIBPtr& image) { return PixelAt(image, 36, 32)[0] - PixelAt(image, 32, 32)[0]; };
        const auto ripple = [](const CDIBPtr& image) {
            const auto along = {PixelAt(image, 33, 32)[0], PixelAt(image, 34, 33)[0], PixelAt(image, 35, 34)[0],
                                PixelAt(image, 36, 35)[0]};
            return std::max(along) - std::min(along);
        };
        EXPECT_GT(rise(refined), 1.1 * rise(cubic));
        EXPECT_LT(ripple(refined), ripple(cubic));
    }
}

TEST(HighQualityResample, ProtectsFaintTextureInSkinColoursOnly) {
    for (const PixelFormat format : kFormats) {
        const CDIBPtr skin = FaintTexture(format, {0.78, 0.58, 0.47, 0});
        const CDIBPtr smooth = Separably(skin, {48, 48}, kBSplineKernel);
        for (const bool protect : {false, true}) {
            const CDIBPtr refined = CDIBFactory::CloneDIB(smooth);
            ASSERT_TRUE(RefineEdges(*skin, *refined, 1, protect, {}));
            EXPECT_EQ(MaxDifference(refined, smooth) == 0, protect);
        }
        const CDIBPtr sky = FaintTexture(format, {0.47, 0.58, 0.78, 0});
        EXPECT_TRUE(SameImage(Resampled(sky, {48, 48}, 1, true), Resampled(sky, {48, 48}, 1, false)));
    }
}

TEST(HighQualityResample, RefusesEqualSizesAndOtherDepthsAndGivesTinySourcesLanczos) {
    EXPECT_FALSE(Resampled(NoiseImage(9, 9, PixelFormat::BGR24), {9, 9}, 1));
    EXPECT_FALSE(Resampled(NoiseImage(9, 9, PixelFormat::BGRA32), {20, 20}, 1));
    const CDIBPtr tiny = NoiseImage(7, 30, PixelFormat::BGR24);
    EXPECT_TRUE(SameImage(Resampled(tiny, {20, 20}, 1), Separably(tiny, {20, 20}, kLanczos3Kernel)));
}

TEST(HighQualityResample, CanBeStoppedInEitherPass) {
    const CDIBPtr src = NoiseImage(20, 20, PixelFormat::BGR24);
    const CDIBPtr dst = CreateDIBLike(*src, 50, 50);
    for (const int stopAt : {0, 51}) {
        const auto callback = [stopAt](int position, int maximum) { return maximum == 250 && position < stopAt; };
        EXPECT_FALSE(HighQualityResample(*src, *dst, 1, false, Progress::To(callback)));
    }
}

}  // namespace
}  // namespace ovk::test
