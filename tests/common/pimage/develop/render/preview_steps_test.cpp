// The previews against their steps run by hand, or against the full develop where a step is the same: the working
// image's detail and red-eye, the detail preview's region and lens colour, what the geometry preview does into its
// cache and after its geometry, and the retouch preview's cache.
#include "common/pimage/develop/core/render_core.h"
#include "common/pimage/develop/corrections/red_eye/red_eye.h"
#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "common/pimage/develop/render/detail_stage.h"
#include "common/pimage/develop/render/geometry_stage.h"
#include "common/pimage/filters/geometry/distortion_correction.h"
#include "common/pimage/filters/resample/resample.h"
#include "common/pimage/image/rotate.h"
#include "platform/rect.h"
#include "tests/common/pimage/develop/render/lens_colour_case.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{120, 90};

CDevelopRenderContext Preview(RenderMode mode) {
    CDevelopRenderContext context;
    context.renderMode = mode;
    context.sourceImage = context.workingImage = SceneImage(kSize.cx, kSize.cy, PixelFormat::BGR24);
    return context;
}

CDevelopParams Recipe(std::initializer_list<const char*> controls) {
    CDevelopParams params;
    for (const char* name : controls) ControlNamed(name).apply(params, kSize);
    return params;
}

void SharpenLocally(CDevelopParams& params) {
    LeftHalfAdjustment(params.DetailBrushes, kSize).Sharpness = 70;
}

// What the processor develops of the working image is `toned` with the detail stage run over it, as a render ends.
void ExpectSharpenedLast(const CDevelopRenderContext& context, const CDevelopParams& params, const CDIBPtr& toned) {
    ASSERT_TRUE(toned);
    const CDIBPtr expected =
        DetailStage(context).ApplyNoiseReductionAndSharpening(toned, params, {.rect = toned->GetRect()});
    ASSERT_TRUE(expected);
    EXPECT_TRUE(SameImage(Develop(context.workingImage, params, context), expected));
}

TEST(WorkingImagePreview, RunsTheDetailStageForEachDetailControlAlone) {
    using Extra = void (*)(CDevelopParams&);
    const struct {
        const char* name;
        const char* control;
        Extra extra;
    } cases[] = {
        {"a blur-only brush", "LocalBlur", nullptr},
        {"sharpening", "Sharpening", nullptr},
        {"noise reduction", "NoiseReduction", nullptr},
        {"a sharpening brush", nullptr, SharpenLocally},
    };
    for (const RenderQuality quality : {RenderQuality::Full, RenderQuality::Quick}) {
        for (const auto& [name, control, extra] : cases) {
            SCOPED_TRACE(testing::Message() << name << ", quality " << static_cast<int>(quality));
            CDevelopRenderContext context = Preview(RenderMode::WorkingImage);
            // Lighting gathers the histograms that let a quick preview say that nothing changed.
            CDevelopParams params = Recipe({"AutoLighting"});
            CDevelopProcessor processor;
            processor.SetRenderContext(context);
            const CDIBPtr toned = processor.Run(context.workingImage, params);
            ASSERT_TRUE(toned);
            if (control) ControlNamed(control).apply(params, kSize);
            if (extra) extra(params);
            context.quality = quality;
            processor.SetRenderContext(context);
            const CDIBPtr shown = processor.Run(context.workingImage, params);
            ASSERT_TRUE(shown);
            EXPECT_EQ(processor.GetRenderStatus(), RenderStatus::Complete);

            DetailStage detail(context);
            const CDIBPtr expected = detail.ApplyNoiseReductionAndSharpening(CDIBFactory::CloneDIB(toned), params,
                                                                             {.rect = toned->GetRect()});
            ASSERT_FALSE(SameImage(expected, toned));
            EXPECT_TRUE(SameImage(shown, expected));
        }
    }
}

// The working image is squeezed more across than along, so that each edge of the region scales by its own axis.
TEST(DetailPreview, TakesItsRegionFromTheFullSourceAxisByAxis) {
    const struct {
        std::initializer_list<const char*> recipe;
        SIZE working;
        RECT region;
    } cases[] = {
        {{"Crop"}, {60, 24}, {10, 4, 50, 20}},
        {{"Crop"}, {30, 45}, {3, 20, 27, 41}},
        {{"QuarterTurn", "Crop"}, {60, 30}, {8, 5, 44, 26}},
    };
    for (const auto& [recipe, working, region] : cases) {
        SCOPED_TRACE(testing::Message() << *recipe.begin() << " on " << working.cx << " x " << working.cy);
        const CDevelopParams params = Recipe(recipe);
        CDevelopRenderContext context = Preview(RenderMode::Full);
        const CDIBPtr developed = Develop(context.sourceImage, params, context);
        ASSERT_TRUE(developed);
        const SIZE full = developed->GetSize();
        const auto scaled = [](LONG value, LONG to, LONG from) {
            return static_cast<LONG>((std::int64_t{value} * to + from / 2) / from);
        };
        const RECT wanted{scaled(region.left, full.cx, working.cx), scaled(region.top, full.cy, working.cy),
                          scaled(region.right, full.cx, working.cx), scaled(region.bottom, full.cy, working.cy)};
        const CDIBPtr expected =
            CResample::ResampleDIB(Window(developed, wanted), {RectWidth(region), RectHeight(region)});

        context.renderMode = RenderMode::DetailCache;
        context.workingImage = CResample::ResampleDIB(developed, working);
        context.region = region;
        const CDIBPtr shown = Develop(context.workingImage, params, context);
        ASSERT_TRUE(shown);
        EXPECT_GT(Psnr(shown, expected), 35);
    }
}

// Unless held, the geometry preview leaves the picture uncropped: the post-crop vignette follows the crop's box, and
// the eyes are found on the uncropped picture.
TEST(GeometryPreview, FramesTheVignetteByTheCropBoxAndFindsEyesUncroppedUnlessHeld) {
    const struct {
        double left, top, right, bottom;
    } crops[] = {
        // Left and width round down, their sum's end rounds up.
        {12.4 / 120, 10.4 / 90, 107.8 / 120, 80.8 / 90},
        {0.2, 0.1, 1.2, 0.95},
    };
    for (const auto& crop : crops) {
        CDevelopParams params;
        params.Crop.Active = 1;
        params.Crop.Left = crop.left;
        params.Crop.Top = crop.top;
        params.Crop.Right = crop.right;
        params.Crop.Bottom = crop.bottom;
        CDevelopRenderContext context = Preview(RenderMode::GeometryCache);
        const CDIBPtr plain = Develop(context.workingImage, params, context);
        ASSERT_TRUE(plain);
        ASSERT_EQ(plain->GetSize(), kSize);

        CDevelopParams vignetted = params;
        CDevelopPostCropVignetteParams& vignette = vignetted.PostCropVignette;
        vignette.Active = 1;
        vignette.Strength = -0.7;
        vignette.Radius = 0.35;
        vignette.Feathering = 0.6;
        vignette.Roundness = 0.3;
        CDevelopTuningPartIIIParams record;
        record.VignetteStrength = vignette.Strength;
        record.VignetteRadius = vignette.Radius;
        record.VignetteFeathering = vignette.Feathering;
        record.VignetteRoundness = vignette.Roundness;
        const auto rounded = [](double value) { return static_cast<LONG>(value + 0.5); };
        RECT box;
        box.left = rounded(crop.left * kSize.cx);
        box.top = rounded(crop.top * kSize.cy);
        box.right = std::min(box.left + rounded((crop.right - crop.left) * kSize.cx), kSize.cx);
        box.bottom = std::min(box.top + rounded((crop.bottom - crop.top) * kSize.cy), kSize.cy);
        record.FrameRect = box;
        const CDIBPtr framed = CDevelopTuningPartIII().Run(plain, record);
        ASSERT_TRUE(framed);
        EXPECT_TRUE(SameImage(Develop(context.workingImage, vignetted, context), framed))
            << "box " << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom;
    }

    const CDevelopParams eyes = Recipe({"Crop", "RedEye"});
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "held" : "not held");
        CDevelopRenderContext context = Preview(RenderMode::GeometryCache);
        context.hold = hold;
        CDevelopParams withoutEyes = eyes;
        withoutEyes.RedEye.Active = 0;
        const CDIBPtr plain = Develop(context.workingImage, withoutEyes, context);
        ASSERT_TRUE(plain);
        CDevelopParams placed = eyes;
        if (!hold) placed.Crop.Active = 0;
        CRedEyeParams record = RedEyeRecord(eyes.RedEye);
        const CDIBPtr expected =
            CDevelopRedEye(
                {.imageSize = kSize, .fullSize = plain->GetSize(), .region = plain->GetRect(), .geometry = &placed})
                .Run(plain, record);
        ASSERT_TRUE(expected);
        ASSERT_FALSE(SameImage(expected, plain));
        EXPECT_TRUE(SameImage(Develop(context.workingImage, eyes, context), expected));
    }
}

// The mask overlay keeps red eyes only where a tuning mask is shown.
TEST(WorkingImagePreview, RemovesRedEyesUnlessSwitchedOffOrATuningMaskIsShown) {
    const struct {
        const char* name;
        bool overlay, off, tuningMask, removes;
    } cases[] = {
        {"plain", false, false, false, true},
        {"overlay without a tuning mask", true, false, false, true},
        {"overlay with a tuning mask", true, false, true, false},
        {"tuning mask without the overlay", false, false, true, true},
        {"switched off", false, true, false, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        CDevelopRenderContext context = Preview(RenderMode::WorkingImage);
        context.maskOverlay = each.overlay;
        context.redEyeOff = each.off;
        CDevelopParams params = Recipe({"RedEye"});
        if (each.tuningMask) {
            SelectiveAdjustment& shown = LeftHalfAdjustment(params.TuningBrushes, kSize);
            shown.Exposure = 0.3;
            shown.MaskSelected = 1;
        }
        CDevelopParams withoutEyes = params;
        withoutEyes.RedEye.Active = 0;
        const CDIBPtr toned = Develop(context.workingImage, withoutEyes, context);
        ASSERT_TRUE(toned);
        CRedEyeParams record = RedEyeRecord(params.RedEye);
        const CDIBPtr removed =
            CDevelopRedEye({.imageSize = kSize, .fullSize = kSize, .region = toned->GetRect(), .geometry = &params})
                .Run(toned, record);
        ASSERT_TRUE(removed);
        ASSERT_FALSE(SameImage(removed, toned));
        EXPECT_TRUE(SameImage(Develop(context.workingImage, params, context), each.removes ? removed : toned));
    }
}

// Red eyes come out before the detail stage: smoothed first, the pupil's rim would keep a red fringe that the
// red-eye filter no longer finds.
TEST(WorkingImagePreview, RemovesRedEyesBeforeItsDetailStage) {
    CDevelopRenderContext context = Preview(RenderMode::WorkingImage);
    // Red pupils in a grey iris, with fine grain for the noise reduction to smooth.
    context.sourceImage = context.workingImage = PaintImage(kSize.cx, kSize.cy, PixelFormat::BGR24, [](int x, int y) {
        const double grain = ((x * 7 + y * 13) % 5) * 0.02;
        const bool pupil = (x / 4 + y / 4) % 2 == 0;
        return pupil ? UnitColor{0.8 + grain, 0.1, 0.15, 1} : UnitColor{0.4 + grain, 0.4, 0.4 - grain, 1};
    });
    const CDevelopParams params = Recipe({"RedEye", "NoiseReduction"});
    CDevelopParams toneOnly = params;
    toneOnly.RedEye.Active = 0;
    toneOnly.NoiseReduction.Active = 0;
    const CDIBPtr toned = Develop(context.workingImage, toneOnly, context);
    ASSERT_TRUE(toned);

    const auto removeEyes = [&](const CDIBPtr& image) {
        CRedEyeParams record = RedEyeRecord(params.RedEye);
        return CDevelopRedEye({.imageSize = kSize, .fullSize = kSize, .region = image->GetRect(), .geometry = &params})
            .Run(image, record);
    };
    const auto detail = [&](const CDIBPtr& image) {
        return DetailStage(context).ApplyNoiseReductionAndSharpening(CDIBFactory::CloneDIB(image), params,
                                                                     {.rect = image->GetRect()});
    };
    const CDIBPtr expected = detail(removeEyes(toned));
    ASSERT_TRUE(expected);
    ASSERT_FALSE(SameImage(removeEyes(detail(toned)), expected));
    EXPECT_TRUE(SameImage(Develop(context.workingImage, params, context), expected));
}

// Without a change of geometry, the detail preview of the whole picture corrects the vignette and the lens colour, each
// alone and together, to what the full develop makes of them.
TEST(DetailPreview, CorrectsTheVignetteAndTheLensColourAsTheFullDevelopDoes) {
    const struct {
        LensColourCase colour;
        bool vignette;
    } cases[] = {
        {{80, 0, 0, 1, 50}, false}, {{0, -90, 0, 1, 50}, false},  {{0, 0, 90, 3, 20}, false},
        {{0, 0, 0, 1, 50}, true},   {{-60, 45, 80, 4, 35}, true},
    };
    for (const auto& [colour, vignette] : cases) {
        SCOPED_TRACE(testing::Message() << colour << (vignette ? " and the vignette" : ""));
        CDevelopRenderContext context = Preview(RenderMode::Full);
        CDevelopParams params = colour.Recipe();
        if (vignette) ControlNamed("Vignette").apply(params, kSize);
        const CDIBPtr full = Develop(context.sourceImage, params, context);
        ASSERT_TRUE(full);
        ASSERT_FALSE(SameImage(full, context.sourceImage));
        context.renderMode = RenderMode::DetailCache;
        EXPECT_TRUE(SameImage(Develop(context.workingImage, params, context), full));
    }
}

// Held, the geometry preview of a turned RAW file brings masks that are turned already back to the file's geometry, in
// which it renders, whichever way it is turned; otherwise it takes them as they are.
TEST(GeometryPreview, UnturnsTurnedMasksOfATurnedRawFileOnlyWhenHeld) {
    for (const int rotation : {90, 270, 180}) {
        for (const bool hold : {false, true}) {
            SCOPED_TRACE(testing::Message() << rotation << " degrees" << (hold ? ", held" : ""));
            CDevelopRenderContext context = RawContext();
            context.demosaic = false;
            context.renderMode = RenderMode::GeometryCache;
            context.hold = hold;
            context.rawSettings.rotation = rotation;
            context.sourceImage = context.workingImage = SceneImage(kSize.cx, kSize.cy, PixelFormat::RGBA64);
            const auto shown = [&](MaskGeometry geometry, bool turned) {
                CDevelopParams params;
                SelectiveAdjustment& adjustment = LeftHalfAdjustment(params.TuningBrushes, kSize);
                adjustment.Exposure = 0.8;
                if (turned) adjustment.Mask = RotateDIB(adjustment.Mask, rotation);
                params.TuningBrushes.MaskProjection = geometry;
                return Develop(context.workingImage, params, context);
            };
            const CDIBPtr expected = shown(MaskGeometry::Source, !hold);
            ASSERT_TRUE(expected);
            ASSERT_FALSE(SameImage(expected, shown(MaskGeometry::Source, hold)));
            EXPECT_TRUE(SameImage(shown(MaskGeometry::Oriented, true), expected));
        }
    }
}

// The geometry preview corrects the lens colour once, bilinearly, while it builds its cache; its geometry step after
// the cache corrects no colour.
TEST(GeometryPreview, CorrectsTheLensColourOnceIntoItsCache) {
    const LensColourCase cases[] = {{80, 0, 0, 1, 50}, {0, -70, 0, 1, 50}, {0, 0, 90, 3, 20}, {-50, 60, 70, 2, 65}};
    for (const LensColourCase& each : cases) {
        SCOPED_TRACE(testing::Message() << each);
        const CDevelopRenderContext context = Preview(RenderMode::GeometryCache);
        CDistortionCorrectionParams record = each.Record();
        record.m_interpolation = Interpolation::Bilinear;
        const CDIBPtr expected = CDistortionCorrection().Run(context.workingImage, record);
        ASSERT_TRUE(expected);
        ASSERT_FALSE(SameImage(expected, context.workingImage));
        EXPECT_TRUE(SameImage(Develop(context.workingImage, each.Recipe(), context), expected));
    }
}

// Held, the geometry preview hands to the full develop each recipe whose stages its own order would take out of turn:
// a lens colour, strokes, or a post-crop vignette in effect. There the detail stage sharpens last, after the geometry
// stage has shifted the colours or healed the cropped picture, or after the render core has darkened the corners; the
// preview's own order would sharpen first, into its cache.
TEST(GeometryPreview, HandsWhatItWouldTakeOutOfTurnToTheFullDevelopWhenHeld) {
    const struct {
        std::initializer_list<const char*> recipe;
        bool geometry, toned;
    } cases[] = {
        {{"RedShift", "Sharpening"}, true, false},
        {{"Heal", "Crop", "Sharpening"}, true, false},
        {{"PostCropVignette", "Sharpening"}, false, true},
    };
    for (const auto& [recipe, geometry, toned] : cases) {
        SCOPED_TRACE(*recipe.begin());
        const CDevelopParams params = Recipe(recipe);
        CDevelopRenderContext context = Preview(RenderMode::GeometryCache);
        context.hold = true;
        CDIBPtr expected = context.workingImage;
        if (geometry)
            expected = GeometryStage(context).GeometryTransform(expected, params, {.applyCloneHeal = true}, {});
        if (toned) expected = CRenderCore(context).RenderRGB(expected, params, {.rect = expected->GetRect()});
        ExpectSharpenedLast(context, params, expected);
    }
}

// Held, the detail preview hands to the full develop, on the full-size source, a lens colour together with lighting:
// the full develop gathers the lighting's levels from the full-size source after its geometry stage. Either alone, or
// any recipe when not held, stays in the preview, which develops the working image as the full develop would.
TEST(DetailPreview, HandsTheLensColourWithLightingToTheFullDevelopOnlyWhenHeld) {
    const struct {
        std::initializer_list<const char*> recipe;
        bool hold, handsOver;
    } cases[] = {
        {{"RedShift", "Vignette", "Lighting", "Sharpening"}, true, true},
        {{"RedShift", "Vignette", "Lighting", "Sharpening"}, false, false},
        {{"RedShift", "Vignette", "Sharpening"}, true, false},
        {{"Lighting", "Sharpening"}, true, false},
    };
    for (const auto& [recipe, hold, handsOver] : cases) {
        SCOPED_TRACE(testing::Message() << *recipe.begin() << " and " << recipe.size() - 1 << " more"
                                        << (hold ? ", held" : ""));
        const CDevelopParams params = Recipe(recipe);
        CDevelopRenderContext context = Preview(RenderMode::DetailCache);
        context.hold = hold;
        context.sourceImage = SceneImage(2 * kSize.cx, 2 * kSize.cy, PixelFormat::BGR24);
        const CDIBPtr shown = Develop(context.workingImage, params, context);
        ASSERT_TRUE(shown);

        CDevelopRenderContext full = context;
        full.renderMode = RenderMode::Full;
        const CDIBPtr ofSource = Develop(context.sourceImage, params, full);
        full.sourceImage = context.workingImage;
        const CDIBPtr ofWorking = Develop(context.workingImage, params, full);
        ASSERT_TRUE(ofSource && ofWorking);
        ASSERT_NE(ofSource->GetSize(), ofWorking->GetSize());
        EXPECT_TRUE(SameImage(shown, handsOver ? ofSource : ofWorking));
    }
}

// A held region that hands over shows that window of the full develop of the source, brought to the region's size in
// working-image pixels, on RGB and on RAW, from a source of the working image's size or twice it.
TEST(DetailPreview, HandsARegionOverAsThatWindowOfTheFullDevelop) {
    constexpr RECT kRegion{30, 20, 90, 60};
    const CDevelopParams params = Recipe({"Lighting", "Defringe"});
    for (const bool raw : {false, true}) {
        for (const LONG scale : {1, 2}) {
            SCOPED_TRACE(testing::Message() << (raw ? "RAW" : "RGB") << ", source at " << scale << " times");
            CDevelopRenderContext context = raw ? RawContext() : CDevelopRenderContext();
            context.demosaic = false;
            context.renderMode = RenderMode::DetailCache;
            context.hold = true;
            context.sourceImage =
                SceneImage(scale * kSize.cx, scale * kSize.cy, raw ? PixelFormat::RGBA64 : PixelFormat::BGR24);
            context.workingImage =
                scale == 1 ? context.sourceImage : CResample::ResampleDIB(context.sourceImage, kSize);
            CDevelopRenderContext full = context;
            full.renderMode = RenderMode::Full;
            const CDIBPtr whole = Develop(context.sourceImage, params, full);
            ASSERT_TRUE(whole);

            context.region = kRegion;
            const RECT window{scale * kRegion.left, scale * kRegion.top, scale * kRegion.right, scale * kRegion.bottom};
            CDIBPtr expected = Window(whole, window);
            if (scale != 1) expected = CResample::ResampleDIB(expected, {RectWidth(kRegion), RectHeight(kRegion)});
            EXPECT_TRUE(SameImage(Develop(context.workingImage, params, context), expected));

            // The geometry preview has no region: it hands over the whole picture, whatever the context's region.
            context.renderMode = RenderMode::GeometryCache;
            const CDIBPtr held = Develop(context.workingImage, params, context);
            context.region = {};
            EXPECT_TRUE(SameImage(held, Develop(context.workingImage, params, context)));
        }
    }
}

// The geometry and the retouch previews place their strokes on the source at the context's source scale, each side
// rounded down: an odd side at a half loses its half pixel.
TEST(Previews, PlaceStrokesOnTheSourceScaledWithItsSidesRoundedDown) {
    constexpr SIZE kOdd{121, 91};
    constexpr SIZE kScaled{60, 45};
    const CDevelopParams params = Recipe({"Heal"});
    for (const RenderMode mode : {RenderMode::GeometryCache, RenderMode::RetouchCache}) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode));
        CDevelopRenderContext context = Preview(mode);
        context.sourceImage = SceneImage(kOdd.cx, kOdd.cy, PixelFormat::BGR24);
        context.workingImage = SceneImage(kScaled.cx, kScaled.cy, PixelFormat::BGR24);
        context.sourceScale = 0.5;
        const auto developed = [&](SIZE strokesOn) {
            const CDIBPtr healed = RetouchOnce(context.workingImage, params, context, strokesOn);
            return healed ? CRenderCore(context).RenderRGB(
                                healed, params,
                                {.rect = healed->GetRect(), .skipVignette = mode == RenderMode::GeometryCache})
                          : CDIBPtr();
        };
        const CDIBPtr expected = developed(kScaled);
        ASSERT_TRUE(expected);
        ASSERT_FALSE(SameImage(expected, developed({kScaled.cx + 1, kScaled.cy + 1})));
        EXPECT_TRUE(SameImage(Develop(context.workingImage, params, context), expected));
    }
}

// Held, the retouch preview keeps no developed image, and so follows a working image that changes in place (as long
// as no stroke is committed, which its retouching keeps).
TEST(RetouchPreview, KeepsItsDevelopedImageOnlyWhenNotHeld) {
    CDevelopParams params = Recipe({"Exposure", "LocalExposure"});
    const CDIBPtr other = NoiseImage(kSize.cx, kSize.cy, PixelFormat::BGR24);
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "held" : "not held");
        CDevelopRenderContext context = Preview(RenderMode::RetouchCache);
        context.hold = hold;
        CDevelopProcessor processor;
        processor.SetRenderContext(context);
        const CDIBPtr first = processor.Run(context.workingImage, params);
        ASSERT_TRUE(first);
        std::copy_n(other->GetBits(), other->GetImageSize(), context.workingImage->GetBits());
        const CDIBPtr fresh = Develop(context.workingImage, params, context);
        ASSERT_FALSE(SameImage(fresh, first));
        EXPECT_TRUE(SameImage(processor.Run(context.workingImage, params), hold ? fresh : first));
    }
}

}  // namespace
}  // namespace ovk::test
