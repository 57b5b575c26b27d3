#include "common/pimage/develop/retouch/clone_heal.h"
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
            const int radius = test.diameter / 2;
            const CDIBPtr expected = CDIBFactory::CloneDIB(src);
            for (int y = 0; y < kSize.cy; ++y) {
                for (int x = 0; x < kSize.cx; ++x) {
                    const int dx = x - test.centre.x, dy = y - test.centre.y;
                    if (dx * dx + dy * dy >= radius * radius) continue;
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

}  // namespace
}  // namespace ovk::test
