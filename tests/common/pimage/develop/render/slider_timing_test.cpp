// What a preview call costs as a slider moves: the processor reused, one control changed by one small step at a time.
// Each step's time is given as a share of building that preview afresh with the same recipe, so that a step which
// rebuilds what it does not depend on stands out. Run by hand:
//   palimar_render_test --gtest_also_run_disabled_tests --gtest_filter='SliderTiming.*'
// SLIDER_SIDE sets the source's width (default 6000, of 6000 x 4000); SLIDER_RAW, SLIDER_GEOMETRY (0 or 1),
// SLIDER_BRUSHES and SLIDER_MODES (bit masks) pick the cases; SLIDER_AFRESH=1 also times a new processor each step.

#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <iostream>

#include "common/pimage/filters/resample/resample.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

using enum RenderMode;
using Clock = std::chrono::steady_clock;
using P = CDevelopParams;

// The fallback stands in only for an unset variable. Text that does not start with a number reads
// as 0, so SLIDER_MODES=all would select no preview at all.
int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

// A step writes a value computed from i and does not add to the old one, so steps 1 and 2 lie one
// increment apart however often they run. Exposure, for example, goes to 0.31 and then 0.32.
// Sliders marked isGeometry run only on the recipe with geometry.
struct Slider {
    const char* name;
    void (*step)(P& p, int i);
    bool isGeometry = false;
};

// In the order a user might reach them; the lens-colour ones last, as they make a held geometry preview hand over.
const Slider kSliders[] = {
    {"exposure", [](P& p, int i) { p.Exposure.Exposure = 0.3 + 0.01 * i; }},
    {"temperature", [](P& p, int i) { p.WhiteBalance.Active = 1, p.WhiteBalance.AsShot = 0, p.WhiteBalance.Temperature = 6000 + 20 * i; }},
    {"tone curve", [](P& p, int i) { p.ToneCurves.Active = 1, p.ToneCurves.RGB.Gamma = 1.1 + 0.01 * i; }},
    {"shadows", [](P& p, int i) { p.Lighting.Simple.Shadows = 0.3 + 0.01 * i; }},
    {"hsl", [](P& p, int i) { p.AdvancedHSL.Active = 1, p.AdvancedHSL.Mode = 1, p.AdvancedHSL.SaturationSliders[0] = 10 + i; }},
    {"split tone", [](P& p, int i) { p.SplitTone.Active = 1, p.SplitTone.ShadowsSaturation = 20 + i; }},
    {"sharpening", [](P& p, int i) { p.Sharpening.Amount = 40 + i; }},
    {"noise", [](P& p, int i) { p.NoiseReduction.Luma = 0.3 + 0.01 * i; }},
    {"tuning brush", [](P& p, int i) { p.TuningBrushes.Adjustments[0].Exposure = 0.5 + 0.01 * i; }},
    {"detail brush", [](P& p, int i) { p.DetailBrushes.Adjustments[0].Sharpness = 40 + i; }},
    {"red-eye", [](P& p, int i) { p.RedEye.EyeSizes = {0.05 + 0.001 * i}; }},
    {"straighten", [](P& p, int i) { p.Rotation.Active = 1, p.Rotation.StraightenAngle = -3 + 0.05 * i; }, true},
    {"crop", [](P& p, int i) { p.Crop.Left = 0.1 + 0.002 * i; }, true},
    {"lens", [](P& p, int i) { p.LensDistortion.Active = 1, p.LensDistortion.nCorrection = -30 + i; }, true},
    {"post-crop vignette", [](P& p, int i) { p.PostCropVignette.Active = 1, p.PostCropVignette.Strength = -0.3 - 0.01 * i; }},
    {"vignette", [](P& p, int i) { p.Vignette.Active = 1, p.Vignette.Strength = 20 + i; }},
    {"lateral colour", [](P& p, int i) { p.ChromaticAberration.Active = 1, p.ChromaticAberration.nRedCyan = 20 + i; }},
    // Tones and detail again, now under the lens colour.
    {"exposure again", [](P& p, int i) { p.Exposure.Exposure = 0.4 + 0.01 * i; }},
    {"sharpening again", [](P& p, int i) { p.Sharpening.Amount = 50 + i; }},
};

// A preview to time: its render mode, whether the context holds it, and whether it is limited to a
// region of the working image.
struct Shown {
    const char* name;
    RenderMode mode;
    bool hold = false;
    bool region = false;
};

// The position in this list is the preview's bit in SLIDER_MODES: "2 region" is at index 2, so 4
// picks it alone. Six entries give the default mask of 63, which has to grow with the list.
const Shown kShown[] = {
    {"1", WorkingImage},
    {"2 whole", DetailCache},
    {"2 region", DetailCache, false, true},
    {"3", GeometryCache},
    {"3 held", GeometryCache, true},
    {"4", RetouchCache},
};

double Milliseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Switches on the sections whose sliders change a value but not the Active flag, such as exposure,
// shadows, sharpening, noise and red-eye; otherwise their steps would move a setting in a section
// that is off. In brushes, bit 1 adds a tuning adjustment and bit 2 a detail one.
CDevelopParams BaseRecipe(SIZE source, bool geometry, int brushes) {
    CDevelopParams p;
    p.Exposure.Active = 1, p.Exposure.Exposure = 0.3;
    p.Lighting.Active = 1, p.Lighting.UseStoredCurves = 0, p.Lighting.Mode = 0, p.Lighting.Simple.Shadows = 0.3;
    p.Sharpening.Active = 1, p.Sharpening.Amount = 40;
    p.NoiseReduction.Active = 1, p.NoiseReduction.Luma = 0.3;
    p.RedEye.Active = 1, p.RedEye.EyePositions = {{0.3, 0.35}}, p.RedEye.EyeSizes = {0.05};
    p.RedEye.EyeDarkeningAmounts = {0.8};
    if (geometry) {
        p.Rotation.Active = 1, p.Rotation.StraightenAngle = -3;
        p.LensDistortion.Active = 1, p.LensDistortion.nCorrection = -30;
        // The crop slider writes only Left, so the section and its other edges are set here. Its
        // steps move the edge from 0.1 to 0.102 and 0.104.
        p.Crop.Active = 1, p.Crop.Left = 0.1, p.Crop.Top = 0.1, p.Crop.Right = 0.9, p.Crop.Bottom = 0.9;
    }
    if (brushes & 1) LeftHalfAdjustment(p.TuningBrushes, source).Exposure = 0.5;
    if (brushes & 2) LeftHalfAdjustment(p.DetailBrushes, source).Sharpness = 40;
    return p;
}

// Each combination of source, geometry, brush and preview builds once, runs again unchanged, and
// then goes through the sliders on the same processor. The times are only printed; what is checked
// is that the runs succeed.
TEST(SliderTiming, DISABLED_EachStepCostsWhatItChanges) {
    const int side = EnvInt("SLIDER_SIDE", 6000);
    const SIZE source{side, side * 2 / 3};
    const SIZE working{source.cx / 2, source.cy / 2};
    // -1 runs both kinds of source, 0 only RGB and any positive number only RAW.
    const int onlyRaw = EnvInt("SLIDER_RAW", -1);
    for (const bool raw : {false, true}) {
        if (onlyRaw >= 0 && raw != (onlyRaw != 0)) continue;
        CDevelopRenderContext context = raw ? RawContext() : CDevelopRenderContext();
        // The scene is already in full colour, not a mosaic, so the RAW case must skip demosaicing
        // too.
        context.demosaic = false;
        context.sourceImage = SceneImage(source.cx, source.cy, raw ? PixelFormat::RGBA64 : PixelFormat::BGR24);
        context.workingImage = CResample::ResampleDIB(context.sourceImage, working);
        context.sourceScale = 1;
        for (const bool geometry : {false, true}) {
            if (EnvInt("SLIDER_GEOMETRY", -1) >= 0 && geometry != (EnvInt("SLIDER_GEOMETRY", -1) != 0)) continue;
            // The mask bit is 1 << brushes, not the value itself: in SLIDER_BRUSHES, 1 picks no
            // brush, 2 the tuning brush and 4 the detail brush. No case has both brushes.
            for (const int brushes : {0, 1, 2}) {
                if (!(EnvInt("SLIDER_BRUSHES", 7) & (1 << brushes))) continue;
                for (const Shown& setup : kShown) {
                    // SLIDER_MODES picks previews by their place in the list, a bit each.
                    if (!(EnvInt("SLIDER_MODES", 63) & (1 << (&setup - kShown)))) continue;
                    CDevelopRenderContext each = context;
                    each.renderMode = setup.mode;
                    each.hold = setup.hold;
                    if (setup.region) {
                        // At the default width the working image is 3000 x 2000, so the region is
                        // 600 x 400 with its corner at (1000, 666). For small sources the thirds
                        // take over: a width of 1200 gives 200 x 133.
                        const SIZE region{std::min<LONG>(600, working.cx / 3), std::min<LONG>(400, working.cy / 3)};
                        each.region = {working.cx / 3, working.cy / 3, working.cx / 3 + region.cx,
                                       working.cy / 3 + region.cy};
                    }
                    CDevelopParams params = BaseRecipe(source, geometry, brushes);
                    // Captures params by reference, so it builds with the recipe as the latest
                    // step left it. The clock starts after the processor has its context, which
                    // leaves only Run in the time.
                    const auto fresh = [&] {
                        CDevelopProcessor processor;
                        processor.SetRenderContext(each);
                        const auto start = Clock::now();
                        EXPECT_TRUE(processor.Run(each.workingImage, params));
                        return Milliseconds(start);
                    };
                    // This processor serves all the sliders below, so whatever it keeps between
                    // runs is what the steps can reuse.
                    CDevelopProcessor processor;
                    processor.SetRenderContext(each);
                    const auto start = Clock::now();
                    EXPECT_TRUE(processor.Run(each.workingImage, params));
                    const double first = Milliseconds(start);
                    const auto again = Clock::now();
                    processor.Run(each.workingImage, params);
                    const double same = Milliseconds(again);
                    std::cout << (raw ? "RAW" : "RGB") << " mode " << setup.name << (geometry ? ", geometry" : "")
                              << (brushes == 1 ? ", tuning brush" : brushes == 2 ? ", detail brush" : "")
                              << std::fixed << std::setprecision(0) << ": build " << first << " ms, unchanged "
                              << same << " ms" << std::endl;
                    // The recipe and the processor carry over from one slider to the next, so each
                    // step is timed on top of the changes made before it, and reordering the list
                    // changes what is measured.
                    for (const Slider& slider : kSliders) {
                        if (slider.isGeometry && !geometry) continue;
                        // BaseRecipe adds an adjustment only under its bit, and the brush steps
                        // index Adjustments[0], which would not exist without it.
                        if (std::string_view(slider.name) == "tuning brush" && !(brushes & 1)) continue;
                        if (std::string_view(slider.name) == "detail brush" && !(brushes & 2)) continue;
                        // The first step may switch a section on; the second is the slider's own.
                        slider.step(params, 1);
                        // Left untimed, so that switching the section on is already paid for when
                        // the clock starts.
                        processor.Run(each.workingImage, params);
                        slider.step(params, 2);
                        const auto step = Clock::now();
                        // A run that returns no image still passes if the processor reports that
                        // there was nothing to do.
                        EXPECT_TRUE(processor.Run(each.workingImage, params) ||
                                    processor.GetRenderStatus() == RenderStatus::NothingToDo);
                        const double stepped = Milliseconds(step);
                        // By default the base is the first build, made before any slider moved: a
                        // 200 ms step against an 800 ms build prints 0.25. With SLIDER_AFRESH the
                        // current recipe is built anew, after the step's time has been taken.
                        const double rebuilt = EnvInt("SLIDER_AFRESH", 0) ? fresh() : first;
                        // Precision stays set on the stream, so it goes to 2 for the share and
                        // back to 0 for the next line's milliseconds; a width applies to one item
                        // only and is repeated.
                        std::cout << "    " << std::setw(20) << slider.name << std::setw(8) << stepped << " ms"
                                  << std::setw(8) << rebuilt << " ms afresh or built" << std::setprecision(2) << std::setw(7)
                                  << stepped / rebuilt << std::setprecision(0) << std::endl;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
