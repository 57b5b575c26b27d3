/*
 * Runs a table of small setting changes through the functions that decide whether a processing
 * stage is needed. Each case starts from default settings, applies one change and compares a
 * single yes or no answer. Thin wrappers give the functions a common signature, so that they fit
 * one table. Several cases set a value without its switch, or a switch without a value, because
 * the answer usually depends on both.
 */
#include <gtest/gtest.h>

#include "common/pimage/develop/core/setting_tests.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Recipe and context travel together because some answers depend on switches in the context.
struct Settings {
    DevelopSettings params;
    CDevelopRenderContext context;
};

using Change = void (*)(Settings&);
using Test = bool (*)(const Settings&);

struct Case {
    const char* name;
    Test test;
    // A plain function pointer, so the lambdas in the table must not capture anything; they reach
    // the settings through their argument.
    Change change;
    bool expected;
};

// Depends on the mode: 2 counts as active with nothing set, while 0 and 1 need a value that is not
// zero, negative ones included. The section's own switch comes first, so mode 2 without it is
// inactive.
bool Lighting(const Settings& s) {
    return IsLightingActive(s.params);
}
// Curves count once one of them has a third node, a gamma other than 1 or a moved end. A black
// point on otherwise diagonal curves does not count.
bool ToneCurve(const Settings& s) {
    return IsToneCurveActive(s.params);
}
// The amount counts when either the section or a brush group is switched on. The forced switch
// replaces a missing amount but not a missing section switch, and a local adjustment counts only
// if it sharpens, not if it blurs.
bool Sharpening(const Settings& s) {
    return NeedsSharpening(s.params, s.context);
}
bool Noise(const Settings& s) {
    return NeedsNoiseReduction(s.params, s.context);
}
// Only a positive amount counts, so -0.5 is treated like 0.
bool Highlights(const Settings& s) {
    return IsHighlightRecoveryActive(s.params);
}
bool SplitTone(const Settings& s) {
    return IsSplitToneActive(s.params);
}
// Hue sliders and the black and white treatment need the stage, whereas balance sliders by
// themselves do not.
bool Colour(const Settings& s) {
    return NeedsColorProcessing(s.params);
}

// Four diagonal curves of gamma 1, switched on.
CDevelopToneCurveParams& DiagonalCurves(Settings& s) {
    s.params.ToneCurves.Active = 1;
    for (ToneCurveChannel* curve : s.params.ToneCurves.Channels()) {
        *curve = ToneCurveChannel();
        // The fresh channel supplies the first node at the origin; with the second at (1, 1) the
        // curve is the identity, from which each case departs in one respect.
        curve->NodeCount = 2;
        curve->NodesX[1] = curve->NodesY[1] = 1;
    }
    return s.params.ToneCurves;
}

SelectiveAdjustment& SharpeningBrush(CSelectiveAdjustmentGroup& group) {
    group.Active = 1;
    // Not the first adjustment, so a check that looked only at the start of the group would miss
    // it. The caller may then alter the returned adjustment, for example to a negative sharpness.
    SelectiveAdjustment& adjustment = group.Adjustments[3];
    adjustment.Active = 1;
    adjustment.Mask = FlatImage(2, 2, PixelFormat::Gray8, {1});
    adjustment.Sharpness = 20;
    return adjustment;
}

TEST(SettingTests, AskWhatEachStageNeeds) {
    const Case cases[] = {
        {"lighting mode 2 with nothing set", Lighting,
         [](Settings& s) { s.params.Lighting.Active = 1, s.params.Lighting.Mode = 2; }, true},
        {"lighting mode 3", Lighting,
         [](Settings& s) {
             s.params.Lighting.Active = 1, s.params.Lighting.Mode = 3;
             // A value that would matter in mode 0, so the expected false is owed to the mode and
             // not to empty settings.
             s.params.Lighting.Simple.Shadows = 1;
         },
         false},
        {"simple lighting with midtones", Lighting,
         [](Settings& s) {
             s.params.Lighting.Active = 1, s.params.Lighting.Mode = 0, s.params.Lighting.Simple.Midtones = -0.1;
         },
         true},
        {"simple lighting at 0", Lighting,
         [](Settings& s) { s.params.Lighting.Active = 1, s.params.Lighting.Mode = 0; }, false},
        {"equaliser with its last darkening point", Lighting,
         [](Settings& s) {
             s.params.Lighting.Active = 1, s.params.Lighting.Mode = 1;
             // Index 15 is the last point, which a search ending too early would pass over.
             s.params.Lighting.Trevamo.DarkeningEQPoints[15] = 0.2;
         },
         true},
        {"lighting switched off", Lighting, [](Settings& s) { s.params.Lighting.Mode = 2; }, false},

        {"diagonal curves with a black point", ToneCurve, [](Settings& s) { DiagonalCurves(s).RGB.BlackPoint = 10; },
         false},
        {"a third node", ToneCurve, [](Settings& s) { DiagonalCurves(s).R.NodeCount = 3; }, true},
        {"a gamma", ToneCurve, [](Settings& s) { DiagonalCurves(s).G.Gamma = 1.2; }, true},
        {"a lowered end", ToneCurve, [](Settings& s) { DiagonalCurves(s).B.NodesY[1] = 0.9; }, true},
        {"a moved start", ToneCurve, [](Settings& s) { DiagonalCurves(s).RGB.NodesX[0] = 0.1; }, true},
        {"curves switched off", ToneCurve,
         [](Settings& s) { DiagonalCurves(s).G.Gamma = 1.2, s.params.ToneCurves.Active = 0; }, false},

        {"an amount under a switched-on brush group", Sharpening,
         [](Settings& s) { s.params.Sharpening.Amount = 75, s.params.DetailBrushes.Active = 1; }, true},
        {"everything off but the forced switch", Sharpening,
         [](Settings& s) { s.params.Sharpening.Amount = 75, s.context.forceSharpening = true; }, false},
        {"the forced switch", Sharpening,
         [](Settings& s) { s.params.Sharpening.Active = 1, s.context.forceSharpening = true; }, true},
        {"a sharpening gradient", Sharpening, [](Settings& s) { SharpeningBrush(s.params.DetailGradients); }, true},
        {"a gradient that blurs", Sharpening,
         [](Settings& s) { SharpeningBrush(s.params.DetailRadialGradients).Sharpness = -20; }, false},
        {"sharpening of no amount", Sharpening, [](Settings& s) { s.params.Sharpening.Active = 1; }, false},

        {"a forced noise switch", Noise,
         [](Settings& s) { s.params.NoiseReduction.Active = 1, s.context.forceNoise[2] = true; }, true},
        {"colour noise", Noise,
         [](Settings& s) { s.params.NoiseReduction.Active = 1, s.params.NoiseReduction.Color = 5; }, true},
        {"noise reduction of nothing", Noise, [](Settings& s) { s.params.NoiseReduction.Active = 1; }, false},

        {"negative highlight recovery", Highlights,
         [](Settings& s) { s.params.Exposure.Active = 1, s.params.Exposure.HighlightRecovery = -0.5; }, false},
        {"no highlight recovery", Highlights, [](Settings& s) { s.params.Exposure.Active = 1; }, false},
        {"some highlight recovery", Highlights,
         [](Settings& s) { s.params.Exposure.Active = 1, s.params.Exposure.HighlightRecovery = 0.1; }, true},

        {"toned shadows", SplitTone,
         [](Settings& s) { s.params.SplitTone.Active = 1, s.params.SplitTone.ShadowsSaturation = 30; }, true},
        {"toned highlights", SplitTone,
         [](Settings& s) { s.params.SplitTone.Active = 1, s.params.SplitTone.HighlightsSaturation = 30; }, true},
        {"split tone of no saturation", SplitTone, [](Settings& s) { s.params.SplitTone.Active = 1; }, false},

        {"only balance sliders", Colour,
         [](Settings& s) { s.params.AdvancedHSL.Active = 1, s.params.AdvancedHSL.BalanceSliders[2] = 40; }, false},
        {"the last hue slider", Colour,
         [](Settings& s) { s.params.AdvancedHSL.Active = 1, s.params.AdvancedHSL.HueSliders[7] = -10; }, true},
        {"black and white", Colour, [](Settings& s) { s.params.Exposure.Active = 1, s.params.Exposure.Treatment = 1; },
         true},
    };
    for (const Case& c : cases) {
        // New settings for each case, so that no switch set by one change reaches the next.
        Settings settings;
        c.change(settings);
        EXPECT_EQ(c.test(settings), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace ovk::test
