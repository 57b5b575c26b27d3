#include <cmath>

#include "common/pimage/develop/render/develop_processor.h"
#include "platform/rect.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

constexpr SIZE kWorking{120, 90};

int Rounded(double value) {
    return static_cast<int>(std::trunc(value + 0.5));
}

// A stroke image of another size than the working image: its points are rounded into working pixels to find where
// the copied pixels come from, and the stroke's rectangle is rounded into its pixels to cut the mask.
TEST(LiveStroke, IsPlacedAndMaskedByItsPointsAndRectangleRoundedBetweenTheScales) {
    struct Case {
        int strokeWidth;
        POINT first;
        POINT second;
    };
    // Each pair rounds one point up and the other not, so that truncating either shifts the source by a pixel.
    const Case cases[] = {{80, {21, 13}, {40, 30}}, {180, {100, 70}, {150, 120}}};
    constexpr RECT kShown{70, 50, 90, 65};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strokeWidth);
        CDevelopRenderContext context;
        context.renderMode = RenderMode::RetouchCache;
        context.sourceImage = context.workingImage = SceneImage(kWorking.cx, kWorking.cy, PixelFormat::BGR24);
        CDevelopParams params;
        const CDIBPtr whole = Develop(context.workingImage, params, context);
        ASSERT_TRUE(whole);

        const double toWorking = static_cast<double>(kWorking.cx) / c.strokeWidth;
        const double toStroke = static_cast<double>(c.strokeWidth) / kWorking.cx;
        const int strokeHeight = kWorking.cy * c.strokeWidth / kWorking.cx;
        const int dx = Rounded(c.first.x * toWorking) - Rounded(c.second.x * toWorking);
        const int dy = Rounded(c.first.y * toWorking) - Rounded(c.second.y * toWorking);
        const RECT source{kShown.left + dx, kShown.top + dy, kShown.right + dx, kShown.bottom + dy};
        const RECT cut{std::max(0, Rounded(kShown.left * toStroke)), std::max(0, Rounded(kShown.top * toStroke)),
                       std::min(c.strokeWidth, Rounded(kShown.right * toStroke)),
                       std::min(strokeHeight, Rounded(kShown.bottom * toStroke))};

        // White only where the mask is cut, so that a cut a pixel too far brings black into its edge.
        CDevelopCloneHealParams& stroke = params.CloneHeal;
        stroke.CacheImage = PaintImage(c.strokeWidth, strokeHeight, PixelFormat::Gray8, [&](int x, int y) {
            return UnitColor{PtInRect(cut, {x, y}) ? 1.0 : 0.0};
        });
        stroke.CacheRect = kShown;
        stroke.CachePoint1 = c.first;
        stroke.CachePoint2 = c.second;
        EXPECT_TRUE(SameImage(Develop(context.workingImage, params, context), Window(whole, source)));
    }
}

}  // namespace
}  // namespace ovk::test
