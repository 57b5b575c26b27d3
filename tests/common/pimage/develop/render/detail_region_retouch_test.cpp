#include <vector>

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

constexpr Page kPages[] = {{"RGB", false, "Crop"}, {"mirrored RAW", true, nullptr}};

CDevelopRenderContext FullDevelopOf(const Page& page) {
    CDevelopRenderContext full = page.raw ? RawContext() : CDevelopRenderContext();
    full.demosaic = false;
    full.rawSettings.mirror = page.raw ? 1 : 0;
    full.sourceImage = full.workingImage =
        SceneImage(kSize.cx, kSize.cy, page.raw ? PixelFormat::RGBA64 : PixelFormat::BGR24);
    return full;
}

CDevelopParams RetouchOn(const Page& page) {
    CDevelopParams params;
    if (page.geometry) ControlNamed(page.geometry).apply(params, kSize);
    params.CloneHeal.Active = 1;
    return params;
}

// The detail preview of `region` of the developed picture `full`, at its full scale.
CDIBPtr DetailRegion(const CDevelopRenderContext& full, const CDevelopParams& params, const CDIBPtr& developed,
                     RECT region) {
    CDevelopRenderContext context = full;
    context.renderMode = RenderMode::DetailCache;
    context.workingImage = CreateDIBLike(*developed);
    context.region = region;
    return Develop(context.workingImage, params, context);
}

TEST(DetailRegion, ShowsAStrokeAsTheFullDevelopDoesWhereverItsSourceLies) {
    constexpr POINT kSources[] = {{30, 0}, {-30, 0}, {0, 30}, {0, -30}};
    for (const Page& page : kPages) {
        const CDevelopRenderContext full = FullDevelopOf(page);
        CDevelopParams params = RetouchOn(page);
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

                const RECT region = InflateRect(dab, 7, 7);
                EXPECT_TRUE(SameImage(DetailRegion(full, params, expected, region), Window(expected, region)));
            }
        }
    }
}

// Windows that tile the last stroke's disc. In the first two cases that stroke copies what the one before it painted;
// in the third its brush, 30 pixels wide, has its point a row inside the picture's top edge; in the last the feather
// blurs the disc into the corners of its square, out of the brush's round reach.
TEST(DetailRegion, ShowsStrokesThatCopyEarlierOnesAndWideBrushesAtTheEdge) {
    constexpr int kClone = CRepairToolInstructions::kCloneTool;
    constexpr int kHeal = CRepairToolInstructions::kHealTool;
    for (const Page& page : kPages) {
        const CDevelopRenderContext full = FullDevelopOf(page);
        // The crop or the mirror moves the top edge.
        const int belowTop = page.raw ? kSize.cy - 2 : 12;
        const struct {
            const char* name;
            std::vector<Stroke> strokes;
            SIZE window;
        } cases[] = {
            {"a copy of a copy", {{kClone, {{80, 40}}, {25, 10}, 16}, {kClone, {kDab}, {30, 0}, 16}}, {20, 20}},
            {"a copy of a heal", {{kHeal, {{80, 40}}, {25, 10}, 16}, {kClone, {kDab}, {30, 0}, 16}}, {20, 20}},
            {"a wide brush at the edge", {{kClone, {{60, belowTop}}, {40, 0}, 30}}, {4, 4}},
            {"a feathered brush", {{kClone, {kDab}, {30, 0}, 16, 0.3f}}, {3, 3}},
        };
        for (const auto& test : cases) {
            SCOPED_TRACE(testing::Message() << page.name << ", " << test.name);
            CDevelopParams params = RetouchOn(page);
            Stroke last = test.strokes.back();
            params.CloneHeal.Strokes = {StrokeText(kSize, last)};
            const CDIBPtr lastAlone = Develop(full.workingImage, params, full);
            last.offset = {};
            params.CloneHeal.Strokes = {StrokeText(kSize, last)};
            const RECT disc = Differences(Develop(full.workingImage, params, full), lastAlone);
            ASSERT_FALSE(IsRectEmpty(disc));

            params.CloneHeal.Strokes.clear();
            for (const Stroke& stroke : test.strokes) params.CloneHeal.Strokes.push_back(StrokeText(kSize, stroke));
            const CDIBPtr expected = Develop(full.workingImage, params, full);
            for (LONG top = disc.top; top < disc.bottom; top += test.window.cy) {
                for (LONG left = disc.left; left < disc.right; left += test.window.cx) {
                    const RECT region =
                        IntersectRect({left, top, left + test.window.cx, top + test.window.cy}, expected->GetRect());
                    EXPECT_TRUE(SameImage(DetailRegion(full, params, expected, region), Window(expected, region)))
                        << "window at " << left << ", " << top;
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
