/*
 * Checks clone and heal strokes by rendering them through ApplyCloneHeal and comparing whole
 * pictures. A cache carries the state: an image and the list of strokes already applied to it. The
 * fixture's Retouch commits a starting image with an empty list and hands over to Continue, which
 * sets the recipe, drops a cache that does not fit it and renders. Expected pictures are worked
 * out pixel by pixel or come from a second render by another route. Context, params and cache last
 * for one test, so a setting made for one check still holds for the checks after it.
 */
#include "common/pimage/develop/retouch/clone_heal.h"

#include <cmath>
#include <cwchar>

#include "common/pimage/develop/corrections/geometry/geometry_settings.h"
#include "common/pimage/develop/retouch/placed_stroke.h"
#include "common/pimage/develop/retouch/repair_brush.h"
#include "platform/parallel.h"
#include "tests/support/test_images.h"
#include "tests/support/test_strokes.h"

namespace ovk {
namespace {

using namespace test;
using Texts = std::vector<std::wstring>;

constexpr SIZE kSize{160, 120};
constexpr int kClone = CRepairToolInstructions::kCloneTool;
constexpr int kHeal = CRepairToolInstructions::kHealTool;

std::wstring Text(const Stroke& stroke) {
    return StrokeText(kSize, stroke);
}

class CloneHeal : public testing::Test {
protected:
    // Renders on top of what the cache holds. The stale check has to come first: it drops an image
    // whose strokes do not begin the new recipe, which would otherwise be taken as the starting
    // point.
    CDIBPtr Continue(const Texts& strokes) {
        params.CloneHeal.Active = 1;
        params.CloneHeal.Strokes = strokes;
        cache.DiscardIfStale(&params);
        return ApplyCloneHeal(context, params, cache, kSize);
    }

    CDIBPtr Retouch(const CDIBPtr& image, const Texts& strokes) {
        // An empty list is the beginning of any recipe, so the stale check in Continue keeps this
        // image and every stroke is applied to it afresh.
        cache.Commit(image, {});
        return Continue(strokes);
    }

    CDevelopRenderContext context;
    CDevelopParams params;
    CCloneHealCacheMgr cache;
    const CDIBPtr noise = NoiseImage(kSize.cx, kSize.cy, PixelFormat::BGR24);
    const std::wstring clone = Text({kClone, {{40, 40}, {46, 44}}, {8, 3}, 20, 0.3f});
    const std::wstring heal = Text({kHeal, {{30, 30}, {50, 45}, {70, 40}}, {20, 30}, 16, 0.25f});
};

class CloneHealAtDepth : public CloneHeal, public testing::WithParamInterface<PixelFormat> {
protected:
    CDIBPtr Paint(const std::function<UnitColor(int, int)>& color) {
        return PaintImage(kSize.cx, kSize.cy, GetParam(), color);
    }
};

INSTANTIATE_TEST_SUITE_P(, CloneHealAtDepth, testing::Values(PixelFormat::BGR24, PixelFormat::RGBA64));

TEST_P(CloneHealAtDepth, AHardCloneCopiesExactlyItsDisc) {
    const CDIBPtr src = NoiseImage(kSize.cx, kSize.cy, GetParam());
    // The second source is partly left of the image.
    for (const POINT offset : {POINT{50, -20}, POINT{-34, 5}}) {
        const CDIBPtr expected = CDIBFactory::CloneDIB(src);
        for (int y = 0; y < kSize.cy; ++y) {
            // Pixels whose source column would be negative keep their own value. With the offset
            // (-34, 5) the loop starts at x = 34, so of the disc's columns 21 to 39 only 34 to 39
            // are copied; with (50, -20) it starts at 0.
            for (int x = std::max(0, -offset.x); x < kSize.cx; ++x) {
                if (std::hypot(x - 30, y - 60) >= 10) continue;
                Rgba pixel = PixelAt(src, x + offset.x, y + offset.y);
                // A clone moves colour only: the alpha stays that of the destination.
                pixel[3] = PixelAt(src, x, y)[3];
                SetPixelAt(expected, x, y, pixel);
            }
        }
        const CDIBPtr result = Retouch(src, {Text({kClone, {{30, 60}}, offset, 20})});
        EXPECT_TRUE(SameImage(result, expected));
        EXPECT_TRUE(result->HasFlags(DIBFlags::Retouched));
    }
    // The noise is generated again to show that neither render wrote into the image it was given.
    EXPECT_TRUE(SameImage(src, NoiseImage(kSize.cx, kSize.cy, GetParam())));
}

TEST_P(CloneHealAtDepth, HealingRestoresFlatAndGradedAreas) {
    for (const double slope : {0.0, 0.002}) {
        const auto sky = [=](int x, int y) { return UnitColor{0.2 + slope * x, 0.4 + slope * y, 0.7, 1.0}; };
        const CDIBPtr spotted = Paint([&](int x, int y) {
            // Two blemishes: a disc around (40, 30) and a bar over columns 43 to 57 and rows 79 to
            // 81. The strokes take their sources around (110, 40) and along row 55, both clear of
            // the red.
            const bool blemish = std::hypot(x - 40, y - 30) < 5 || (x > 42 && x < 58 && std::abs(y - 80) < 2);
            return blemish ? UnitColor{1.0, 0.0, 0.0, 1.0} : sky(x, y);
        });
        const CDIBPtr healed =
            Retouch(spotted, {Text({kHeal, {{40, 30}}, {70, 10}, 20, 0.05f}),
                              Text({kHeal, {{40, 80}, {47, 80}, {54, 80}, {60, 80}}, {0, -25}, 12})});
        // A flat area must come back exactly. On a gradient the heal may be off by an eightieth of
        // the sample range, which is 3 levels where the largest sample is 255.
        EXPECT_LE(MaxDifference(healed, Paint(sky)), slope == 0.0 ? 0 : MaxSample(healed) / 80);
    }
}

TEST_P(CloneHealAtDepth, HealingBringsTheSourcesDetailButNotItsColour) {
    const auto grain = [](int x, int y) { return (x + y) % 2 ? 0.1 : -0.1; };
    const CDIBPtr src = Paint([&](int x, int y) {
        return x < 80 ? UnitColor{0.6, 0.4, 0.2, 1}
                      : UnitColor{0.2 + grain(x, y), 0.3 + grain(x, y), 0.8 + grain(x, y), 1};
    });
    // The offset of 71 is odd, so the checkerboard arrives shifted by one pixel: grain(x + 71, y)
    // equals grain(x + 1, y). The base colour stays that of the left half, since the grain
    // averages to nothing.
    const CDIBPtr expected = Paint([&](int x, int y) {
        return UnitColor{0.6 + grain(x + 1, y), 0.4 + grain(x + 1, y), 0.2 + grain(x + 1, y), 1};
    });
    const CDIBPtr healed = Retouch(src, {Text({kHeal, {{40, 60}}, {71, 0}, 24})});
    // Only the middle of the brush is compared with the ideal result. The rectangles further down
    // start 12 pixels from the point (40, 60), half the brush of 24, and nothing may change in
    // them.
    const RECT inside{34, 54, 46, 66};
    EXPECT_LE(MaxDifference(Window(healed, inside), Window(expected, inside)), MaxSample(src) / 200);
    for (const RECT outside :
         {RECT{0, 0, 28, 120}, RECT{52, 0, 160, 120}, RECT{0, 0, 160, 48}, RECT{0, 72, 160, 120}}) {
        EXPECT_TRUE(SameImage(Window(healed, outside), Window(src, outside)));
    }
}

TEST_P(CloneHealAtDepth, OneStrokeAtATimeEqualsAllAtOnceOnAnyThreads) {
    const CDIBPtr src = NoiseImage(kSize.cx, kSize.cy, GetParam());
    const std::wstring outside = Text({kClone, {{-20, 30}}, {5, 5}});
    const std::wstring sourceless = Text({kHeal, {{150, 30}}, {70, 0}});
    // The list mixes strokes that do something with ones that cannot: a point left of the image,
    // an empty text, and a heal whose source would lie at x = 220 in an image 160 wide. The clone
    // appears twice, so applying it once too often or too seldom would show.
    const Texts all{outside, clone, L"", sourceless, heal, clone};
    // The lambda ends the scope of the single processor before the count of five is set below.
    const CDIBPtr atOnce = [&] {
        const platform::ScopedProcessorCount processors(1);
        return Retouch(src, all);
    }();

    const platform::ScopedProcessorCount processors(5);
    cache.Commit(src, {});
    CDIBPtr stepwise;
    // Each round passes one stroke more than the last, so the cached list is a beginning of the
    // new recipe and only the added stroke is left to apply.
    for (auto end = all.begin(); end != all.end();) stepwise = Continue(Texts(all.begin(), ++end));
    EXPECT_TRUE(SameImage(stepwise, atOnce));
    EXPECT_EQ(cache.GetStrokes(), all);
    // With no stroke left to apply, the very image held before comes back, not merely an equal
    // one.
    EXPECT_EQ(Continue(all), stepwise);
}

TEST_F(CloneHeal, RawDataComesBackLinearWhateverTheGains) {
    const CDIBPtr src = SceneImage(kSize.cx, kSize.cy, PixelFormat::RGBA64);
    const Texts strokes{Text({kClone, {{30, 60}}, {50, -20}, 20})};
    const CDIBPtr expected = Retouch(src, strokes);
    context.isRaw = true;
    // The gains must cancel out: whatever they are, the result may differ from the plain render by
    // no more than 3 levels.
    for (const auto& gains : {std::array{0.0, 0.0, 0.0, 0.0}, std::array{2.0, 1.0, 1.5, 0.0}}) {
        context.rawSettings.channelMultipliers = gains;
        EXPECT_LE(MaxDifference(Retouch(src, strokes), expected), 3);
    }
    // The fixture's noise has 8 bits per sample, and with a RAW context no image comes back for
    // it.
    EXPECT_FALSE(Retouch(noise, strokes));
}

TEST_F(CloneHeal, StrokesFollowTheCrop) {
    const CDIBPtr whole = Retouch(noise, {clone});
    params.Crop.Active = 1;
    params.Crop.Automatic = 0;
    // An eighth of 160 x 120 is 20 columns and 15 rows, which gives the corner of the kept
    // rectangle. Strokes are stored relative to the whole picture, so retouching the cropped
    // window must equal cropping the retouched whole.
    params.Crop.Left = params.Crop.Top = 0.125;
    const RECT kept{20, 15, 160, 120};
    EXPECT_TRUE(SameImage(Retouch(Window(noise, kept), {clone}), Window(whole, kept)));

    // In this mode the image is the uncropped one, so the strokes must not be shifted although the
    // crop is still set.
    context.renderMode = RenderMode::GeometryCache;
    EXPECT_TRUE(SameImage(Retouch(noise, {clone}), whole));
}

TEST_F(CloneHeal, CancellingLeavesTheCacheAsItWas) {
    const CDIBPtr held = Retouch(noise, {clone});
    // The cache holds the same image object as `held`, so only a separate copy can reveal that the
    // cancelled run painted into it.
    const CDIBPtr copy = CDIBFactory::CloneDIB(held);
    const auto stop = [](int, int) { return false; };
    params.SetProgress(Progress::To(stop));
    // The cached stroke begins this recipe, so the stale check keeps the image and it is the
    // render itself that is cancelled, with two strokes still to apply.
    EXPECT_FALSE(Continue({clone, clone, heal}));
    EXPECT_EQ(cache.GetImage(), held);
    EXPECT_TRUE(SameImage(held, copy));
    EXPECT_EQ(cache.GetStrokes(), Texts{clone});
}

TEST_F(CloneHeal, HostileStrokesAreSkippedOrBounded) {
    for (const std::wstring tool : {L"9", L"11"}) {
        // Joins the fields in the order a stroke text has them: the number of points and their
        // coordinates, the brush size and the feather, the tool, and the two anchors.
        const auto text = [&](const wchar_t* points, const wchar_t* sizes, const wchar_t* anchors) {
            return std::wstring(points) + L"," + sizes + L"," + tool + L"," + anchors;
        };
        const wchar_t* const point = L"1, 0.5,0.5";
        const wchar_t* const anchors = L"0.4,0.4, 0.5,0.5";
        // Sizes are shares of the sum of the sides, 280 here, so 0.0001 makes a brush of 0.028
        // pixels, too small to paint. The others are infinite, not a number, negative or far out
        // of range.
        const Texts skipped{
            text(point, L"1e999, 0", anchors),         text(point, L"nan, 0", anchors),
            text(point, L"-0.1, 0.5", anchors),        text(point, L"0.0001, 0.5", anchors),
            text(point, L"0.1, 1e999", anchors),       text(point, L"0.1, 0", L"1e30,-1e30, -1e30,1e30"),
            text(L"1, 1e30,-1e30", L"0.1, 0", anchors)};
        EXPECT_TRUE(SameImage(Retouch(noise, skipped), noise));
        // The skipped strokes are still in the recipe, and they must not enlarge the region
        // either.
        EXPECT_EQ(CalcCloneHealSourceRect(context, {0, 0, 9, 9}, params, kSize), (RECT{0, 0, 9, 9}));
        // These only have to yield an image: a huge brush and feather, a negative feather, and a
        // count of two thousand million points followed by a single one.
        EXPECT_TRUE(Retouch(noise, {text(point, L"1e9, 1e9", anchors), text(point, L"0.1, -5", anchors),
                                    text(L"2000000000, 0.5,0.5", L"0.1, 0", anchors)}));
    }
}

// The brush is as wide as ScaleRectSize makes the sum of the source's sides, down to the last bit of a half pixel.
TEST(StrokePlacer, SizesTheBrushAsTheDevelopRunScalesRectangles) {
    for (const SIZE source : {SIZE{1, 1}, kSize}) {
        // The size that scales to exactly half a pixel: 0.5 / 2 = 0.25 for the 1 x 1 source. The
        // float just below it is tried as well, so both sides of the rounding are covered.
        const float half = 0.5f / static_cast<float>(source.cx + source.cy);
        for (const float size : {std::nextafter(half, 0.0f), half, 0.1f, 0.37f}) {
            wchar_t text[96];
            // Nine significant digits bring a float back from text bit for bit; fewer could move
            // the size across the half pixel.
            std::swprintf(text, std::size(text), L"1, 0.5,0.5, %.9g, 0, %d, 0.4,0.4, 0.5,0.5", size, kClone);
            const int expected = ScaleRectSize({size, size}, {0, 0, source.cx + source.cy, 0}).cx;
            const std::optional<PlacedStroke> stroke = StrokePlacer({}, CDevelopParams(), source).Place(text);
            SCOPED_TRACE(testing::Message() << source.cx << " " << size);
            ASSERT_EQ(stroke.has_value(), expected >= 1);
            if (stroke) {
                EXPECT_EQ(stroke->diameter, expected);
            }
        }
    }
}

TEST_F(CloneHeal, TheExternalToolGoesThroughItsHook) {
    const Texts strokes{Text({CRepairToolInstructions::kExternalHealTool, {{30, 60}}, {50, 0}})};
    // Without a hook the stroke changes nothing, yet it is recorded as applied.
    EXPECT_TRUE(SameImage(Retouch(noise, strokes), noise));
    EXPECT_EQ(cache.GetStrokes(), strokes);

    // The hook hands back the brush's mask as if it were the healed picture, so the test can look
    // at the mask itself.
    ExternalHealHook = [](CRepairBrushParams& brush, const CDIBPtr&) { return brush.m_mask; };
    const CDIBPtr mask = Retouch(noise, strokes);
    // Reset before the assertions, because a failing ASSERT leaves the function and the hook would
    // stay set for later tests.
    ExternalHealHook = nullptr;
    ASSERT_EQ(mask->GetSize(), kSize);
    EXPECT_EQ(PixelAt(mask, 30, 60)[0], 255);
}

TEST_F(CloneHeal, TheCacheServesOnlyRecipesThatBeginWithItsStrokes) {
    // `current` is the answer of IsCloneHealCacheCurrent and `kept` tells whether DiscardIfStale
    // leaves the image. They differ: a change from "a" to "A" in the first stroke still counts as
    // current but costs the image, and a longer recipe is not current but can build on it. A
    // shorter one cannot, as the image already contains the second stroke.
    const struct {
        Texts recipe;
        bool current;
        bool kept;
    } cases[] = {{{L"a", L"b"}, true, true},
                 {{L"A", L"b"}, true, false},
                 {{L"a", L"b", L"c"}, false, true},
                 {{L"a", L"x", L"c"}, false, false},
                 {{L"a"}, false, false}};
    for (const auto& expected : cases) {
        cache.Commit(noise, {L"a", L"b"});
        params.CloneHeal.Strokes = expected.recipe;
        EXPECT_EQ(IsCloneHealCacheCurrent(cache, params), expected.current);
        cache.DiscardIfStale(&params);
        EXPECT_EQ(cache.GetImage() == noise, expected.kept);
        EXPECT_EQ(cache.GetStroke(1), expected.kept ? L"b" : L"");
    }

    cache.Commit(noise, {});
    params.CloneHeal.Active = 0;
    EXPECT_FALSE(ApplyCloneHeal(context, params, cache, kSize));
    EXPECT_FALSE(cache.GetImage());
}

TEST_F(CloneHeal, ARegionNeedsTheStrokesThatReachItAndTheirSources) {
    const RECT region{50, 50, 80, 80};
    params.CloneHeal.Active = 1;
    // The clone has a radius of 10, and its source one row and column more, which the clone cannot read from the
    // edge of an image. The heal reaches 20 pixels from its point and needs all of that square and of its source.
    params.CloneHeal.Strokes = {Text({kClone, {{45, 60}}, {5, -40}, 10, 0.5f}), Text({kHeal, {{86, 88}}, {40, 0}, 20})};
    // The clone covers (35, 50) to (55, 70) and its source (40, 10) to (61, 31); the heal covers
    // (66, 68) to (106, 108) and its source ends at x = 146. The result is the box around these
    // and the region.
    EXPECT_EQ(CalcCloneHealSourceRect(context, region, params, kSize), (RECT{35, 10, 146, 108}));
    // This region ends at x = 65 and y = 67, just short of the heal, so only the clone and its
    // source widen it.
    EXPECT_EQ(CalcCloneHealSourceRect(context, {50, 50, 65, 67}, params, kSize), (RECT{35, 10, 65, 70}));
    // A RAW file's mirror turns the strokes top to bottom with the picture: the clone now lies at (45, 59), with its
    // source 40 pixels below it, and the heal at (86, 31).
    context.isRaw = true;
    context.rawSettings.mirror = 1;
    EXPECT_EQ(CalcCloneHealSourceRect(context, {50, 40, 80, 70}, params, kSize), (RECT{35, 11, 146, 110}));
    params.CloneHeal.Active = 0;
    EXPECT_EQ(CalcCloneHealSourceRect(context, region, params, kSize), region);
}

// A skipped stroke keeps its place in the list, which is compared with the recipe stroke by stroke: a stroke after it
// is then never applied twice, as it would be if the list skipped it too.
TEST_F(CloneHeal, ASkippedStrokeIsRecordedSoThatTheStrokesAfterItAreAppliedOnce) {
    const std::wstring outside = Text({kClone, {{-40, -30}}, {5, 5}, 10});
    const std::wstring unreadable = L"1, 0.5,0.5, nan, 0, 9, 0.4,0.4, 0.5,0.5";
    const Texts strokes{clone, outside, unreadable, heal};
    // Copied because the cache may hold the returned image itself, and the second render could
    // then change both sides of the comparison.
    const CDIBPtr once = CDIBFactory::CloneDIB(Retouch(noise, strokes));
    EXPECT_EQ(cache.GetStrokes(), strokes);
    // As a second render of the same recipe does, without asking whether the cache is stale.
    EXPECT_TRUE(SameImage(ApplyCloneHeal(context, params, cache, kSize), once));
}

}  // namespace
}  // namespace ovk
