// How far a heal blurs what it builds from: the detail of its source, and the colours around its destination.
#include "common/pimage/develop/retouch/outside_in.h"
#include "common/pimage/develop/retouch/repair_brush.h"
#include "common/pimage/develop/retouch/tent_blur.h"
#include "common/pimage/develop/retouch/texture.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Rebuilds HighPassTexture by hand: each pixel of the texture is moved by the level minus the
// brightness of the blurred patch. With a largest sample of 255 the level is 85; where the blurred
// samples are 100, 120 and 140 their mean is 120 and the shift -35, so a texture sample of 60
// becomes 25 and one of 20 stops at 0.
TEST(HealRadii, TheDetailIsWhatABlurOfThreeFifthsOfTheBrushLeaves) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        for (const int brushSize : {5, 13, 24}) {
            const CDIBPtr patch = SceneImage(31, 27, format);
            const CDIBPtr texture = NoiseImage(31, 27, format, 8);
            // Taken before the call, since HighPassTexture writes its result into the texture it
            // is given.
            const CDIBPtr expected = CDIBFactory::CloneDIB(texture);
            const int max = MaxSample(patch);
            const int level = max / 3;
            // The radius is kept as a fraction: brushes of 5, 13 and 24 give 3, 7.8 and 14.4
            // pixels, so rounding it to whole pixels would show.
            const CDIBPtr coarse = TentBlur(patch, static_cast<float>(brushSize * 0.6));
            for (int y = 0; y < 27; ++y) {
                for (int x = 0; x < 31; ++x) {
                    const Rgba blurred = PixelAt(coarse, x, y);
                    const int shift = level - (blurred[0] + blurred[1] + blurred[2]) / 3;
                    Rgba pixel = PixelAt(texture, x, y);
                    // One shift serves all three channels, so the differences between them survive
                    // except where a sample is clamped.
                    for (int c = 0; c < 3; ++c) pixel[c] = std::clamp(pixel[c] + shift, 0, max);
                    SetPixelAt(expected, x, y, pixel);
                }
            }
            HighPassTexture(patch, texture, level, brushSize);
            EXPECT_TRUE(SameImage(texture, expected)) << testing::PrintToString(format) << ", " << brushSize;
        }
    }
}

// With a flat source there is no detail to add, so the healed pixels must be the blurred
// surroundings alone, weighted by the mask. That isolates the radius of this second blur, such as
// 3.4 pixels for a brush of 17.
TEST(HealRadii, AFlatSourceBringsTheSurroundingsBlurredByAFifthOfTheBrushUnderTheFeatheredMask) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        for (const auto& [brushSize, feather] : {std::pair{10, 0}, {17, 0}, {30, 0}, {17, 3}, {24, 5}}) {
            // Flat on the left, where the detail comes from, and busy on the right, which is healed.
            const CDIBPtr image = PaintImage(80, 40, format, [](int x, int y) {
                return x < 30 ? UnitColor{0.4, 0.5, 0.3, 1}
                              : UnitColor{(x * 7 % 23) / 23.0, (y * 5 % 17) / 17.0, ((x + y) % 11) / 11.0, 1};
            });
            CRepairBrushParams params;
            params.m_brushSize = brushSize;
            params.m_rect = {42, 8, 70, 32};
            // The healed columns 42 to 69 thus read from columns 2 to 29, all within the flat
            // part, which ends at x = 30.
            params.m_offset = {-40, 0};
            params.m_feather = feather;
            // Without a feather the whole rectangle is healed; with one, its left part under a soft edge.
            params.m_mask = PaintImage(80, 40, format == PixelFormat::RGBA64 ? PixelFormat::Gray16 : PixelFormat::Gray8,
                                       [&](int x, int) { return UnitColor{feather == 0 || x < 56 ? 1.0 : 0.0}; });
            params.m_points = {{52, 20}, {53, 20}, {54, 20}, {55, 20}, {56, 20}, {57, 20}, {58, 20}};
            const CDIBPtr healed = CDIBFactory::CloneDIB(image);
            ASSERT_TRUE(HealRegion(healed, image, params));

            COutsideInParams fill;
            fill.m_brushSize = brushSize;
            fill.m_rect = params.m_rect;
            fill.m_points = params.m_points;
            // The fill starts from the untouched image with the same brush, rectangle and points
            // as the heal; its result is as large as the rectangle, hence the shift by (42, 8)
            // when it is read below.
            const CDIBPtr base = TentBlur(COutsideIn().Run(image, fill), static_cast<float>(brushSize * 0.2));
            ASSERT_TRUE(base);
            const CDIBPtr window = Window(params.m_mask, params.m_rect);
            // The mask is cut to the rectangle before it is blurred, so what lies outside the
            // rectangle has no part in the soft edge.
            const CDIBPtr coverage = feather > 0 ? TentBlur(window, feather) : window;
            ASSERT_TRUE(coverage);
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 80; ++x) {
                    const bool inside = x >= 42 && x < 70 && y >= 8 && y < 32;
                    // The mask as a fraction: a sample of 51 out of 255 is a share of 0.2, and a
                    // base of 200 over an old value of 100 then gives 120. Outside the rectangle
                    // the share is 0 and the pixel must be untouched.
                    const double share = inside ? PixelAt(coverage, x - 42, y - 8)[0] / double(MaxSample(coverage)) : 0;
                    const Rgba was = PixelAt(image, x, y);
                    const Rgba healedPixel = PixelAt(healed, x, y);
                    for (int c = 0; c < 3; ++c) {
                        const double want =
                            inside ? PixelAt(base, x - 42, y - 8)[c] * share + was[c] * (1 - share) : was[c];
                        // Full and zero coverage must match exactly; in between, two levels are
                        // allowed for rounding in the blend.
                        ASSERT_NEAR(healedPixel[c], want, share == 0 || share == 1 ? 0 : 2)
                            << testing::PrintToString(format) << ", " << brushSize << ", " << feather << " at " << x
                            << ", " << y << ", " << c;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
