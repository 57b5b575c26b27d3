/*
 * Checks the develop renderer by comparing one path through it with another that must give the
 * same picture, since no reference images are stored. Small synthetic scenes go through Develop,
 * the geometry stage or the entry functions, and the results are compared pixel for pixel, by the
 * centre of a change, by signal-to-noise ratio or by size. Recipes are built by applying named
 * controls to a CDevelopParams, and several tests let controls pile up so that later steps run on
 * top of earlier ones. Allocation filters, a processor count, a debug sink and a hook are
 * process-wide settings here, so they are scoped or reset before the next comparison.
 */
#include <algorithm>
#include <cmath>
#include <ranges>

#include "common/pimage/develop/render/develop_entry.h"
#include "common/pimage/filters/geometry/distortion_correction.h"
#include "common/pimage/filters/geometry/free_angle_rotate.h"
#include "common/pimage/image/rotate.h"
#include "platform/debug_output.h"
#include "platform/parallel.h"
#include "platform/rect.h"
#include "tests/support/test_recipes.h"
#include "tests/support/test_strokes.h"

namespace ovk::test {
namespace {

using enum PixelFormat;

// The sides differ, so a quarter turn or swapped axes shows in the size as well as in the pixels:
// 120 x 90 becomes 90 x 120.
constexpr SIZE kSize{120, 90};

CDIBPtr Scene(PixelFormat format = BGR24) {
    return SceneImage(kSize.cx, kSize.cy, format);
}

CDevelopParams Recipe(std::initializer_list<const char*> controls) {
    CDevelopParams params;
    for (const char* name : controls) ControlNamed(name).apply(params, kSize);
    return params;
}

// The controls go into a single recipe in the order of AllControls, so where two of them write the
// same field, the later one wins.
CDevelopParams Everything() {
    CDevelopParams params;
    for (const Control& control : AllControls()) control.apply(params, kSize);
    return params;
}

// The centre of what differs in green.
std::pair<double, double> CentreOfChange(const CDIBPtr& a, const CDIBPtr& b) {
    double sumX = 0;
    double sumY = 0;
    double total = 0;
    for (int y = 0; y < a->GetHeight(); ++y) {
        for (int x = 0; x < a->GetWidth(); ++x) {
            // The absolute difference serves as the weight, so brightening and darkening pull the
            // centre the same way. If the images agree in green, the total stays 0 and both
            // coordinates become NaN, which fails the caller's EXPECT_LT instead of passing by
            // accident.
            const double weight = std::abs(PixelAt(a, x, y)[1] - PixelAt(b, x, y)[1]);
            sumX += weight * x;
            sumY += weight * y;
            total += weight;
        }
    }
    return {sumX / total, sumY / total};
}

TEST(FullDevelop, ANeutralRecipeIsExact) {
    for (const PixelFormat format : kLayoutFormats)
        EXPECT_TRUE(SameImage(Develop(Scene(format), CDevelopParams()), Scene(format)));
    // A null source gives a null result, even for a recipe that asks for nothing.
    EXPECT_FALSE(Develop({}, CDevelopParams()));
}

// Controls pile up in a single recipe, and one processor that lives through all the changes must
// match a fresh Develop after each. A result that the processor keeps from the previous recipe
// without noticing the change would show up here.
TEST(FullDevelop, EachControlActsAndAReusedProcessorKeepsUp) {
    for (const bool raw : {false, true}) {
        CDevelopRenderContext context = raw ? RawContext() : CDevelopRenderContext();
        const CDIBPtr source = raw ? RawMosaicOf(Scene(RGBA64)) : Scene();
        // A separate copy of the pixels, taken before rendering, is what can reveal at the end
        // that a step wrote into the caller's source.
        const CDIBPtr untouched = CDIBFactory::CloneDIB(source);
        CDevelopProcessor reused;
        reused.SetRenderContext(context);
        CDevelopParams params;
        CDIBPtr before = Develop(source, params, context);
        for (const Control& control : AllControls()) {
            SCOPED_TRACE(std::string(control.name) + (raw ? " on RAW" : ""));
            control.apply(params, kSize);
            const CDIBPtr after = Develop(source, params, context);
            ASSERT_TRUE(SameImage(reused.Run(source, params), after));
            // The exchange returns the picture from before this control and stores the new one for
            // the next pass. Each control is therefore compared with the recipe just before it,
            // not with the neutral picture, which would hide a control that does nothing after the
            // first.
            EXPECT_FALSE(SameImage(after, std::exchange(before, after)));
            EXPECT_EQ(after->GetSize(), CalcGeometryOutputSize(kSize, params, context));
        }
        EXPECT_TRUE(SameImage(source, untouched));
    }
}

// The result keeps the format of its source unless the context asks for eight bits, in which case
// RGBA64 comes out as BGR24.
TEST(FullDevelop, RendersEverythingOnGreyAndDeepImages) {
    for (const PixelFormat format : {Gray8, Gray16, RGBA64}) {
        const CDIBPtr result = Develop(Scene(format), Everything());
        ASSERT_TRUE(result) << testing::PrintToString(format);
        EXPECT_EQ(result->GetFormat(), format);
    }
    CDevelopRenderContext context;
    context.eightBitOutput = true;
    EXPECT_EQ(Develop(Scene(RGBA64), Everything(), context)->GetFormat(), BGR24);
}

TEST(FullDevelop, ARawFileIsMirroredAndThenTurned) {
    const CDIBPtr mosaic = RawMosaicOf(Scene(RGBA64));
    CDevelopRenderContext context = RawContext();
    const CDIBPtr upright = Develop(mosaic, CDevelopParams(), context);
    context.rawSettings.mirror = 1;
    context.rawSettings.rotation = 180;
    // QuarterTurn equals RotateDIB by -90, so with the file's 180 degrees the total is 180 - 90 =
    // 90. The flip must come first: mirroring after a quarter turn would flip the other axis of
    // the picture.
    EXPECT_TRUE(
        SameImage(Develop(mosaic, Recipe({"QuarterTurn"}), context), RotateDIB(FlipDIB(upright, false, true), 90)));
}

TEST(FullDevelop, ADotItsMaskAndAnEyeLandTogether) {
    // Paints a disc of radius 4 around (36, 31). The same function makes both the white dot in the
    // picture and the Gray8 mask, so the two start at exactly the same place.
    const auto dot = [](PixelFormat format, UnitColor inside, UnitColor outside) {
        return PaintImage(kSize.cx, kSize.cy, format,
                          [&](int x, int y) { return std::hypot(x - 36, y - 31) < 4 ? inside : outside; });
    };
    // White and this red differ in green by 1 against 0.1, and green is the channel that
    // CentreOfChange weighs.
    const UnitColor red{0.6, 0.1, 0.1, 1};
    // A RAW file of its own orientation as well.
    CDevelopRenderContext turned = RawContext();
    // The source of this case is a painted RGBA64 picture rather than a mosaic, so there is
    // nothing to demosaic.
    turned.demosaic = false;
    turned.rawSettings.rotation = 90;
    turned.rawSettings.mirror = 1;
    for (const CDevelopRenderContext& context : {CDevelopRenderContext(), turned}) {
        const PixelFormat format = context.isRaw ? RGBA64 : BGR24;
        const CDIBPtr plain = dot(format, red, red);
        // Declared outside the loop on purpose: geometry controls pile up, so the mask and the eye
        // are followed through ever longer chains of transforms.
        CDevelopParams geometry;
        for (const Control& control : AllControls()) {
            if (!control.isGeometry) continue;
            SCOPED_TRACE(testing::Message() << control.name << (context.isRaw ? " on RAW" : ""));
            control.apply(geometry, kSize);
            const CDIBPtr background = Develop(plain, geometry, context);
            // The dot goes through the geometry as ordinary picture content, which gives the
            // position that the mask and the eye must reach by their own mapping.
            const auto [x, y] = CentreOfChange(Develop(dot(format, {1, 1, 1, 1}, red), geometry, context), background);

            CDevelopParams masked = geometry;
            LeftHalfAdjustment(masked.TuningBrushes, kSize).Exposure = 2;
            // Replaces the left-half mask that the helper set up, so that the exposure acts on the
            // dot alone. Its centre would otherwise be that of half the picture.
            masked.TuningBrushes.Adjustments[0].Mask = dot(Gray8, {1}, {0});
            CDevelopParams eye = geometry;
            ControlNamed("RedEye").apply(eye, kSize);
            for (const CDevelopParams& params : {masked, eye}) {
                const auto [otherX, otherY] = CentreOfChange(Develop(plain, params, context), background);
                EXPECT_LT(std::hypot(otherX - x, otherY - y), 2.5);
            }
        }
    }
}

TEST(FullDevelop, ADisabledAdjustmentDoesNothing) {
    CDevelopParams params = Recipe({"LocalExposure"});
    const CDIBPtr one = Develop(Scene(), params);
    // The copy carries the same exposure and mask as the first adjustment. Were it rendered
    // despite being disabled, the exposure would be applied twice and the pictures would differ.
    params.TuningBrushes.Adjustments[1] = params.TuningBrushes.Adjustments[0];
    params.TuningBrushes.Adjustments[1].Enabled = 0;
    EXPECT_TRUE(SameImage(Develop(Scene(), params), one));
}

// A crop narrower than half the image leaves nothing of a one-pixel mask.
TEST(FullDevelop, AMaskThatTheGeometryEmptiesTakesOnlyItsOwnAdjustmentOut) {
    CDevelopParams params;
    params.Crop.Active = 1;
    params.Crop.Left = 0.2, params.Crop.Top = 0.1, params.Crop.Right = 0.6, params.Crop.Bottom = 0.9;
    // This adjustment belongs to another group and has a mask of full size, so it survives the
    // crop. It shows that the lost mask does not take its neighbours or the whole render with it.
    LeftHalfAdjustment(params.TuningGradients, kSize).Exposure = 0.7;
    SelectiveAdjustment& lost = LeftHalfAdjustment(params.TuningBrushes, kSize);
    lost.Exposure = -2;
    lost.Mask = FlatImage(1, 1, Gray8, {1});
    const CDIBPtr result = Develop(Scene(), params);
    ASSERT_TRUE(result);
    // The reference still points into params, so this switches off the adjustment whose mask was
    // lost. The second render then shows what the first must equal: the recipe without that
    // adjustment.
    lost.Enabled = 0;
    EXPECT_TRUE(SameImage(result, Develop(Scene(), params)));
}

// Masks in geometry 1 are already turned by the RAW rotation; those in any other geometry are never touched.
TEST(MaskGeometry, OnlyAnAdmittedGeometryIsTransformed) {
    const CDevelopParams crop = Recipe({"Crop"});
    const SIZE cropped = CalcGeometryOutputSize(kSize, crop, {});
    struct Case {
        int geometry;
        bool allowOriented;
        bool transformed;
    };
    // Geometry 0 is transformed whatever the flag says, geometry 1 only when oriented masks are
    // allowed, and geometry 2 in neither case.
    for (const Case& c : {Case{0, false, true}, Case{0, true, true}, Case{1, true, true}, Case{1, false, false},
                          Case{2, true, false}, Case{2, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.geometry << (c.allowOriented ? " oriented allowed" : ""));
        CDevelopParams params = crop;
        CSelectiveAdjustmentGroup& group = params.TuningBrushes;
        LeftHalfAdjustment(group, kSize).Exposure = 1;
        // The disabled copy starts with the same mask as the enabled one. A transform gives the
        // enabled adjustment a mask of the cropped size and drops that of the disabled one.
        group.Adjustments[1] = group.Adjustments[0];
        group.Adjustments[1].Enabled = 0;
        group.MaskProjection = static_cast<MaskGeometry>(c.geometry);
        const CDIBPtr on = group.Adjustments[0].Mask;
        const CDIBPtr off = group.Adjustments[1].Mask;

        TransformGroupMasks(group, params, {}, c.allowOriented);
        if (c.transformed) {
            ASSERT_TRUE(group.Adjustments[0].Mask);
            EXPECT_EQ(group.Adjustments[0].Mask->GetSize(), cropped);
            EXPECT_FALSE(group.Adjustments[1].Mask);
        } else {
            // When the geometry is not admitted, the pointers themselves must be unchanged,
            // including that of the disabled adjustment: the group is left alone rather than
            // transformed into an equal copy.
            EXPECT_EQ(group.Adjustments[0].Mask, on);
            EXPECT_EQ(group.Adjustments[1].Mask, off);
        }
    }
}

TEST(MaskGeometry, AGroupThatIsOffLosesEveryMask) {
    for (const int geometry : {0, 2}) {
        CDevelopParams params = Recipe({"Crop", "LocalExposure"});
        CSelectiveAdjustmentGroup& group = params.TuningBrushes;
        group.MaskProjection = static_cast<MaskGeometry>(geometry);
        // Being switched off outranks the mask geometry. Geometry 2 leaves masks untouched in an
        // active group, yet here its mask must go just as that of geometry 0 does.
        group.Active = 0;
        TransformGroupMasks(group, params, {}, true);
        EXPECT_FALSE(group.Adjustments[0].Mask) << geometry;
    }
}

// The edge map is the only 8-bit image of the picture's size in this recipe. A strength of 1 is the least that asks
// for it.
TEST(FullDevelop, WithoutAnEdgeMapARawPictureIsRenderedWithoutDefringing) {
    const CDIBPtr mosaic = RawMosaicOf(Scene(RGBA64));
    for (const int strength : {90, 1}) {
        SCOPED_TRACE(strength);
        CDevelopParams params = Recipe({"Defringe"});
        params.ChromaticAberration.nDefringeStrength = strength;
        // One byte for each pixel, 120 * 90 = 10800. The product is formed in size_t, the type
        // that the allocation filter compares.
        const std::size_t edgeMapBytes = std::size_t{kSize.cx} * kSize.cy;
        CDIBPtr result;
        {
            // Refuses just the allocations of exactly this size. The filter ends with the block,
            // because the comparison renders below need their edge map.
            const platform::ScopedAllocationFilter noEdgeMap([&](std::size_t size) { return size != edgeMapBytes; });
            result = Develop(mosaic, params, RawContext());
        }
        ASSERT_TRUE(result);
        // Both comparisons are needed: the first shows that the refused map made a difference, the
        // second that the picture then equals one rendered at strength 0, not a partly defringed
        // one.
        EXPECT_FALSE(SameImage(result, Develop(mosaic, params, RawContext())));
        params.ChromaticAberration.nDefringeStrength = 0;
        EXPECT_TRUE(SameImage(result, Develop(mosaic, params, RawContext())));
    }
}

TEST(FullDevelop, CancellingAtAnyReportGivesNothing) {
    const CDIBPtr mosaic = RawMosaicOf(Scene(RGBA64));
    CDevelopRenderContext context = RawContext();
    context.rawSettings.renderParams.lensWarp.planes[0].radial[1] = -0.05;
    // The counter is a plain int, and a stop at the nth report means the same place in each run
    // only if the reports come in the same order. One thread gives both.
    const platform::ScopedProcessorCount oneThread(1);
    CDevelopParams params = Everything();
    int calls = 0;
    int stopAt = 0;
    // Returning false asks the render to stop. During the first run stopAt is 0, which the count,
    // starting at 1, does not reach, so that run finishes and leaves the number of reports in
    // calls.
    const auto count = [&](int, int) { return ++calls != stopAt; };
    params.SetProgress(Progress::To(count));
    ASSERT_TRUE(Develop(mosaic, params, context));
    // Stops at reports 5, 10, 15 and so on up to the total. With 23 reports the last run stops at
    // 20, and the next step to 25 ends the loop. The count restarts before each run, and each must
    // return null rather than a half-finished picture.
    for (const int total = calls; (stopAt += 5) <= total;) {
        calls = 0;
        EXPECT_FALSE(Develop(mosaic, params, context)) << stopAt << " of " << total;
    }
}

TEST(FullDevelop, WildGeometryFailsOrRendersButOrdersNoHugeImage) {
    // The limit is 64 * 2^20 bytes. A larger request is recorded as a failure and also refused, so
    // that the test itself does not take the memory.
    const platform::ScopedAllocationFilter modest([](std::size_t size) {
        EXPECT_LT(size, 64u << 20);
        return size < 64u << 20;
    });
    for (const double wild : {1e9, -1e300, 3000.0, double{NAN}}) {
        for (const char* name : {"Perspective", "Straighten", "Crop", "Distortion"}) {
            CDevelopParams params = Recipe({name});
            // The integer fields take the value saturated, since converting an out-of-range double
            // or NaN directly would be undefined. The angle and the crop edge are doubles and get
            // it unchanged.
            params.Perspective.Horizontal = params.LensDistortion.nCorrection = platform::Saturate(wild);
            params.Rotation.StraightenAngle = params.Crop.Right = wild;
            // The result is ignored because a null and a picture are both acceptable; only the
            // size of the allocations counts.
            Develop(Scene(), params);
        }
    }
}

// Asks which part of the source a wanted output window needs, renders from that part alone and
// compares it with the same window of a full render. The reverse mapping and the transform must
// therefore agree as geometry controls pile up.
TEST(GeometryStage, APartEqualsThatWindowOfTheWhole) {
    CDevelopRenderContext context;
    context.isRaw = true;
    context.rawSettings.mirror = 1;
    const CDIBPtr source = Scene();
    CDevelopParams params = Recipe({"Vignette"});
    for (const Control& control : AllControls()) {
        if (!control.isGeometry) continue;
        control.apply(params, kSize);
        const RECT wanted{17, 21, 50, 60};
        const RECT needed = GeometryReverseTransformROI(params, context, kSize, wanted);
        // Guards against a reverse mapping that passes by asking for the whole picture. The window
        // has 33 * 39 = 1287 pixels, and the part needed must stay below 120 * 90 / 3 = 3600.
        EXPECT_LT(RectWidth(needed) * RectHeight(needed), kSize.cx * kSize.cy / 3);
        // The part is handed over together with the full size and its own position, because
        // centres and scales depend on the whole picture, not on the cut-out.
        const CDIBPtr part =
            GeometryStage(context).GeometryTransformROI(Window(source, needed), params, {kSize, needed}, wanted, true);
        const CDIBPtr whole = GeometryStage(context).GeometryTransform(source, params, {}, {});
        EXPECT_GT(Psnr(part, Window(whole, wanted)), 45) << control.name;
    }
}

// Of the recipe's range, in percent: each step reports over its share, weighted 1 for the turn, 0.2 for the mirror and
// 1 for straightening, 5 for the lens and 0.1 for a crop of its own. The turn counts 1 in the whole but takes a slice
// of 0.3, where the next step starts; the crop reports over all of the callback's range, whatever the recipe's.
// Straightening reports rows, which are not counted.
TEST(GeometryStage, EachStepReportsWithinItsShareOfTheProgress) {
    struct Case {
        std::initializer_list<const char*> recipe;
        bool mirror;
        std::vector<std::pair<double, double>> ranges;  // Fractions of the recipe's range, or of the whole if negative.
    };
    // With a mirror, a turn and a perspective the weights add up to 0.2 + 1 + 1 = 2.2. The mirror
    // ends at 0.2 / 2.2, the turn takes 0.3 more and ends at 0.5 / 2.2, and the perspective starts
    // there and ends at 1.5 / 2.2.
    const Case cases[] = {
        {{"QuarterTurn"}, false, {{0, 0.3}}},
        {{"QuarterTurn"}, true, {{0, 0.2 / 1.2}, {0.2 / 1.2, 0.5 / 1.2}}},
        {{"QuarterTurn", "Straighten"}, false, {{0, 0.15}}},
        {{"QuarterTurn", "Perspective"}, false, {{0, 0.15}, {0.15, 0.65}}},
        {{"QuarterTurn", "Perspective"}, true, {{0, 0.2 / 2.2}, {0.2 / 2.2, 0.5 / 2.2}, {0.5 / 2.2, 1.5 / 2.2}}},
        {{"Crop"}, false, {{-0.0, -1.0}}},
        {{"QuarterTurn", "Crop", "Heal"}, false, {{0, 0.3 / 1.1}, {-0.0, -1.0}}},
    };
    constexpr double kStart = 20;
    constexpr double kEnd = 60;
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << *each.recipe.begin() << " and " << each.recipe.size() - 1 << " more"
                                        << (each.mirror ? ", mirrored" : ""));
        CDevelopRenderContext context;
        context.isRaw = each.mirror;
        context.rawSettings.mirror = each.mirror;
        std::vector<int> reports;
        const auto record = [&](int position, int maximum) {
            // A maximum of 100 marks a report in percent; others count rows and cannot be compared
            // with the shares.
            if (maximum == 100) reports.push_back(position);
            return true;
        };
        const Progress progress = Progress::To(record).Part(kStart / 100, kEnd / 100);
        ASSERT_TRUE(
            GeometryStage(context).GeometryTransform(Scene(), Recipe(each.recipe), {.applyCloneHeal = true}, progress));
        std::vector<std::pair<double, double>> percent;
        for (const auto& [start, end] : each.ranges) {
            // A start of -0.0 does not compare as less than zero, so the sign of the end is what
            // selects the whole range: {-0.0, -1.0} becomes 0 to 100. The other ranges are scaled
            // into 20 to 60, so 0.15 becomes 20 + 0.15 * 40 = 26.
            percent.push_back(start < 0 || end < 0
                                  ? std::pair{-start * 100, -end * 100}
                                  : std::pair{kStart + start * (kEnd - kStart), kStart + end * (kEnd - kStart)});
        }
        for (const auto& [start, end] : percent) {
            // Reports are whole numbers, so an end such as 26.67 can only be met as 27; half a
            // percent allows for that rounding.
            EXPECT_TRUE(std::ranges::any_of(reports, [&](int report) { return std::abs(report - end) <= 0.5; }))
                << "nothing reported at " << end;
        }
        for (const int report : reports) {
            EXPECT_TRUE(std::ranges::any_of(
                percent,
                [&](const auto& range) { return report >= range.first - 0.5 && report <= range.second + 0.5; }))
                << report << " lies outside every share";
        }
    }
}

// Strokes are stored in the coordinates of the file before its orientation. Rendering them on the
// file must equal orienting picture and stroke by hand and rendering those.
TEST(GeometryStage, ACloneOnAnOrientedRawFileLandsWhereItsStrokeWasDrawn) {
    struct Case {
        int rotation;
        bool mirror;
        bool crop;
    };
    const Stroke stroke{.points = {{30, 25}, {36, 28}}, .offset = {40, 20}, .diameter = 14, .feather = 0.2f};
    const CDIBPtr source = Scene(RGBA64);
    for (const Case& each : {Case{0, true, false}, Case{90, true, true}, Case{270, false, true}}) {
        SCOPED_TRACE(testing::Message() << each.rotation << " degrees, mirror " << each.mirror);
        CDevelopParams params = each.crop ? Recipe({"Crop"}) : CDevelopParams();
        params.CloneHeal.Active = 1;
        params.CloneHeal.Strokes = {StrokeText(kSize, stroke)};
        CDevelopRenderContext context = RawContext();
        context.rawSettings.rotation = each.rotation;
        context.rawSettings.mirror = each.mirror;
        const CDIBPtr result = GeometryStage(context).GeometryTransform(source, params, {.applyCloneHeal = true}, {});

        // The same stroke drawn on a picture that is flipped top to bottom and then turned clockwise already.
        const auto orient = [&](POINT point) {
            if (each.mirror) point.y = kSize.cy - 1 - point.y;
            if (each.rotation == 90) return POINT{kSize.cy - 1 - point.y, point.x};
            if (each.rotation == 270) return POINT{point.y, kSize.cx - 1 - point.x};
            return point;
        };
        Stroke drawn = stroke;
        for (POINT& point : drawn.points) point = orient(point);
        const POINT from = orient(stroke.points[0]);
        // An offset is a direction, and orienting it like a point would add the shift by the
        // picture's side. Both ends are oriented and subtracted instead: with the mirror and 90
        // degrees (70, 45) goes to (45, 70), so the offset (40, 20) becomes (20, 40).
        const POINT to = orient({stroke.points[0].x + stroke.offset.x, stroke.points[0].y + stroke.offset.y});
        drawn.offset = {to.x - from.x, to.y - from.y};
        const SIZE turned = each.rotation % 180 ? SIZE{kSize.cy, kSize.cx} : kSize;
        CDevelopParams onOriented = params;
        onOriented.CloneHeal.Strokes = {StrokeText(turned, drawn)};
        const CDIBPtr oriented = RotateDIB(each.mirror ? FlipDIB(source, false, true) : source, each.rotation);
        const CDIBPtr expected =
            GeometryStage(RawContext()).GeometryTransform(oriented, onOriented, {.applyCloneHeal = true}, {});

        // Shows that the clone changes the picture at all. Without this, the next comparison would
        // also pass if both renders ignored the stroke.
        EXPECT_FALSE(SameImage(expected, GeometryStage(RawContext()).GeometryTransform(oriented, onOriented, {}, {})));
        EXPECT_TRUE(SameImage(result, expected));
    }
}

TEST(GeometryPlan, ScalesEachSideByItsOwnFactor) {
    // The rectangle is 5 wide and 9 high, giving 2.5 and 2.25, which round to 3 and 2. Equal
    // factors would not reveal swapped axes.
    EXPECT_EQ(ScaleRectSize({0.5f, 0.25f}, {10, 20, 15, 29}), (SIZE{3, 2}));
}

// Undoing a straighten turns the rectangle back inside the straightened size, then moves it on each axis by
// (d + 1) / 2 cut toward zero, where d is the source's side less that of the straightened size turned back.
TEST(GeometryPlan, UndoingAStraightenMovesByHalfWhatTheSourceIsSmallerThanItsTurnBack) {
    const struct {
        SIZE source;
        double angle;
        RECT requested;
        SIZE smaller;  // The source's sides less those of the straightened size turned back.
        POINT moved;
    } cases[] = {
        {{120, 90}, -6.5, {40, 30, 70, 60}, {-19, -26}, {-9, -12}},
        {{120, 91}, 6.5, {40, 30, 70, 60}, {-19, -25}, {-9, -12}},
        {{120, 90}, 3, {40, 30, 70, 60}, {-8, -12}, {-3, -5}},
        {{64, 48}, 6.5, {20, 15, 40, 35}, {-10, -13}, {-4, -6}},
    };
    // In the first case the sides differ by -19 and -26, so the shift is -18 / 2 = -9 and -25 / 2
    // = -12. Rounding down instead of toward zero would give -13 for the second.
    for (const auto& [source, angle, requested, smaller, moved] : cases) {
        SCOPED_TRACE(testing::Message() << source.cx << " x " << source.cy << " by " << angle);
        CDevelopParams params;
        params.Rotation.Active = 1;
        params.Rotation.StraightenAngle = angle;
        // Angles are passed to the rotation as 0 to 360, so -6.5 becomes 353.5 and its reverse is
        // 6.5.
        const SIZE straightened = CFreeAngleRotate::GetRotatedSize(source, angle < 0 ? angle + 360 : angle);
        const double back = angle > 0 ? 360 - angle : -angle;
        const SIZE turnedBack = CFreeAngleRotate::GetRotatedSize(straightened, back);
        ASSERT_EQ((SIZE{source.cx - turnedBack.cx, source.cy - turnedBack.cy}), smaller);

        // Right and bottom are exclusive, so the corners are those of the last pixels inside. The
        // expected rectangle adds 5 rather than 4 on those sides to become exclusive again.
        std::array<POINT, 4> corners = {POINT{requested.left, requested.top},
                                        {requested.right - 1, requested.top},
                                        {requested.right - 1, requested.bottom - 1},
                                        {requested.left, requested.bottom - 1}};
        CFreeAngleRotate::RotatePoints(straightened, back, corners);
        const auto [left, right] = std::ranges::minmax(corners | std::views::transform(&POINT::x));
        const auto [top, bottom] = std::ranges::minmax(corners | std::views::transform(&POINT::y));
        // The bounding box, moved, and four pixels more on every side: the two that bicubic resampling reads beyond a
        // position's pixel, and two for where the warp reads a point apart from where the mapper rounds it to.
        const RECT expected{left + moved.x - 4, top + moved.y - 4, right + moved.x + 5, bottom + moved.y + 5};
        // Keeps the cases away from the picture's border, where clipping to the source could hide
        // a wrong shift or margin.
        ASSERT_TRUE(expected.left >= 0 && expected.top >= 0 && expected.right <= source.cx &&
                    expected.bottom <= source.cy);
        EXPECT_EQ(GeometryReverseTransformROI(params, {}, source, requested), expected);
    }
}

constexpr std::wstring_view kLocalExposure =
    LR"(<command><parameters>
    <int id="TuningGradients.Active">1</int><int id="TuningGradients.[2].Enabled">1</int>
    <int id="TuningGradients.[2].Active">1</int><float id="TuningGradients.[2].Exposure">1</float>
    <string id="Platform">win</string></parameters></command>)";

// The lens moves each point along its line through the image's middle, so an edge of a region that spans the middle
// column or row reaches furthest at its ends or where it passes nearest the middle, which is not the edge's own middle.
// Every pixel of each edge is unmapped here; the region's source holds them and the region itself, with what
// interpolation reads beyond, and little more. A pincushion strong enough to have no source for the picture's
// corners flips them across the middle, and edges then bound nothing: the whole picture is the source.
TEST(GeometryPlan, ALensRegionSourceHoldsWhereEveryPixelOfItsEdgesComesFrom) {
    constexpr SIZE kSource{1440, 1024};
    // The zoom of the whole image's correction, which keeps the middle of its nearer edge in place. At -67 the corners
    // just fold.
    const std::pair<int, int> kAmounts[] = {{-60, 106}, {-66, 106}, {-67, 106}, {-100, 110}, {60, 95}};
    const RECT kRegions[] = {{360, 112, 1440, 300}, {360, 724, 1440, 912}, {0, 112, 1080, 300},
                             {100, 360, 300, 900},  {0, 40, 200, 200},     {600, 20, 900, 140}};
    for (const auto& [amount, zoom] : kAmounts) {
        CDevelopParams params;
        params.LensDistortion.Active = 1;
        params.LensDistortion.nCorrection = amount;
        // The sign of the amount selects the lens model and its magnitude the strength, so -60 is
        // a pincushion of 60.
        const auto unmap = [&](std::span<POINT> points) {
            CDistortionCorrection::UnmapPoints(kSource, std::abs(amount),
                                               amount < 0 ? DistortionModel::Pincushion : DistortionModel::Barrel, zoom,
                                               points, nullptr);
        };
        POINT corner{0, 0};
        unmap(std::span(&corner, 1));
        // The top left corner should come from the left half. A source column beyond 720 means
        // that it was thrown across the middle.
        const bool folds = corner.x > kSource.cx / 2;
        for (const RECT& region : kRegions) {
            SCOPED_TRACE(testing::Message() << amount << " at " << region.left << ", " << region.top);
            const RECT source{0, 0, kSource.cx, kSource.cy};
            const RECT needed = GeometryReverseTransformROI(params, {}, kSource, region);
            if (folds) {
                EXPECT_EQ(needed, source);
                continue;
            }
            std::vector<POINT> edges;
            for (LONG x = region.left; x < region.right; ++x)
                edges.insert(edges.end(), {{x, region.top}, {x, region.bottom - 1}});
            for (LONG y = region.top; y < region.bottom; ++y)
                edges.insert(edges.end(), {{region.left, y}, {region.right - 1, y}});
            unmap(edges);
            const auto [left, right] = std::ranges::minmax(edges | std::views::transform(&POINT::x));
            const auto [top, bottom] = std::ranges::minmax(edges | std::views::transform(&POINT::y));
            // The lens step gives back the part that it reads, which must hold the region as well, and around both
            // what its bicubic resampling reads, with two pixels for the mapper's rounding.
            const RECT held =
                IntersectRect(InflateRect(UnionRect({left, top, right + 1, bottom + 1}, region), 4, 4), source);
            // The union leaves needed unchanged only if it contains held. The intersection below
            // leaves it unchanged only if it reaches at most one pixel beyond held, so the region
            // can be neither too small nor wastefully large.
            EXPECT_EQ(UnionRect(needed, held), needed);
            EXPECT_EQ(IntersectRect(needed, InflateRect(held, 1, 1)), needed);
        }
    }
}

TEST(DevelopEntry, RendersADocumentWithTheCallersMasks) {
    DevelopRequest request{.settingsXml = kLocalExposure};
    // The document switches on adjustment 2 but brings no mask, so nothing changes. Once the
    // caller supplies a mask under the same index, the exposure takes effect.
    EXPECT_TRUE(SameImage(ApplyDevelopProcessing(Scene(), request), Scene()));
    request.groupMasks[{AdjustmentMaskKind::Gradient, AdjustmentFamily::Tuning}][2] =
        FlatImage(kSize.cx, kSize.cy, Gray8, {1});
    EXPECT_GT(PixelAt(ApplyDevelopProcessing(Scene(), request), 5, 5)[0], PixelAt(Scene(), 5, 5)[0] + 10);

    std::wstring traced;
    // The sink keeps just the latest text, so the comparison below is with the last message traced
    // after the null source failed.
    const platform::ScopedDebugSink sink([&](std::wstring_view text) { traced = text; });
    EXPECT_FALSE(ApplyDevelopProcessing({}, request));
    EXPECT_EQ(traced, L"ApplyDevelopProcessing: Failed!\n");
}

TEST(DevelopEntry, TheHookMayChangeTheRecipe) {
    DevelopSourceHook = [](CDevelopParams& params, SIZE size, CDIBPtr) {
        ControlNamed("QuarterTurn").apply(params, size);
    };
    EXPECT_TRUE(SameImage(ApplyDevelopProcessing(Scene(), {}), RotateDIB(Scene(), -90)));
    // The hook is global, so leaving it set would turn the pictures of whatever is rendered
    // through this entry afterwards.
    DevelopSourceHook = nullptr;

    const CDIBPtr mosaic = RawMosaicOf(Scene(RGBA64));
    EXPECT_TRUE(SameImage(RenderUnadjustedRawImage(mosaic, 1, {SRGBCamera()}),
                          Develop(mosaic, CDevelopParams(), RawContext())));
}

// Half a crop needs twice the size. At 600 the full source yields only 500 x 400, and it is used
// as it is, not enlarged. At 475 a source of 960 x 768 yields 480 x 384, just wide enough. Even a
// request for 1 x 1 gets 30 x 24.
TEST(DevelopEntry, ChoosesTheSmallestSourceThatStillCoversTheRequest) {
    CDevelopParams half;
    half.Crop.Active = 1;
    half.Crop.Right = half.Crop.Bottom = 0.5;
    const SIZE source{1000, 800};
    EXPECT_EQ(CalcDevelopSourceSize({77, 77}, source, CDevelopParams(), {}), (SIZE{77, 77}));
    EXPECT_EQ(CalcDevelopSourceSize({600, 600}, source, half, {}), source);
    EXPECT_EQ(CalcDevelopSourceSize({475, 475}, source, half, {}), (SIZE{960, 768}));
    EXPECT_EQ(CalcDevelopSourceSize({1, 1}, source, half, {}), (SIZE{30, 24}));
}

}  // namespace
}  // namespace ovk::test
