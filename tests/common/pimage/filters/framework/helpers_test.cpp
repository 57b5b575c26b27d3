/*
 * Tests the small helpers that filters share: moving and multiplying alpha, measuring brightness,
 * marking clipped colours, filling in polylines, computing a bell curve and asking for processor
 * features. Most expectations are worked out by hand from tiny images, so they also fix how
 * results are rounded.
 */
#include <gmock/gmock.h>

#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/filters/framework/filter_utilities.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

TEST(Alpha, MovesBetweenImagesOfMatchingShape) {
    const CDIBPtr shallow = NoiseImage(5, 3, PixelFormat::BGRA32);
    const CDIBPtr deep = NoiseImage(5, 3, PixelFormat::RGBA64);
    EXPECT_FALSE(CopyAlphaChannel(shallow, deep));
    EXPECT_FALSE(SetAlphaFromGrayDIB(NoiseImage(5, 4, PixelFormat::Gray8), deep));
    EXPECT_FALSE(ExtractAlphaAsGrayDIB(NoiseImage(5, 3, PixelFormat::BGR24)));

    Rgba expected = PixelAt(deep, 4, 1);
    // Going from 8 to 16 bits multiplies by 257, which takes 255 exactly to 65535.
    expected[3] = PixelAt(shallow, 4, 1)[3] * 257;
    ASSERT_TRUE(SetAlphaFromGrayDIB(ExtractAlphaAsGrayDIB(shallow), deep));
    EXPECT_EQ(PixelAt(deep, 4, 1), expected);
    // Wiping the alpha first proves that the values come back from the deep image. The next check
    // relies on NoiseImage giving the same pixels for the same arguments.
    ASSERT_TRUE(SetAlphaOpaque(shallow) && SetAlphaFromGrayDIB(ExtractAlphaAsGrayDIB(deep), shallow));
    EXPECT_TRUE(SameImage(shallow, NoiseImage(5, 3, PixelFormat::BGRA32)));
}

TEST(Alpha, MultipliesAndDividesColors) {
    const CDIBPtr image = CreateDIB(2, 1, PixelFormat::BGRA32);
    SetPixelAt(image, 0, 0, {200, 100, 7, 128});
    SetPixelAt(image, 1, 0, {200, 100, 7, 0});
    // Results are truncated: 7 * 128 / 255 is 3.51 and becomes 3. The other way 7 * 255 / 128 is
    // 13.9 and becomes 13, while 200 would become 398 and is held at 255. The source must stay
    // unchanged, as the next checks read it again.
    EXPECT_EQ(PixelAt(PremultiplyAlphaDIB(image), 0, 0), (Rgba{100, 50, 3, 128}));
    EXPECT_EQ(PixelAt(UnpremultiplyAlphaDIB(image), 0, 0), (Rgba{255, 199, 13, 128}));
    // Nothing can be divided by an alpha of 0, so the whole pixel becomes zero.
    EXPECT_EQ(PixelAt(UnpremultiplyAlphaDIB(image), 1, 0), Rgba{});
    for (const PixelFormat format : {PixelFormat::BGRA32, PixelFormat::RGBA64}) {
        const CDIBPtr opaque = NoiseImage(40, 40, format);
        SetAlphaOpaque(opaque);
        EXPECT_TRUE(SameImage(UnpremultiplyAlphaDIB(PremultiplyAlphaDIB(opaque)), opaque));
    }
}

TEST(FilterUtilities, AverageBrightnessCountsWhatTheMaskSelects) {
    const auto halves = [](PixelFormat format) {
        return PaintImage(4, 3, format, [](int x, int) { return x < 2 ? UnitColor{1.0, 0.2, 0.0} : UnitColor{}; });
    };
    // A pixel on the left has the mean (255 + 51 + 0) / 3 = 102, and the black right half brings
    // the image down to 51. The mask leaves just the left half.
    EXPECT_EQ(AverageBrightness24(halves(PixelFormat::BGR24), {}), 51);
    EXPECT_EQ(AverageBrightness24(halves(PixelFormat::BGR24), halves(PixelFormat::Gray8)), 102);
    EXPECT_EQ(AverageBrightness64(halves(PixelFormat::RGBA64), halves(PixelFormat::Gray16)), 26214);
    // A mask that selects nothing gives 0, whereas a mask of another size or an image of the wrong
    // format gives -1.
    EXPECT_EQ(AverageBrightness64(halves(PixelFormat::RGBA64), CreateDIB(4, 3, PixelFormat::Gray8)), 0);
    EXPECT_EQ(AverageBrightness64(halves(PixelFormat::RGBA64), CreateDIB(4, 2, PixelFormat::Gray8)), -1);
    EXPECT_EQ(AverageBrightness24(halves(PixelFormat::BGRA32), {}), -1);
}

TEST(FilterUtilities, ClippedColorsAreMarked) {
    const auto blend = [](std::array<int, 3> color) {
        BlendTowardByThreshold(color[0], color[1], color[2], 255, 0, 255);
        return color;
    };
    EXPECT_EQ(blend({90, 255, 0}), (std::array{145, 170, 0}));
    EXPECT_EQ(blend({0, 0, 100}), (std::array{0, 170, 33}));
    // No channel is at 0 or 255 here, so the colour is left alone.
    EXPECT_EQ(blend({1, 2, 254}), (std::array{1, 2, 254}));
}

TEST(FilterUtilities, PolylinesGainPointsBetweenDistantNeighbours) {
    std::vector<POINT> points{{0, 0}, {1, 1}, {-2, 3}};
    DensifyPolyline(points);
    // The step from (1, 1) to (-2, 3) is 3 wide and is walked in thirds from its start, which is
    // why (1, 1) appears twice. The heights 1.67 and 2.33 both round to 2.
    EXPECT_EQ(points, (std::vector<POINT>{{0, 0}, {1, 1}, {1, 1}, {0, 2}, {-1, 2}, {-2, 3}}));
}

TEST(FilterUtilities, GaussianCurve) {
    std::array<float, 4> curve;
    // The peak is at index 1 with height 10 + 2 = 12. Two places further the curve is 10 + 2 *
    // exp(-4 / 8) = 11.2131.
    FillGaussianCurve(1.0f, 10.0f, 2.0f, 2.0f, curve);
    EXPECT_THAT(curve, testing::Pointwise(testing::FloatNear(1e-4f), {11.765f, 12.0f, 11.765f, 11.2131f}));
}

#ifdef __x86_64__
TEST(FilterUtilities, ProcessorFeaturesAgreeWithTheCompilers) {
    // These two belong to every x86-64 processor, so they can be expected without asking the
    // compiler.
    EXPECT_TRUE(HasCPUFeature(CPUFeature::SSE2) && HasCPUFeature(CPUFeature::LongMode));
    EXPECT_EQ(HasCPUFeature(CPUFeature::SSE41), __builtin_cpu_supports("sse4.1") != 0);
    EXPECT_EQ(HasCPUFeature(CPUFeature::SSE4a), __builtin_cpu_supports("sse4a") != 0);
    EXPECT_FALSE(HasCPUFeature(static_cast<CPUFeature>(13)));
}
#endif

}  // namespace
}  // namespace ovk
