/*
 * Compares single clone strokes with pictures built by hand, for brushes of odd width and for
 * feathers wider than half the brush. Each test commits a noise image with no strokes, renders one
 * stroke through ApplyCloneHeal and demands equality in every pixel, at 8 and at 16 bits per
 * sample. The first works out the hard disc by its equation; the second paints the stroke's mask
 * over the whole image and blends a shifted copy through it.
 */
#include "common/pimage/develop/retouch/clone_heal.h"
#include "common/pimage/develop/retouch/stroke_mask.h"
#include "common/pimage/image/blend/blend_layer.h"
#include "tests/support/test_images.h"
#include "tests/support/test_strokes.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{120, 90};

// A stamp of odd side is centred on its middle pixel, which lies a pixel before the point on each axis.
TEST(CloneStroke, AnOddBrushCentresItsDiscAPixelBeforeThePoint) {
    const struct {
        int diameter;
        POINT centre;
    } cases[] = {{9, {39, 49}}, {10, {40, 49}}};
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        for (const auto& test : cases) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(format) << ", diameter " << test.diameter);
            const CDIBPtr src = NoiseImage(kSize.cx, kSize.cy, format);
            const POINT offset{30, -20};
            // Integer division: a diameter of 9 gives a radius of 4.
            const int radius = test.diameter / 2;
            const CDIBPtr expected = CDIBFactory::CloneDIB(src);
            for (int y = 0; y < kSize.cy; ++y) {
                for (int x = 0; x < kSize.cx; ++x) {
                    const int dx = x - test.centre.x, dy = y - test.centre.y;
                    // Pixels exactly at the radius stay out. With a radius of 4 the disc reaches 3
                    // pixels to each side of its centre and is 7 wide.
                    if (dx * dx + dy * dy >= radius * radius) continue;
                    // No bounds check is needed: from a disc around (39, 49) the offset leads to
                    // one around (69, 29), well inside 120 x 90.
                    Rgba pixel = PixelAt(src, x + offset.x, y + offset.y);
                    pixel[3] = PixelAt(src, x, y)[3];
                    SetPixelAt(expected, x, y, pixel);
                }
            }
            CDevelopParams params;
            params.CloneHeal.Active = 1;
            params.CloneHeal.Strokes = {
                StrokeText(kSize, {CRepairToolInstructions::kCloneTool, {{40, 50}}, offset, test.diameter})};
            CCloneHealCacheMgr cache;
            cache.Commit(src, {});
            EXPECT_TRUE(SameImage(ApplyCloneHeal({}, params, cache, kSize), expected));
        }
    }
}

// A feather wider than half the brush blurs the disc beyond the brush's diameter, and the clone follows it there: it
// equals the shifted picture blended in through the stroke's mask over the whole image.
TEST(CloneStroke, AWideFeatherReachesPastTheBrush) {
    const POINT offset{30, -20};
    const std::vector<POINT> points{{40, 50}, {46, 53}};
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        // The feather is a share of the diameter, and each one here exceeds half the brush: 8
        // pixels for 10, 7 for 12 and 9 for 9.
        for (const auto& [diameter, feather] : {std::pair{10, 0.8f}, {12, 0.6f}, {9, 1.0f}}) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(format) << ", diameter " << diameter);
            const CDIBPtr src = NoiseImage(kSize.cx, kSize.cy, format);
            // Adding a half before the cast rounds to the nearest pixel, so 12 * 0.6 = 7.2 becomes
            // 7. The same rounding has to be used as for the stroke itself, or the two masks would
            // differ.
            const int featherPixels = static_cast<int>(static_cast<float>(diameter) * feather + 0.5f);
            const CDIBPtr mask = PaintStrokeMask(*src, src->GetRect(), points, diameter, featherPixels);
            const CDIBPtr shifted = CDIBFactory::CloneDIB(src);
            for (int y = 0; y < kSize.cy; ++y) {
                for (int x = 0; x < kSize.cx; ++x) {
                    // The shifted picture covers the whole image, so reads past an edge repeat the
                    // border: columns from 90 on take column 119, and rows above 20 take row 0.
                    // The stroke lies far from both.
                    const int fromX = std::clamp(x + offset.x, 0, int{kSize.cx} - 1);
                    const int fromY = std::clamp(y + offset.y, 0, int{kSize.cy} - 1);
                    SetPixelAt(shifted, x, y, PixelAt(src, fromX, fromY));
                }
            }
            const CDIBPtr expected = CDIBFactory::CloneDIB(src);
            // The mask is tested first, so that a failed painting stops the test here and is not
            // passed on to the blend.
            ASSERT_TRUE(mask && BlendLayer(expected, mask, shifted, {}, OpaqueLayerAt({0, 0})));

            CDevelopParams params;
            params.CloneHeal.Active = 1;
            params.CloneHeal.Strokes = {
                StrokeText(kSize, {CRepairToolInstructions::kCloneTool, points, offset, diameter, feather})};
            CCloneHealCacheMgr cache;
            cache.Commit(src, {});
            EXPECT_TRUE(SameImage(ApplyCloneHeal({}, params, cache, kSize), expected));
        }
    }
}

}  // namespace
}  // namespace ovk::test
