#include <cmath>
#include <optional>
#include <span>

#include "common/pimage/develop/retouch/clone_heal.h"
#include "common/pimage/image/rotate.h"
#include "platform/dng/color_space.h"
#include "platform/rect.h"
#include "tests/common/pimage/develop/corrections/geometry/known_lens.h"
#include "tests/support/test_recipes.h"
#include "tests/support/test_strokes.h"

namespace ovk::test {
namespace {

using enum RenderMode;

constexpr SIZE kSize{120, 90};
constexpr RenderMode kPreviews[] = {WorkingImage, DetailCache, GeometryCache, RetouchCache};

CDevelopRenderContext Preview(RenderMode mode, bool raw = false) {
    CDevelopRenderContext context = raw ? RawContext() : CDevelopRenderContext();
    context.renderMode = mode;
    context.sourceImage = context.workingImage =
        SceneImage(kSize.cx, kSize.cy, raw ? PixelFormat::RGBA64 : PixelFormat::BGR24);
    return context;
}

CDIBPtr Render(const CDevelopRenderContext& context, const CDevelopParams& params) {
    return Develop(context.workingImage, params, context);
}

// The recipe of the named controls, and the same with one control more.
struct WithAndWithout {
    CDevelopParams plain;
    CDevelopParams with;
};

WithAndWithout RecipesWithAndWithout(std::span<const char* const> controls, const char* added) {
    WithAndWithout recipes;
    for (const char* name : controls) ControlNamed(name).apply(recipes.plain, kSize);
    recipes.with = recipes.plain;
    ControlNamed(added).apply(recipes.with, kSize);
    return recipes;
}

// Full weight over one quarter of the picture, the right or left half of the bottom or top half as the image lies.
CDIBPtr QuadrantMask(SIZE size, bool right, bool bottom) {
    return PaintImage(size.cx, size.cy, PixelFormat::Gray8, [=](int x, int y) {
        return UnitColor{(x >= size.cx / 2) == right && (y >= size.cy / 2) == bottom ? 1.0 : 0.0};
    });
}

TEST(Previews, AReusedProcessorEqualsAFreshOneAfterEachChange) {
    for (const bool raw : {false, true}) {
        for (const RenderMode mode : kPreviews) {
            CDevelopRenderContext context = Preview(mode, raw);
            const CDIBPtr untouched = CDIBFactory::CloneDIB(context.workingImage);
            CDevelopProcessor reused;
            reused.SetRenderContext(context);
            CDevelopParams params;
            for (const Control& control : AllControls()) {
                SCOPED_TRACE(testing::Message()
                             << control.name << " in mode " << static_cast<int>(mode) << (raw ? " on RAW" : ""));
                control.apply(params, kSize);
                const CDIBPtr fresh = Render(context, params);
                ASSERT_TRUE(SameImage(reused.Run(context.workingImage, params), fresh));
                ASSERT_TRUE(SameImage(reused.Run(context.workingImage, params), fresh));
            }
            context.region = {30, 20, 100, 70};
            reused.SetRenderContext(context);
            EXPECT_TRUE(SameImage(reused.Run(context.workingImage, params), Render(context, params)))
                << "in mode " << static_cast<int>(mode);
            EXPECT_TRUE(SameImage(context.workingImage, untouched));
        }
    }
}

TEST(Previews, AReusedProcessorFollowsTheRawOrientation) {
    // A held geometry preview hands strokes to the full develop, so the lens and the masks are tried apart.
    const std::vector<const char*> kRecipes[] = {{"Exposure", "LocalExposure", "Distortion", "Crop", "RedEye"},
                                                 {"Exposure", "Heal", "Crop"}};
    for (const auto& recipe : kRecipes) {
        CDevelopParams params;
        for (const char* name : recipe) ControlNamed(name).apply(params, kSize);
        for (const RenderMode mode : kPreviews) {
            for (const bool hold : {false, true}) {
                CDevelopRenderContext context = Preview(mode, true);
                context.hold = hold;
                CDevelopProcessor reused;
                reused.SetRenderContext(context);
                const CDIBPtr upright = reused.Run(context.workingImage, params);
                ASSERT_TRUE(upright);
                // Each step changes one of the two.
                for (const auto& [rotation, mirror] : {std::pair{90, 0}, {90, 1}, {180, 1}, {180, 0}}) {
                    SCOPED_TRACE(testing::Message()
                                 << recipe.back() << " in mode " << static_cast<int>(mode) << (hold ? " held" : "")
                                 << ", " << rotation << " degrees, mirror " << mirror);
                    context.rawSettings.rotation = rotation;
                    context.rawSettings.mirror = mirror;
                    reused.SetRenderContext(context);
                    const CDIBPtr fresh = Render(context, params);
                    EXPECT_TRUE(SameImage(reused.Run(context.workingImage, params), fresh));
                    // An unheld geometry preview leaves the file unturned, and its strokes and eyes with it.
                    if (mode == GeometryCache && !hold) {
                        EXPECT_TRUE(SameImage(fresh, upright));
                    }
                }
            }
        }
    }
}

TEST(Previews, AReusedProcessorFollowsTheCameraAndTheScaleOfItsStrokes) {
    using Change = void (*)(CDevelopRenderContext&);
    const std::pair<const char*, Change> kChanges[] = {
        {"white", [](auto& c) { c.rawSettings.maxSampleValue = 30000; }},
        {"gains",
         [](auto& c) {
             c.rawSettings.channelMultipliers = {2, 1, 1, 1};
         }},
        {"baseline", [](auto& c) { c.rawSettings.renderParams.baselineExposure = 0.7; }},
        {"matrix",
         [](auto& c) {
             c.rawSettings.renderParams.cameraProfile.SetColorMatrix1(dng_space_ProPhoto::Get().MatrixFromPCS());
         }},
        {"as shot",
         [](auto& c) {
             c.asShotMultipliers = {2, 1, 1.5, 1};
         }},
        {"curves", [](auto& c) { c.cameraCurves.Valid = true, c.cameraCurves.Curves[0].NodesY[1] = 0.6; }},
        {"scale", [](auto& c) { c.sourceScale = 0.5; }},
    };
    CDevelopParams params;
    for (const char* name : {"Exposure", "Lighting", "Heal", "Crop"}) ControlNamed(name).apply(params, kSize);
    for (const auto& [name, change] : kChanges) {
        for (const RenderMode mode : kPreviews) {
            for (const bool hold : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << name << " in mode " << static_cast<int>(mode) << (hold ? " held" : ""));
                CDevelopRenderContext context = Preview(mode, true);
                context.hold = hold;
                CDevelopProcessor reused;
                reused.SetRenderContext(context);
                ASSERT_TRUE(reused.Run(context.workingImage, params));
                change(context);
                reused.SetRenderContext(context);
                EXPECT_TRUE(SameImage(reused.Run(context.workingImage, params), Render(context, params)));
            }
        }
    }
}

TEST(Previews, ShowWhatTheFullDevelopGives) {
    for (const bool raw : {false, true}) {
        for (const RenderMode mode : kPreviews) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << (raw ? " on RAW" : ""));
            CDevelopRenderContext context = Preview(mode, raw);
            context.hold = true;
            CDevelopParams params;
            for (const char* name : {"Exposure", "Lighting", "LocalExposure", "RedEye"})
                ControlNamed(name).apply(params, kSize);
            if (mode == RetouchCache || mode == DetailCache) ControlNamed("Heal").apply(params, kSize);
            // The other two show the working image in the geometry it was developed to.
            if (mode == DetailCache || mode == GeometryCache) ControlNamed("Vignette").apply(params, kSize);
            CDevelopRenderContext full = context;
            full.renderMode = Full;
            full.demosaic = false;
            const CDIBPtr expected = Render(full, params);
            EXPECT_TRUE(SameImage(Render(context, params), expected));
            if (mode == GeometryCache) continue;
            context.region = {20, 10, 100, 70};
            EXPECT_TRUE(SameImage(Render(context, params), Window(expected, context.region)));
        }
    }
}

TEST(Previews, TheDetailPreviewTakesItsRegionFromTheFullSource) {
    const std::vector<const char*> kRecipes[] = {{"Exposure", "Heal", "QuarterTurn", "Straighten", "Crop"},
                                                 {"Heal", "Crop"},
                                                 {"Heal", "Perspective"},
                                                 {"Vignette", "QuarterTurn"},
                                                 {"Distortion"},
                                                 {"RedShift", "Crop"},
                                                 {"RedEye", "Crop", "PostCropVignette"}};
    for (const bool raw : {false, true}) {
        for (const auto& recipe : kRecipes) {
            SCOPED_TRACE(testing::Message() << recipe.front() << " to " << recipe.back() << (raw ? " on RAW" : ""));
            CDevelopParams params;
            for (const char* name : recipe) ControlNamed(name).apply(params, kSize);
            CDevelopRenderContext context = Preview(Full, raw);
            context.demosaic = false;
            if (raw) context.rawSettings.rotation = 270, context.rawSettings.mirror = 1;
            const CDIBPtr expected = Render(context, params);
            context.renderMode = DetailCache;
            context.workingImage = CreateDIBLike(*expected);
            EXPECT_GT(Psnr(Render(context, params), expected), 45);
            context.region = {25, 15, 60, 55};
            // A heal at the region's edge sees less of its surroundings.
            EXPECT_GT(Psnr(Render(context, params), Window(expected, context.region)),
                      params.CloneHeal.Active ? 40 : 45);
        }
    }
}

// A strong lens pulls a region in about the middle, and its rectangle then holds less than the region; a stronger one
// folds the corners across the middle, and no points of a region then bound what it reads; a straightened picture has
// corners of fill that nothing of the source reaches; outside its outline, perspective keeps the source at each
// pixel's own place in the whole output, which a region lies apart from; red and blue are read nearer the middle or
// further out than green, and fringes are judged from a blurred map of the edges around each pixel. Retouching sees
// the picture around the crop, so the warp keeps all of it then, and a clone's source may lie in the fill past the
// picture's edge. Each region, at the corners, the middles of the edges and the centre, a small one in each corner,
// and the row's own, is that window of the full develop to its last pixel.
TEST(Previews, EachDetailPreviewRegionIsThatWindowOfTheFullDevelop) {
    constexpr SIZE kScene{360, 256};
    // The straightened scene's fill, at the middles of its edges.
    const std::vector<RECT> kFillMiddles = {{183, 0, 203, 14}, {0, 140, 20, 154}, {366, 140, 386, 154}};
    struct Case {
        std::vector<const char*> recipe;
        // A lens that pulls in, and one that pushes out, whose zoom keeps the middle of the nearer edge in place.
        int amount = -60;
        // Perspective tilted across as well, which puts fill above and below its outline, and a crop that keeps
        // fill at the top and the side and whose edges lie apart from the picture's.
        bool intoTheFill = false;
        std::vector<RECT> regions = {};
        // The old zoom, which for a lens that pushes out far takes the corners past the radius where it stops bending.
        bool legacyZoom = false;
        // Of the blur over the edge map that guides fringe removal.
        int fringeRadius = 1;
        // The edge map's blur sums each line in single precision from where the line starts, so a part's map may
        // differ from the whole's by a level here and there, and a fringe by a few.
        int tolerance = 0;
        // In pixels of the scene.
        std::optional<Stroke> clone = std::nullopt;
    };
    // Near the crop's bottom right corner, from past the picture's right edge.
    const Stroke kCloneFromTheFill{.points = {{300, 180}}, .offset = {70, 40}, .diameter = 40};
    const Case kCases[] = {
        {{"Distortion"}},
        {.recipe = {"Distortion"}, .amount = -80, .regions = {{0, 16, 120, 106}, {0, 112, 60, 232}}},
        {.recipe = {"Distortion"}, .amount = -100, .regions = {{0, 16, 120, 106}, {200, 0, 320, 90}}},
        {{"Distortion"}, 30},
        {.recipe = {"Distortion"}, .amount = 924, .regions = {{0, 16, 60, 66}}, .legacyZoom = true},
        {{"Distortion", "Crop"}},
        {{"Distortion", "Straighten"}},
        {.recipe = {"Distortion", "Straighten"}, .amount = -100, .regions = {{40, 16, 160, 106}, {180, 0, 300, 90}}},
        {{"Distortion", "Straighten"}, 60},
        {{"Distortion", "Perspective"}},
        {{"Straighten"}, 0},
        {{"Straighten", "Crop"}, 0},
        {{"Perspective"}, 0, true},
        {{"Perspective", "Crop"}, 0, true},
        {{"Distortion", "Perspective", "Crop"}, -60, true},
        {{"Perspective", "Crop", "Heal"}, 0, true},
        {.recipe = {"Straighten", "Crop"}, .amount = 0, .clone = kCloneFromTheFill},
        {{"Vignette"}, 0},
        {{"Vignette", "Crop"}, 0},
        {.recipe = {"Straighten", "RedShift"}, .amount = 0, .regions = kFillMiddles},
        {{"Perspective", "BlueShift"}, 0, true},
        {{"Distortion", "RedShift", "BlueShift"}},
        {.recipe = {"Straighten", "Defringe"}, .amount = 0, .regions = kFillMiddles, .tolerance = 7},
        {.recipe = {"Perspective", "Defringe"}, .amount = 0, .intoTheFill = true, .tolerance = 7},
        {.recipe = {"Distortion", "Defringe"}, .fringeRadius = 6, .tolerance = 7},
    };
    for (const auto& [recipe, amount, intoTheFill, own, legacyZoom, fringeRadius, tolerance, clone] : kCases) {
        CDevelopParams params;
        for (const char* name : recipe) ControlNamed(name).apply(params, kScene);
        if (clone) {
            params.CloneHeal.Active = 1;
            params.CloneHeal.Strokes.push_back(StrokeText(kScene, *clone));
        }
        params.LensDistortion.nCorrection = amount;
        params.LensDistortion.bLegacyScaleCalculation = legacyZoom;
        params.ChromaticAberration.nDefringeRadius = fringeRadius;
        if (intoTheFill) {
            params.Perspective.TrapezoidV = 10;
            params.Crop.Left = 0.05, params.Crop.Top = 0.02, params.Crop.Right = 1, params.Crop.Bottom = 0.75;
        }
        CDevelopRenderContext context;
        context.sourceImage = SceneImage(kScene.cx, kScene.cy, PixelFormat::BGR24);
        context.firstDistortionOption = RGB(40, 200, 90);
        const CDIBPtr expected = Develop(context.sourceImage, params, context);
        context.renderMode = DetailCache;
        // Without a change of geometry the preview works on the working image itself.
        const bool moves = std::ranges::any_of(recipe, [](const char* name) { return ControlNamed(name).isGeometry; });
        context.workingImage = moves ? CreateDIBLike(*expected) : context.sourceImage;
        const SIZE developed = expected->GetSize();
        std::vector<RECT> regions = own;
        for (const SIZE region : {SIZE{120, 90}, SIZE{12, 9}}) {
            const SIZE free{developed.cx - region.cx, developed.cy - region.cy};
            for (const LONG left : {LONG{0}, free.cx / 2, free.cx}) {
                for (const LONG top : {LONG{0}, free.cy / 2, free.cy}) {
                    if (region.cx < 120 && (left == free.cx / 2 || top == free.cy / 2)) continue;
                    regions.push_back({left, top, left + region.cx, top + region.cy});
                }
            }
        }
        for (const RECT& region : regions) {
            SCOPED_TRACE(testing::Message()
                         << recipe.front() << " to " << recipe.back() << (clone ? " with a clone" : "") << " by "
                         << amount << ", " << RectWidth(region) << " x " << RectHeight(region) << " at " << region.left
                         << ", " << region.top);
            context.region = region;
            const CDIBPtr shown = Develop(context.workingImage, params, context);
            ASSERT_TRUE(shown);
            EXPECT_LE(MaxDifference(shown, Window(expected, region)), tolerance);
        }
    }
}

// A shift reads red or blue further out than green by its share of a pixel's distance from the middle, which far out
// in a large picture passes what the lens step reads around a position. Regions away from the middle, at the corners
// and within the picture, are each that window of the full develop.
TEST(Previews, AFarRegionHoldsWhereRedAndBlueAreReadFrom) {
    constexpr SIZE kScene{1600, 1100};
    for (const auto& [red, blue] : {std::pair{-100, 0}, std::pair{0, 100}}) {
        CDevelopParams params;
        ControlNamed("Distortion").apply(params, kScene);
        params.ChromaticAberration.Active = 1;
        params.ChromaticAberration.nRedCyan = red;
        params.ChromaticAberration.nBlueYellow = blue;
        CDevelopRenderContext context;
        context.sourceImage = SceneImage(kScene.cx, kScene.cy, PixelFormat::BGR24);
        const CDIBPtr expected = Develop(context.sourceImage, params, context);
        ASSERT_TRUE(expected);
        context.renderMode = DetailCache;
        context.workingImage = CreateDIBLike(*expected);
        const SIZE developed = expected->GetSize();
        const LONG right = developed.cx - 120;
        const LONG bottom = developed.cy - 90;
        for (const RECT& region :
             {RECT{0, 0, 120, 90}, RECT{right, bottom, developed.cx, developed.cy},
              RECT{right - 100, 200, right + 20, 290}, RECT{100, bottom - 150, 220, bottom - 60}}) {
            SCOPED_TRACE(testing::Message()
                         << (red != 0 ? "red" : "blue") << " at " << region.left << ", " << region.top);
            context.region = region;
            const CDIBPtr shown = Develop(context.workingImage, params, context);
            ASSERT_TRUE(shown);
            EXPECT_EQ(MaxDifference(shown, Window(expected, region)), 0);
        }
    }
}

// A softening detail brush, soft and round or hard over the top-right quadrant. Straightened, its masks lay the fill
// colour's weight over the corners of fill, so the brush blurs the picture into the fill beside its edge. Regions that
// take in the fill, and one in the middle, are each that window of the full develop beyond the detail stage's reach
// from their edges; the whole picture is the full develop.
TEST(Previews, ASoftenedRegionIsThatWindowOfTheFullDevelopBeyondTheBlursReach) {
    constexpr SIZE kScene{360, 256};
    // Two passes of a box as wide as 0.2 pixels per point of softening, from each side.
    constexpr int kReach = 2 * 18 + 2;
    const CDIBPtr round = PaintImage(kScene.cx, kScene.cy, PixelFormat::Gray8, [](int x, int y) {
        return UnitColor{std::max(0.0, 1.0 - std::hypot(x - 200.0, y - 100.0) / 100.0)};
    });
    const CDIBPtr quadrant = QuadrantMask(kScene, true, false);
    const std::pair<bool, CDIBPtr> kCases[] = {{true, round}, {true, quadrant}, {false, quadrant}};
    for (const auto& [straightened, mask] : kCases) {
        SCOPED_TRACE(testing::Message() << (mask == round ? "round" : "quadrant")
                                        << (straightened ? ", straightened" : ""));
        CDevelopParams params;
        params.Rotation.Active = straightened;
        params.Rotation.StraightenAngle = -8;
        SelectiveAdjustment& detail = LeftHalfAdjustment(params.DetailBrushes, kScene);
        detail.Sharpness = -90;
        detail.Mask = mask;
        CDevelopRenderContext context;
        context.sourceImage = SceneImage(kScene.cx, kScene.cy, PixelFormat::BGR24);
        context.firstDistortionOption = RGB(40, 200, 90);
        const CDIBPtr expected = Develop(context.sourceImage, params, context);
        ASSERT_TRUE(expected);
        context.renderMode = DetailCache;
        context.workingImage = straightened ? CreateDIBLike(*expected) : context.sourceImage;
        EXPECT_TRUE(SameImage(Develop(context.workingImage, params, context), expected));

        const SIZE d = expected->GetSize();
        for (const RECT& region : {RECT{d.cx / 2, 0, d.cx, d.cy * 5 / 8}, RECT{d.cx / 4, 0, d.cx * 3 / 4, d.cy * 2 / 3},
                                   RECT{d.cx / 4, d.cy / 4, d.cx * 3 / 4, d.cy * 3 / 4}}) {
            SCOPED_TRACE(testing::Message() << "region at " << region.left << ", " << region.top);
            context.region = region;
            const RECT inside{kReach, kReach, RectWidth(region) - kReach, RectHeight(region) - kReach};
            EXPECT_LE(MaxDifference(Window(Develop(context.workingImage, params, context), inside),
                                    Window(Window(expected, region), inside)),
                      1);
        }
    }
}

// A tone adjustment under a mask over one quadrant and a sharpening one under the opposite quadrant, so that a turn, a
// tilt, a crop or a lens each moves them somewhere else: the detail preview reads its masks where the full develop lays
// them, and a processor that is used again does not keep the old picture when only a mask moves. A region is rendered
// from its own window alone, so sharpening and blurring see other neighbours there, and the regions show the tones.
TEST(Previews, TheDetailPreviewLaysTheMasksWhereTheFullDevelopDoes) {
    constexpr SIZE kScene{360, 256};
    constexpr int kRim = 2;
    const std::vector<const char*> kRecipes[] = {
        {"QuarterTurn"},
        {"Straighten"},
        {"Crop"},
        {"Distortion"},
        {"Exposure", "QuarterTurn", "Straighten", "Crop", "Distortion"},
    };
    for (const bool raw : {false, true}) {
        for (const auto& recipe : kRecipes) {
            SCOPED_TRACE(testing::Message() << recipe.front() << " to " << recipe.back() << (raw ? " on RAW" : ""));
            CDevelopParams params;
            for (const char* name : recipe) ControlNamed(name).apply(params, kScene);
            SelectiveAdjustment& tone = LeftHalfAdjustment(params.TuningBrushes, kScene);
            tone.Exposure = 0.8;
            tone.Mask = QuadrantMask(kScene, false, false);
            SelectiveAdjustment& detail = LeftHalfAdjustment(params.DetailBrushes, kScene);
            detail.Sharpness = 80;
            detail.Mask = QuadrantMask(kScene, true, true);
            CDevelopRenderContext context = raw ? RawContext() : CDevelopRenderContext();
            context.demosaic = false;
            context.sourceImage = SceneImage(kScene.cx, kScene.cy, raw ? PixelFormat::RGBA64 : PixelFormat::BGR24);
            context.firstDistortionOption = RGB(40, 200, 90);
            const CDevelopRenderContext full = context;
            const CDIBPtr expected = Develop(context.sourceImage, params, full);
            ASSERT_TRUE(expected);
            const int tolerance = expected->Is16BitPerSample() ? 257 : 1;
            context.renderMode = DetailCache;
            context.workingImage = CreateDIBLike(*expected);
            CDevelopProcessor reused;
            reused.SetRenderContext(context);
            EXPECT_LE(MaxDifference(reused.Run(context.workingImage, params), expected), tolerance);
            CDevelopParams moved = params;
            moved.TuningBrushes.Adjustments[0].Mask = QuadrantMask(kScene, true, false);
            moved.DetailBrushes.Adjustments[0].Mask = QuadrantMask(kScene, false, true);
            EXPECT_TRUE(
                SameImage(reused.Run(context.workingImage, moved), Develop(context.workingImage, moved, context)));

            params.DetailBrushes = CDevelopParams().DetailBrushes;
            const CDIBPtr toned = Develop(context.sourceImage, params, full);
            const SIZE free{expected->GetWidth() - 120, expected->GetHeight() - 90};
            for (const POINT corner : {POINT{0, 0}, POINT{free.cx / 2, free.cy / 2}, POINT{free.cx, free.cy}}) {
                SCOPED_TRACE(testing::Message() << "region at " << corner.x << ", " << corner.y);
                context.region = {corner.x, corner.y, corner.x + 120, corner.y + 90};
                const RECT inside{kRim, kRim, 120 - kRim, 90 - kRim};
                EXPECT_LE(MaxDifference(Window(Develop(context.workingImage, params, context), inside),
                                        Window(Window(toned, context.region), inside)),
                          tolerance);
            }
        }
    }
}

// The detail preview keeps its masks as it laid them while the geometry moves the picture. Each change below reaches
// the placement of a tone mask over the left third or of a sharpening one under the bottom third, edges that a lens
// moves too, and a processor that is used again shows what a fresh one shows, for the whole picture and for a region
// that both edges cross.
TEST(Previews, TheDetailPreviewLaysItsMasksAgainWhenWhatPlacesThemChanges) {
    static constexpr SIZE kScene{240, 160};
    using Change = void (*)(CDevelopParams&, CDevelopRenderContext&);
    struct Case {
        const char* name;
        bool raw;
        Change change;
        Change before = nullptr;
    };
    static constexpr auto tone = [](CDevelopParams& params) -> SelectiveAdjustment& {
        return params.TuningBrushes.Adjustments[0];
    };
    static constexpr auto detail = [](CDevelopParams& params) -> SelectiveAdjustment& {
        return params.DetailBrushes.Adjustments[0];
    };
    static const CDIBPtr kOtherQuadrant = QuadrantMask(kScene, true, false);
    // Darker, over another quarter.
    static constexpr auto second = [](CDevelopParams& params) -> SelectiveAdjustment& {
        SelectiveAdjustment& adjustment = params.TuningBrushes.Adjustments[1] = tone(params);
        adjustment.Exposure = -0.6;
        adjustment.Mask = kOtherQuadrant;
        return adjustment;
    };
    const Case kCases[] = {
        // The tones are made again over the masks as they were laid.
        {"another exposure", false,
         [](CDevelopParams& p, CDevelopRenderContext&) { ControlNamed("Exposure").apply(p, kScene); }},
        {"another tone mask", false, [](CDevelopParams& p, CDevelopRenderContext&) { tone(p).Mask = kOtherQuadrant; }},
        {"another sharpening mask", false,
         [](CDevelopParams& p, CDevelopRenderContext&) { detail(p).Mask = kOtherQuadrant; }},
        {"a second tone adjustment", false, [](CDevelopParams& p, CDevelopRenderContext&) { second(p); }},
        {"a second tone adjustment switched on", false,
         [](CDevelopParams& p, CDevelopRenderContext&) { p.TuningBrushes.Adjustments[1].Active = 1; },
         [](CDevelopParams& p, CDevelopRenderContext&) { second(p).Active = 0; }},
        {"a second tone adjustment enabled", false,
         [](CDevelopParams& p, CDevelopRenderContext&) { p.TuningBrushes.Adjustments[1].Enabled = 1; },
         [](CDevelopParams& p, CDevelopRenderContext&) { second(p).Enabled = 0; }},
        {"the tone group on again", false,
         [](CDevelopParams& p, CDevelopRenderContext&) { p.TuningBrushes.Active = 1; },
         [](CDevelopParams& p, CDevelopRenderContext&) { p.TuningBrushes.Active = 0; }},
        {"tone masks that are not to be moved", false,
         [](CDevelopParams& p, CDevelopRenderContext&) { p.TuningBrushes.MaskProjection = MaskGeometry::Oriented; }},
        {"another straightening", false,
         [](CDevelopParams& p, CDevelopRenderContext&) { p.Rotation.StraightenAngle = 4; }},
        {"a quarter turn", false, [](CDevelopParams& p, CDevelopRenderContext&) { p.Rotation.Rotate90 = 1; }},
        {"another lens", false, [](CDevelopParams& p, CDevelopRenderContext&) { p.LensDistortion.nCorrection = 40; }},
        {"the old zoom of a barrel correction", false,
         [](CDevelopParams& p, CDevelopRenderContext&) { p.LensDistortion.bLegacyScaleCalculation = 1; },
         [](CDevelopParams& p, CDevelopRenderContext&) { p.LensDistortion.nCorrection = 40; }},
        {"the lens's own correction", false,
         [](CDevelopParams& p, CDevelopRenderContext&) { p.LensDistortion.bIsAutoCorrectionEnabled = 1; },
         [](CDevelopParams& p, CDevelopRenderContext&) { p.LensDistortion.AutoLensCorrectionParams = KnownLens(); }},
        {"a perspective", false,
         [](CDevelopParams& p, CDevelopRenderContext&) { ControlNamed("Perspective").apply(p, kScene); }},
        {"a crop", false, [](CDevelopParams& p, CDevelopRenderContext&) { ControlNamed("Crop").apply(p, kScene); }},
        {"another fill", false,
         [](CDevelopParams&, CDevelopRenderContext& c) { c.firstDistortionOption = RGB(230, 30, 160); }},
        {"a turned file", true, [](CDevelopParams&, CDevelopRenderContext& c) { c.rawSettings.rotation = 90; }},
        {"a mirrored file", true, [](CDevelopParams&, CDevelopRenderContext& c) { c.rawSettings.mirror = 1; }},
        {"tone masks drawn on the file as it is shown", true,
         [](CDevelopParams& p, CDevelopRenderContext& c) {
             c.rawSettings.rotation = 90;
             p.TuningBrushes.MaskProjection = MaskGeometry::Oriented;
         }},
        // Masks on the file as it is shown are moved only on a RAW page.
        {"the page no longer RAW", true, [](CDevelopParams&, CDevelopRenderContext& c) { c.isRaw = false; },
         [](CDevelopParams& p, CDevelopRenderContext&) { p.TuningBrushes.MaskProjection = MaskGeometry::Oriented; }},
    };
    for (const Case& each : kCases) {
        for (const bool region : {false, true}) {
            SCOPED_TRACE(testing::Message() << each.name << (region ? " in a region" : ""));
            CDevelopParams params;
            for (const char* name : {"Straighten", "Distortion"}) ControlNamed(name).apply(params, kScene);
            LeftHalfAdjustment(params.TuningBrushes, kScene).Exposure = 0.8;
            tone(params).Mask = PaintImage(kScene.cx, kScene.cy, PixelFormat::Gray8,
                                           [](int x, int) { return UnitColor{x < kScene.cx / 3 ? 1.0 : 0.0}; });
            LeftHalfAdjustment(params.DetailBrushes, kScene).Sharpness = 80;
            detail(params).Mask = PaintImage(kScene.cx, kScene.cy, PixelFormat::Gray8,
                                             [](int, int y) { return UnitColor{y >= kScene.cy * 2 / 3 ? 1.0 : 0.0}; });
            CDevelopRenderContext context = each.raw ? RawContext() : CDevelopRenderContext();
            context.demosaic = false;
            context.sourceImage = SceneImage(kScene.cx, kScene.cy, each.raw ? PixelFormat::RGBA64 : PixelFormat::BGR24);
            context.workingImage = CreateDIBLike(*Develop(context.sourceImage, params, context));
            context.renderMode = DetailCache;
            context.firstDistortionOption = RGB(40, 200, 90);
            if (region) context.region = {60, 40, 180, 120};
            if (each.before) each.before(params, context);

            CDevelopProcessor reused;
            reused.SetRenderContext(context);
            ASSERT_TRUE(reused.Run(context.workingImage, params));
            each.change(params, context);
            reused.SetRenderContext(context);
            const CDIBPtr fresh = Develop(context.workingImage, params, context);
            ASSERT_TRUE(fresh);
            const CDIBPtr drawn = tone(params).Mask;
            EXPECT_TRUE(SameImage(reused.Run(context.workingImage, params), fresh));
            EXPECT_TRUE(tone(params).Mask == drawn) << "The recipe keeps its own masks";
        }
    }
}

TEST(Previews, TheGeometryPreviewCropsOnlyWhenHeld) {
    CDevelopRenderContext context = Preview(GeometryCache);
    CDevelopParams params;
    for (const char* name : {"Distortion", "Crop"}) ControlNamed(name).apply(params, kSize);
    EXPECT_EQ(Render(context, params)->GetSize(), kSize);
    context.hold = true;
    EXPECT_TRUE(SameImage(Render(context, params), Develop(context.sourceImage, params)));
}

// Masks drawn on the file as it is shown, turned and mirrored, lie where the full develop puts them. The mask covers
// one quadrant, so that every turn and mirror puts it somewhere else.
TEST(Previews, AHeldGeometryPreviewBringsMasksBackFromTheOrientedFile) {
    const CDIBPtr quadrant = QuadrantMask(kSize, false, false);
    for (const int rotation : {0, 90, 180, 270}) {
        for (const bool mirror : {false, true}) {
            SCOPED_TRACE(testing::Message() << rotation << " degrees" << (mirror ? ", mirrored" : ""));
            CDevelopRenderContext context = Preview(GeometryCache, true);
            context.hold = true;
            context.rawSettings.rotation = rotation;
            context.rawSettings.mirror = mirror;
            CDevelopParams params;
            ControlNamed("Crop").apply(params, kSize);
            SelectiveAdjustment& adjustment = LeftHalfAdjustment(params.TuningBrushes, kSize);
            adjustment.Exposure = 0.8;
            // The file's own orientation: a vertical flip, then the turn.
            adjustment.Mask = RotateDIB(mirror ? FlipDIB(quadrant, false, true) : quadrant, rotation);
            params.TuningBrushes.MaskProjection = MaskGeometry::Oriented;
            // A group drawn on the file as it lies keeps its masks.
            LeftHalfAdjustment(params.TuningGradients, kSize).Saturation = -80;

            CDevelopRenderContext full = context;
            full.renderMode = Full;
            full.demosaic = false;
            const CDIBPtr expected = Render(full, params);
            const CDIBPtr shown = Render(context, params);
            EXPECT_TRUE(SameImage(shown, expected))
                << Psnr(shown, expected) << " dB, up to " << MaxDifference(shown, expected);
        }
    }
}

// Unheld, the preview shows the whole picture and frames the vignette by the crop that the full develop will make;
// with the crop off, by the whole picture, whatever the crop's fields hold. On a RAW page the full develop darkens in
// the camera's working space and the preview in the output's, so there the two agree only closely.
TEST(Previews, TheGeometryPreviewFramesThePostCropVignetteByTheCropOnlyWhenItIsOn) {
    // The crop control's box on the picture.
    constexpr RECT kCropBox{14, 11, 108, 79};
    for (const bool raw : {false, true}) {
        for (const bool cropped : {false, true}) {
            SCOPED_TRACE(testing::Message() << (cropped ? "cropped" : "crop off") << (raw ? " on RAW" : ""));
            CDevelopParams params;
            for (const char* name : {"Exposure", "Crop", "PostCropVignette"}) ControlNamed(name).apply(params, kSize);
            params.Crop.Active = cropped;
            CDevelopRenderContext full = Preview(Full, raw);
            full.demosaic = false;
            const CDIBPtr expected = Render(full, params);
            const CDevelopRenderContext context = Preview(GeometryCache, raw);
            const CDIBPtr shown = Render(context, params);
            ASSERT_TRUE(shown);
            const CDIBPtr window = cropped ? Window(shown, kCropBox) : shown;
            if (raw) {
                EXPECT_GT(Psnr(window, expected), 32);
            } else {
                EXPECT_TRUE(SameImage(window, expected))
                    << Psnr(window, expected) << " dB, up to " << MaxDifference(window, expected);
            }
            if (cropped) continue;
            CDevelopParams uncropped = params;
            uncropped.Crop = CDevelopCropParams();
            EXPECT_TRUE(SameImage(shown, Render(context, uncropped)));
        }
    }
}

// A picture whose vignette is already corrected is not corrected again, in any mode: each shows what the full develop
// gives without the vignette correction, and so does a region of the detail preview that changes the geometry. The
// regions lie in a corner, where a second correction shows.
TEST(Previews, NoneCorrectsTheVignetteOfAPictureAlreadyCorrected) {
    struct Case {
        RenderMode mode;
        std::vector<const char*> recipe;
        RECT region = {};
    };
    const Case kCases[] = {
        {Full, {"Exposure"}},
        {DetailCache, {"Exposure"}},
        {DetailCache, {"Exposure"}, {4, 4, 64, 49}},
        {DetailCache, {"Straighten"}, {4, 4, 64, 49}},
        {GeometryCache, {"Exposure"}},
        {GeometryCache, {"QuarterTurn"}},
    };
    for (const bool raw : {false, true}) {
        for (const auto& [mode, recipe, region] : kCases) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " with " << recipe.front()
                                            << (IsRectEmpty(region) ? "" : " in a region") << (raw ? " on RAW" : ""));
            CDevelopRenderContext context = Preview(mode, raw);
            context.hold = true;
            context.demosaic = false;
            context.workingImage->AddFlags(DIBFlags::VignetteCorrected);
            const auto [plain, params] = RecipesWithAndWithout(recipe, "Vignette");
            CDevelopRenderContext full = context;
            full.renderMode = Full;
            full.region = {};
            CDIBPtr expected = Render(full, plain);
            ASSERT_TRUE(expected);
            if (!IsRectEmpty(region)) expected = Window(expected, region);
            context.region = region;
            const bool moves =
                std::ranges::any_of(recipe, [](const char* name) { return ControlNamed(name).isGeometry; });
            // A detail preview that moves the picture takes its region from the source, and is shown on the
            // developed one.
            if (moves && mode == DetailCache) context.workingImage = CreateDIBLike(*Render(full, plain));
            CDIBPtr shown = Render(context, params);
            ASSERT_TRUE(shown);
            // A region that moves resamples at its rim from less of its surroundings.
            if (moves && !IsRectEmpty(region)) {
                const RECT inside{2, 2, RectWidth(region) - 2, RectHeight(region) - 2};
                shown = Window(shown, inside), expected = Window(expected, inside);
            }
            EXPECT_GT(Psnr(shown, expected), 45) << "up to " << MaxDifference(shown, expected);
        }
    }
}

// As the full develop, the detail preview leaves the strokes out of a picture that holds them already, whether it
// corrects it first or not, and in a region over the stroke as well.
TEST(Previews, TheDetailPreviewDoesNotRetouchAPictureAlreadyRetouched) {
    for (const bool raw : {false, true}) {
        for (const char* control : {"Exposure", "Vignette"}) {
            for (const RECT region : {RECT{}, RECT{40, 20, 110, 70}}) {
                SCOPED_TRACE(testing::Message()
                             << control << (IsRectEmpty(region) ? "" : " in a region") << (raw ? " on RAW" : ""));
                CDevelopRenderContext context = Preview(DetailCache, raw);
                context.demosaic = false;
                context.workingImage->AddFlags(DIBFlags::Retouched);
                const auto [plain, params] = RecipesWithAndWithout(std::span(&control, 1), "Heal");
                CDevelopRenderContext full = context;
                full.renderMode = Full;
                const CDIBPtr expected = Render(full, plain);
                context.region = region;
                EXPECT_TRUE(
                    SameImage(Render(context, params), IsRectEmpty(region) ? expected : Window(expected, region)));
            }
        }
    }
}

// Nor does the full develop, whether the geometry stage or a step of its own would place the strokes, nor the
// geometry preview, nor a detail region made afresh from such a source.
TEST(Previews, TheFullDevelopDoesNotRetouchAPictureAlreadyRetouched) {
    const std::vector<std::vector<const char*>> recipes = {{"Exposure"},           {"Vignette"},    {"Straighten"},
                                                           {"Straighten", "Crop"}, {"Perspective"}, {"Distortion"}};
    for (const bool raw : {false, true}) {
        for (const std::vector<const char*>& controls : recipes) {
            SCOPED_TRACE(testing::Message()
                         << controls.front() << " and " << controls.size() - 1 << " more" << (raw ? " on RAW" : ""));
            CDevelopRenderContext full = Preview(Full, raw);
            full.demosaic = false;
            full.sourceImage->AddFlags(DIBFlags::Retouched);
            const auto [plain, params] = RecipesWithAndWithout(controls, "Heal");
            const CDIBPtr expected = Render(full, plain);
            EXPECT_TRUE(SameImage(Render(full, params), expected));
            CDevelopRenderContext geometry = full;
            geometry.renderMode = GeometryCache;
            EXPECT_TRUE(SameImage(Render(geometry, params), Render(geometry, plain))) << "in the geometry preview";
            if (!ChangesGeometry(plain, full) || IsCropActive(plain)) continue;
            // A detail region over the stroke, made afresh from the source.
            CDevelopRenderContext region = full;
            region.renderMode = DetailCache;
            region.workingImage = CreateDIBLike(*expected);
            region.region = {40, 20, 110, 70};
            EXPECT_TRUE(SameImage(Render(region, params), Window(expected, region.region)));
        }
    }
}

TEST(Previews, AQuickOneMaySayThatThereIsNothingToDo) {
    for (const RenderMode mode : {WorkingImage, DetailCache}) {
        CDevelopRenderContext context = Preview(mode);
        CDevelopParams params;
        ControlNamed("AutoLighting").apply(params, kSize);
        CDevelopProcessor processor;
        processor.SetRenderContext(context);
        const CDIBPtr shown = processor.Run(context.workingImage, params);
        ASSERT_TRUE(shown);
        EXPECT_EQ(processor.GetRenderStatus(), RenderStatus::Complete);
        // The working-image preview says so only once it has gathered the lighting's histograms.
        if (mode == WorkingImage) {
            CDevelopRenderContext quick = context;
            quick.quality = RenderQuality::Quick;
            CDevelopProcessor fresh;
            fresh.SetRenderContext(quick);
            EXPECT_TRUE(SameImage(fresh.Run(quick.workingImage, params), shown));
        }
        // Only a quick one that is not held; a held one, or a draft, renders all the same.
        for (const auto& [quality, hold] :
             {std::pair{RenderQuality::Quick, false}, {RenderQuality::Quick, true}, {RenderQuality::Draft, false}}) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << ", quality "
                                            << static_cast<int>(quality) << (hold ? ", held" : ""));
            context.quality = quality;
            context.hold = hold;
            processor.SetRenderContext(context);
            const CDIBPtr again = processor.Run(context.workingImage, params);
            if (quality == RenderQuality::Quick && !hold) {
                EXPECT_FALSE(again);
                EXPECT_EQ(processor.GetRenderStatus(), RenderStatus::NothingToDo);
            } else {
                EXPECT_TRUE(SameImage(again, shown));
                EXPECT_EQ(processor.GetRenderStatus(), RenderStatus::Complete);
            }
        }
    }
    EXPECT_FALSE(Render(Preview(static_cast<RenderMode>(5)), CDevelopParams()));
}

TEST(Previews, ALiveStrokeShowsItsSourceThroughItsMask) {
    for (const bool raw : {false, true}) {
        // The second region leaves the stroke's source out.
        for (const RECT region : {RECT{}, RECT{40, 30, 100, 80}}) {
            CDevelopRenderContext context = Preview(RetouchCache, raw);
            CDevelopParams params;
            ControlNamed("Exposure").apply(params, kSize);
            const CDIBPtr whole = Render(context, params);
            context.region = region;
            CDevelopCloneHealParams& stroke = params.CloneHeal;
            stroke.CacheImage = PaintImage(kSize.cx, kSize.cy, PixelFormat::Gray8,
                                           [](int x, int) { return UnitColor{x < 60 ? 1.0 : 0.0}; });
            stroke.CacheRect = {50, 40, 70, 55};
            stroke.CachePoint1 = {10, 10};
            stroke.CachePoint2 = {40, 35};
            const CDIBPtr shown = Render(context, params);
            EXPECT_LE(MaxDifference(Window(shown, {0, 0, 10, 15}), Window(whole, {20, 15, 30, 30})),
                      MaxSample(whole) / 255);
            EXPECT_TRUE(SameImage(Window(shown, {10, 0, 20, 15}), Window(whole, {60, 40, 70, 55})));
            stroke.CachePoint2.x = 900;
            EXPECT_FALSE(Render(context, params));
        }
    }
}

TEST(Previews, ALiveStrokeLooksAsItWillOnceCommitted) {
    constexpr POINT kOffset{-40, -20};
    constexpr RECT kShown{70, 40, 90, 55};
    CDevelopParams params;
    // The source lies under the tuning mask, and the stroke beside it.
    ControlNamed("LocalExposure").apply(params, kSize);
    CDevelopParams committed = params;
    committed.CloneHeal.Active = 1;
    committed.CloneHeal.Strokes = {StrokeText(kSize, {.points = {{80, 47}}, .offset = kOffset, .diameter = 40})};

    CDevelopCloneHealParams& stroke = params.CloneHeal;
    stroke.CacheImage = FlatImage(2 * kSize.cx, 2 * kSize.cy, PixelFormat::Gray8, {1.0});
    stroke.CacheRect = kShown;
    stroke.CachePoint2 = {160, 94};
    stroke.CachePoint1 = {160 + 2 * kOffset.x, 94 + 2 * kOffset.y};
    const CDevelopRenderContext context = Preview(RetouchCache);
    const CDIBPtr expected = Window(Render(context, committed), kShown);
    EXPECT_TRUE(SameImage(Render(context, params), expected));
    params.m_dest = CreateDIBLike(*context.workingImage);
    EXPECT_TRUE(SameImage(Render(context, params), expected));
}

TEST(Previews, TakeOverTheStrokesThatAnotherProcessorApplied) {
    CDevelopRenderContext context = Preview(RetouchCache);
    CDevelopParams params;
    ControlNamed("Heal").apply(params, kSize);
    CDevelopProcessor first;
    first.SetRenderContext(context);
    const CDIBPtr expected = first.Run(context.workingImage, params);

    context.cloneHealCache = first.GetCloneHealCache();
    context.workingImage = CreateDIBLike(*expected);
    EXPECT_TRUE(SameImage(Render(context, params), expected));
}

}  // namespace
}  // namespace ovk::test
