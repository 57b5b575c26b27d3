#include "platform/rect.h"
#include "tests/support/test_images.h"
#include "tests/support/test_recipes.h"
#include "tests/support/test_strokes.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{120, 90};
constexpr POINT kDab{50, 40};

// The smallest rectangle that holds every pixel where the two differ.
RECT Differences(const CDIBPtr& a, const CDIBPtr& b) {
    RECT box{};
    for (int y = 0; y < a->GetHeight(); ++y) {
        for (int x = 0; x < a->GetWidth(); ++x) {
            if (PixelAt(a, x, y) != PixelAt(b, x, y)) box = UnionRect(box, {x, y, x + 1, y + 1});
        }
    }
    return box;
}

struct Page {
    const char* name;
    bool raw;
    const char* geometry;
};

TEST(DetailRegion, ShowsAStrokeAsTheFullDevelopDoesWhereverItsSourceLies) {
    constexpr Page kPages[] = {{"RGB", false, "Crop"}, {"mirrored RAW", true, nullptr}};
    constexpr POINT kSources[] = {{30, 0}, {-30, 0}, {0, 30}, {0, -30}};
    for (const Page& page : kPages) {
        CDevelopRenderContext full = page.raw ? RawContext() : CDevelopRenderContext();
        full.demosaic = false;
        full.rawSettings.mirror = page.raw ? 1 : 0;
        full.sourceImage = full.workingImage =
            SceneImage(kSize.cx, kSize.cy, page.raw ? PixelFormat::RGBA64 : PixelFormat::BGR24);
        CDevelopParams params;
        if (page.geometry) ControlNamed(page.geometry).apply(params, kSize);
        params.CloneHeal.Active = 1;
        for (const int tool : {CRepairToolInstructions::kCloneTool, CRepairToolInstructions::kHealTool}) {
            // A stroke onto itself leaves the picture as it is, but for the rounding that retouching RAW data brings.
            params.CloneHeal.Strokes = {StrokeText(kSize, {tool, {kDab}, {}, 16})};
            const CDIBPtr unchanged = Develop(full.workingImage, params, full);
            for (const POINT offset : kSources) {
                SCOPED_TRACE(testing::Message()
                             << page.name << ", tool " << tool << ", source at " << offset.x << ", " << offset.y);
                params.CloneHeal.Strokes = {StrokeText(kSize, {tool, {kDab}, offset, 16})};
                const CDIBPtr expected = Develop(full.workingImage, params, full);
                const RECT dab = Differences(unchanged, expected);
                ASSERT_FALSE(IsRectEmpty(dab));

                CDevelopRenderContext context = full;
                context.renderMode = RenderMode::DetailCache;
                context.workingImage = CreateDIBLike(*expected);
                context.region = InflateRect(dab, 7, 7);
                EXPECT_TRUE(
                    SameImage(Develop(context.workingImage, params, context), Window(expected, context.region)));
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
