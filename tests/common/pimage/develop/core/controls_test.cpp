/*
 * Renders a small synthetic scene through the develop core and checks each control by what it does
 * to the picture. A control pairs a function that changes the settings with a measure and the
 * direction in which that measure should move; it is run on 8-bit, 16-bit and raw pages. Further
 * tests require identical pixels when the work is split or a core is reused, and a result even
 * from absurd settings. Controls whose names begin with "Local" are masked to the left half, so
 * the right half must stay nearly unchanged.
 */
#include <functional>
#include <string>

#include "platform/parallel.h"
#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;
// The windows cover columns 0 to 46 and 49 to 95. The two columns at the middle are left out,
// where the edge of a mask, above all one scaled up from half size, may blend.
constexpr RECT kLeft{0, 0, kWidth / 2 - 1, kHeight};
constexpr RECT kRight{kWidth / 2 + 1, 0, kWidth, kHeight};

// Of an image, in 8-bit levels.
using Measure = std::function<double(const CDIBPtr&)>;

// Averages a per-pixel value after scaling samples to 0 to 255, so one limit in levels serves both
// depths. The plain function pointer accepts lambdas without captures.
Measure MeanOf(double (*value)(double red, double green, double blue)) {
    return [value](const CDIBPtr& image) {
        const double scale = 255.0 / MaxSample(image);
        double sum = 0;
        for (int y = 0; y < image->GetHeight(); ++y) {
            for (int x = 0; x < image->GetWidth(); ++x) {
                const Rgba pixel = PixelAt(image, x, y);
                sum += value(pixel[0] * scale, pixel[1] * scale, pixel[2] * scale);
            }
        }
        return sum / (image->GetWidth() * image->GetHeight());
    };
}

const Measure kBrightness = MeanOf([](double r, double g, double b) { return (r + g + b) / 3; });
// The mean distance of the grey level from a fixed 135: a pixel at 175 counts 40, as does one at
// 95. Spreading tones away from that level raises it, squeezing them towards it lowers it.
const Measure kContrast = MeanOf([](double r, double g, double b) { return std::abs((r + g + b) / 3 - 135); });
const Measure kChroma = MeanOf([](double r, double g, double b) { return std::max({r, g, b}) - std::min({r, g, b}); });
const Measure kWarmth = MeanOf([](double r, double, double b) { return r - b; });
const Measure kMagenta = MeanOf([](double r, double g, double b) { return (r + b) / 2 - g; });
// The mean step in green between horizontal neighbours. The sum starts at the second column but is
// divided by all pixels, which scales every image of one size alike.
const Measure kGrain = [](const CDIBPtr& image) {
    double sum = 0;
    for (int y = 0; y < image->GetHeight(); ++y) {
        for (int x = 1; x < image->GetWidth(); ++x)
            sum += std::abs(PixelAt(image, x, y)[1] - PixelAt(image, x - 1, y)[1]);
    }
    return sum * 255 / MaxSample(image) / (image->GetWidth() * image->GetHeight());
};

CDIBPtr Scene(PixelFormat format) {
    return PaintImage(kWidth, kHeight, format, [](int x, int y) {
        const double tone = 0.12 + 0.68 * y / kHeight + ((x + y) % 2) * 0.05;
        const double hue = x * 0.4;
        return UnitColor{tone + 0.08 * std::cos(hue), tone + 0.08 * std::cos(hue - 2.1),
                         tone + 0.08 * std::cos(hue + 2.1), 1};
    });
}

SelectiveAdjustment& Brush(CDevelopParams& params) {
    return Under(params.TuningBrushes, LeftHalfMask(kWidth, kHeight));
}

// With a mask of half the image's size, and not the first of its group.
SelectiveAdjustment& Radial(CDevelopParams& params) {
    return Under(params.TuningRadialGradients, LeftHalfMask(kWidth / 2, kHeight / 2), 5);
}

void SetWhite(CDevelopParams& params, int kelvin, int tint) {
    On(params.WhiteBalance).AsShot = 0;
    params.WhiteBalance.Temperature = kelvin;
    params.WhiteBalance.Tint = tint;
}

CDevelopAdvancedHSLParams& HslIn(CDevelopParams& params, int mode) {
    params.AdvancedHSL.Mode = mode;
    return On(params.AdvancedHSL);
}

// Raises the middle node from 0.5 to 0.7 and keeps both ends, so the midtones brighten while black
// and white stay put.
void Lift(CurveNodes& curve) {
    curve = {3, {0, 0.5, 1}, {0, 0.7, 1}};
}

// Changes both forms of the red curve, its first node and its table. The table is added to, so
// calling this on a table already at the integer limit would overflow.
void LiftRed(SelectiveAdjustment& adjustment) {
    adjustment.RCurve[0].y = 0.1f;
    for (int& level : adjustment.RedTable) level += 20;
}

void UseEqualiser(CDevelopParams& params, bool darken) {
    auto& equaliser = LightingIn(params, CDevelopLightingParams::kModeTrevamo).Trevamo;
    equaliser.NumEQPoints = 5;
    (darken ? equaliser.DarkeningEQPoints : equaliser.BrighteningEQPoints).fill(0.3);
}

// A value of 1 leaves a side neutral: the controls below raise one curve to 1.3 or 1.2 and hold
// the other at 1.
void UseResponseCurves(CDevelopParams& params, double brighten, double darken) {
    On(params.Lighting).Mode = CDevelopLightingParams::kModeAdvanced;
    params.Lighting.LegacyResponseCurves = 1;
    params.Lighting.BrighteningCurve.fill(brighten);
    params.Lighting.DarkeningCurve.fill(darken);
}

struct Control {
    std::string name;
    void (*turn)(CDevelopParams& p);
    // A reference, so that copies of a control made for the test parameters still point to the
    // same global measure. The comparison with the address of kGrain depends on it.
    const Measure& measure;
    int direction;
};

// clang-format off
const Control kControls[] = {
    {"ExposureUp", [](auto& p) { On(p.Exposure).Exposure = 0.5; }, kBrightness, +1},
    {"ExposureDown", [](auto& p) { On(p.Exposure).Exposure = -1; }, kBrightness, -1},
    {"HighlightRecovery", [](auto& p) { On(p.Exposure).HighlightRecovery = 0.8; }, kBrightness, -1},
    {"FillLight", [](auto& p) { On(p.Exposure).FillLight = 0.4; }, kBrightness, +1},
    {"ContrastUp", [](auto& p) { On(p.Exposure).Contrast = 40; }, kContrast, +1},
    {"ContrastDown", [](auto& p) { On(p.Exposure).Contrast = -60; }, kContrast, -1},
    {"SaturationUp", [](auto& p) { On(p.Exposure).Saturation = 50; }, kChroma, +1},
    {"SaturationDown", [](auto& p) { On(p.Exposure).Saturation = -50; }, kChroma, -1},
    {"Vibrance", [](auto& p) { On(p.Exposure).Vibrance = 60; }, kChroma, +1},
    {"BlackAndWhite", [](auto& p) { On(p.Exposure).Treatment = 1; }, kChroma, -1},
    {"Clarity", [](auto& p) { On(p.Exposure).ClarityStrength = 1; }, kGrain, +1},
    {"BlueLight", [](auto& p) { SetWhite(p, 8000, 0); }, kWarmth, +1},
    {"YellowLight", [](auto& p) { SetWhite(p, 3500, 0); }, kWarmth, -1},
    {"Tint", [](auto& p) { SetWhite(p, 4990, 40); }, kMagenta, +1},
    {"HueCurves", [](auto& p) { HslIn(p, 0).SaturationCurve.fill(-60); }, kChroma, -1},
    {"HueBands", [](auto& p) { HslIn(p, 1).BrightnessSliders.fill(60); }, kBrightness, +1},
    {"ToneCurve", [](auto& p) { Lift(On(p.ToneCurves).RGB); }, kBrightness, +1},
    {"BlueCurve", [](auto& p) { Lift(On(p.ToneCurves).B); }, kWarmth, -1},
    {"Gamma", [](auto& p) { On(p.ToneCurves).RGB.Gamma = 0.7; }, kBrightness, -1},
    {"RedShadows", [](auto& p) { On(p.SplitTone).ShadowsSaturation = 40; }, kWarmth, +1},
    {"BlueHighlights", [](auto& p) { On(p.SplitTone).HighlightsSaturation = 40; p.SplitTone.HighlightsHue = 240; }, kWarmth, -1},
    {"CrossProcess", [](auto& p) { On(p.Style).CrossProcessStrength = 1; }, kWarmth, -1},
    {"SoftFocus", [](auto& p) { On(p.SoftFocus).Strength = 1; }, kGrain, -1},
    {"Vignette", [](auto& p) { On(p.PostCropVignette).Strength = -0.8; }, kBrightness, -1},
    {"Shadows", [](auto& p) { LightingIn(p, 0).Simple.Shadows = 0.8; }, kBrightness, +1},
    {"EqualiserUp", [](auto& p) { UseEqualiser(p, false); }, kBrightness, +1},
    {"EqualiserDown", [](auto& p) { UseEqualiser(p, true); }, kBrightness, -1},
    {"AutoBrighten", [](auto& p) { LightingIn(p, 2).Advanced = {1, 0, 1, 0}; }, kBrightness, +1},
    {"ResponseUp", [](auto& p) { UseResponseCurves(p, 1.3, 1); }, kBrightness, +1},
    {"ResponseDown", [](auto& p) { UseResponseCurves(p, 1, 1.2); }, kBrightness, -1},
    {"LocalExposure", [](auto& p) { Brush(p).Exposure = 0.5; }, kBrightness, +1},
    {"LocalFillLight", [](auto& p) { Radial(p).FillLight = 0.4; }, kBrightness, +1},
    {"LocalContrast", [](auto& p) { Radial(p).Contrast = 40; }, kContrast, +1},
    {"LocalSaturation", [](auto& p) { Brush(p).Saturation = -60; }, kChroma, -1},
    {"LocalVibrance", [](auto& p) { Radial(p).Vibrance = 60; }, kChroma, +1},
    {"LocalBands", [](auto& p) { Radial(p).Sat.fill(-60); }, kChroma, -1},
    {"LocalContrastBands", [](auto& p) { Brush(p).ContrastBands.fill(80); }, kContrast, +1},
    {"LocalCurve", [](auto& p) { LiftRed(Radial(p)); }, kWarmth, +1},
    {"LocalTemperature", [](auto& p) { Radial(p).Temp = 60; }, kWarmth, +1},
    {"LocalTint", [](auto& p) { Brush(p).Tint = 60; }, kMagenta, +1},
    {"LocalOverlay", [](auto& p) { Brush(p).OverlaySaturation = 1; }, kMagenta, -1},
    {"LocalClarity", [](auto& p) { Brush(p).Clarity = 100; }, kGrain, +1},
};
// clang-format on

struct Page {
    std::string name;
    PixelFormat format;
    // Selects the raw path, and serves as the index into the pair of reused rigs, so false is 0
    // and true is 1.
    bool raw;
};

const Page kPages[] = {
    {"Rgb8", PixelFormat::BGR24, false}, {"Rgb16", PixelFormat::RGBA64, false}, {"Raw", PixelFormat::RGBA64, true}};

class ControlTest : public testing::TestWithParam<std::tuple<Control, Page>> {
protected:
    void SetUp() override { rig.BuildLevels(scene); }

    // The order of these members matters, because they are initialised as declared: the scene
    // needs the page's format, the rig its raw flag, and the source needs both rig and scene.
    // SetUp runs after all of them.
    const Control& control = std::get<Control>(GetParam());
    const Page& page = std::get<Page>(GetParam());
    const CDIBPtr scene = Scene(page.format);
    RenderRig rig{page.raw};
    const CDIBPtr source = rig.SourceOf(scene);
};

TEST_P(ControlTest, MovesThePictureItsWayAndOnlyUnderItsMask) {
    // The neutral picture has to be rendered before the control is turned, since both renders use
    // the same rig and settings.
    const CDIBPtr neutral = rig.Render(source);
    control.turn(rig.params);
    const CDIBPtr turned = rig.Render(source);
    ASSERT_TRUE(turned);

    const double change = control.measure(Window(turned, kLeft)) - control.measure(Window(neutral, kLeft));
    // The sign folds both directions into one check: a darkening control that moves the mean by -3
    // gives -3 x -1 = 3. A move of one level or less fails.
    EXPECT_GT(change * control.direction, 1.0);
    if (control.name.starts_with("Local")) {
        // Outside the mask a difference of 1 % of the range is allowed: 2 levels at 8 bits, 655 at
        // 16.
        EXPECT_LE(MaxDifference(Window(turned, kRight), Window(neutral, kRight)), MaxSample(turned) / 100);
    }
}

TEST_P(ControlTest, GivesTheSamePixelsHoweverTheWorkIsDivided) {
    control.turn(rig.params);
    const CDIBPtr whole = rig.Render(source);
    {
        // The count is limited for the life of this object, so the block ends before the later
        // renders.
        const platform::ScopedProcessorCount one(1);
        EXPECT_TRUE(SameImage(rig.Render(source), whole));
    }
    if (page.raw) {
        // Running the camera phase and then the rendering phase on its output must give the same
        // pixels as doing both at once.
        const CDIBPtr half =
            rig.core.RenderRAW(source, rig.params, {.rect = source->GetRect(), .phases = RawPhases::Camera});
        EXPECT_TRUE(SameImage(
            rig.core.RenderRAW(half, rig.params, {.rect = half->GetRect(), .phases = RawPhases::Rendering}), whole));
    }
    // A blur sees less of a part.
    if (&control.measure == &kGrain) return;
    const RECT part{30, 7, 71, 40};
    const CDIBPtr expected = Window(whole, part);
    // The same part is rendered twice: cut by the core out of the whole source, then from a source
    // already cropped. In the second call the rectangle still counts in full-image coordinates,
    // and the full size is passed along, so that effects depending on position, such as the
    // vignette, land in the same place.
    EXPECT_TRUE(SameImage(rig.core.RenderRGB(source, rig.params, {.rect = part, .statistics = true}), expected));
    EXPECT_TRUE(SameImage(
        rig.core.RenderRGB(Window(source, part), rig.params, {.rect = part, .fullSize = source->GetSize()}), expected));
}

INSTANTIATE_TEST_SUITE_P(RenderCore, ControlTest,
                         testing::Combine(testing::ValuesIn(kControls), testing::ValuesIn(kPages)),
                         [](const auto& test) {
                             // Joins both names, as in ExposureUpRgb8. GoogleTest needs them
                             // unique and made of letters, digits or underscores.
                             return std::get<Control>(test.param).name + std::get<Page>(test.param).name;
                         });

// Runs every control on every page through two long-lived cores, one for raw and one not, so state
// left by an earlier render would show as a difference from a new core.
TEST(RenderCore, AReusedCoreEqualsAFreshOne) {
    RenderRig reused[] = {RenderRig(false), RenderRig(true)};
    for (const Control& control : kControls) {
        for (const Page& page : kPages) {
            RenderRig fresh(page.raw);
            const CDIBPtr scene = Scene(page.format);
            const CDIBPtr source = fresh.SourceOf(scene);
            CRenderCore& core = reused[page.raw].core;
            reused[page.raw].BuildLevels(scene);
            // The core outlives the scene, so histograms gathered from the previous one are
            // dropped before the next render.
            core.InvalidateLightingHistograms();
            fresh.BuildLevels(scene);
            control.turn(fresh.params);
            // Both renders take the settings of the fresh rig; those of the reused rig are left
            // alone, so what can differ is the state of the core.
            EXPECT_TRUE(
                SameImage(core.RenderRGB(source, fresh.params, {.rect = source->GetRect()}), fresh.Render(source)))
                << control.name << page.name;
        }
    }
}

TEST(RenderCore, SurvivesAbsurdSettings) {
    for (const double real : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e30, -3.0}) {
        for (const Page& page : kPages) {
            // The integer settings follow the sign of the real one. NaN compares false and so gets
            // INT_MIN, as do minus infinity and -3.
            const int whole = real > 0 ? INT_MAX : INT_MIN;
            RenderRig rig(page.raw);
            const CDIBPtr scene = Scene(page.format);
            rig.BuildLevels(scene);
            CDevelopParams& p = rig.params;
            On(p.Exposure).Exposure = p.Exposure.FillLight = p.Exposure.HighlightRecovery = real;
            p.Exposure.Contrast = p.Exposure.Saturation = p.Exposure.Vibrance = p.WhiteBalance.Strength = whole;
            On(p.ToneCurves).RGB.Gamma = p.ToneCurves.R.NodesY[1] = On(p.Style).CrossProcessStrength = real;
            On(p.SplitTone).Balance = p.SplitTone.ShadowsHue = p.SplitTone.ShadowsSaturation = whole;
            SetWhite(p, whole, whole);
            UseResponseCurves(p, real, real);
            // Success is all that is asked here, as there is no sensible picture to compare with.
            EXPECT_TRUE(rig.Render(rig.SourceOf(scene)));

            SelectiveAdjustment& local = Brush(p);
            LiftRed(local);
            // Filled after LiftRed, which adds 20 to each entry; the other order would overflow at
            // INT_MAX.
            local.RedTable.fill(whole);
            local.Exposure = local.FillLight = real;
            local.OverlayHue = local.OverlaySaturation = static_cast<float>(real);
            local.Contrast = local.Saturation = local.Temp = local.Tint = whole;
            p.TuningBrushes.FastPower = 1;
            // The second render leaves the legacy response curves and adds the local adjustment,
            // while the extreme global settings from above stay in force.
            p.Lighting.LegacyResponseCurves = 0;
            EXPECT_TRUE(rig.Render(rig.SourceOf(scene)));
        }
    }
}

}  // namespace
}  // namespace ovk::test
