/*
 * Paints small images, switches on parts of a recipe and compares the rendered pixels with
 * formulas, worked values or a second rendering. The rig keeps context, recipe and core together,
 * so a test edits the recipe in place and the next rendering follows it. Where one rig renders
 * twice, whatever its core keeps from the first run is in play for the second. A few tests skip
 * the core and call the tone table and white balance functions directly. A refusal is expected as
 * a null result.
 */
#include <numbers>
#include <numeric>

#include "common/pimage/develop/core/tone_tables.h"
#include "common/pimage/develop/core/white_balance.h"
#include "common/pimage/develop/corrections/tuning/tuning_part_iii.h"
#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

// Grey and colour at 8 and at 16 bits, so that scaling and rounding are tried against a maximum of
// 255 and of 65535.
constexpr PixelFormat kFormats[] = {PixelFormat::Gray8, PixelFormat::Gray16, PixelFormat::BGR24, PixelFormat::RGBA64};

// Wider than one run of pixels, and with the alpha that the core writes.
CDIBPtr Ramp(PixelFormat format) {
    // Dividing by 1499 makes the last of the 1500 columns exactly 1, so both ends of the range are
    // covered. At 8 bits about six neighbouring columns share a level.
    return PaintImage(1500, 2, format, [](int x, int) { return UnitColor{x / 1499.0, x / 1499.0, x / 1499.0, 0}; });
}

TEST(RgbCore, ANeutralRecipeIsExact) {
    for (const PixelFormat format : kFormats) {
        RenderRig rig;
        // The sections are switched on but keep neutral values, so the stages have to give the
        // identity themselves and cannot pass merely by being off.
        On(rig.params.Exposure), On(rig.params.WhiteBalance).AsShot = 0, On(rig.params.ToneCurves);
        const CDIBPtr ramp = Ramp(format);
        // A flag on the source shows whether the result takes over the image's flags as well as
        // its pixels.
        ramp->AddFlags(DIBFlags::Retouched);
        const CDIBPtr result = rig.Render(ramp);
        EXPECT_TRUE(SameImage(result, ramp));
        EXPECT_EQ(result->GetFlags(), DIBFlags::Retouched);
    }
}

TEST(RgbCore, ToneStagesFollowTheirFormulas) {
    using std::log, std::pow;
    // Static, so that the lambdas below can use it without a capture. Only lambdas without
    // captures convert to the plain function pointers in the table.
    static const auto sine = [](double t) { return (1 - std::cos(t * std::numbers::pi)) / 2; };
    // Each entry pairs a setter with the curve it should give on samples scaled to 0..1. Some
    // constants follow from the setting: 51 is 51/255 = 0.2, the point moved to black, and a
    // contrast of 125 under a mask of 0.2 counts as 25, hence the same formula as the global
    // contrast of 25.
    const std::pair<void (*)(CDevelopParams&), double (*)(double)> stages[] = {
        {[](auto& p) { On(p.Exposure).Exposure = 1; },
         [](double t) { return std::cbrt(log(1 + (pow(500, t * t * t) - 1) * 8) / log(500)); }},
        {[](auto& p) { On(p.Exposure).FillLight = 0.5; }, [](double t) { return log(5 * t + 1) / log(6); }},
        {[](auto& p) { On(p.Exposure).Contrast = 25; }, [](double t) { return (t + sine(t)) / 2; }},
        {[](auto& p) { On(p.Exposure).Contrast = -50; }, [](double t) { return t - (sine(t) - t) / 2; }},
        {[](auto& p) { On(p.Exposure).ReservedA = 51; }, [](double t) { return (t - 0.2) / 0.8; }},
        {[](auto& p) { On(p.ToneCurves).RGB.Gamma = 2; }, [](double t) { return std::sqrt(t); }},
        {[](auto& p) { On(p.Style).CrossProcessStrength = 0.5; }, [](double t) { return (t + sine(t)) / 2; }},
        {[](auto& p) { Under(p.TuningGradients, FlatImage(9, 9, PixelFormat::Gray8, {0.2})).Contrast = 125; },
         [](double t) { return (t + sine(t)) / 2; }},
    };
    for (const PixelFormat format : kFormats) {
        for (const auto& [turn, formula] : stages) {
            RenderRig rig;
            turn(rig.params);
            const CDIBPtr ramp = Ramp(format);
            const CDIBPtr result = rig.Render(ramp);
            const double max = MaxSample(ramp);
            for (int x = 0; x < ramp->GetWidth(); ++x) {
                // The clamp is needed because some formulas leave the range: with ReservedA at 51,
                // a sample of 0.1 gives (0.1 - 0.2) / 0.8 = -0.125, and one stop of exposure takes
                // 1 to about 1.10.
                const double expected = std::clamp(formula(PixelAt(ramp, x, 0)[1] / max), 0.0, 1.0) * max;
                // The tolerance is one step of the format itself, so it is far tighter at 16 bits
                // than at 8. A pair is two function pointers wide, so halving the distance between
                // first members gives the stage's index for the message.
                ASSERT_NEAR(PixelAt(result, x, 0)[1], expected, 1.0) << "stage " << (&turn - &stages[0].first) / 2;
            }
        }
    }
}

TEST(RenderCore, DarkeningStretchesDownFromWhiteByThePixelsOwnLevel) {
    const CDIBPtr scene = FlatImage(4, 1, PixelFormat::RGBA64, {0.6, 0.6, 0.6});
    for (const auto& [raw, responseCurves] : {std::pair{false, false}, {true, false}, {true, true}}) {
        RenderRig rig(raw);
        // The profile whose encoding is the working space's.
        On(rig.params.ColorProfile).ProfileName = L"ProPhoto.icm";
        const CDIBPtr source = rig.SourceOf(scene);
        // Rendered before lighting is switched on, as the base from which the expected darkening
        // is computed.
        const int plain = PixelAt(rig.Render(source), 0, 0)[1];

        CDevelopLightingParams& lighting = LightingIn(rig.params, CDevelopLightingParams::kModeAdvanced);
        // Has to follow LightingIn, which sets this to 0. With stored curves the gains are exactly
        // the ones filled in below and none are fitted to the image.
        lighting.UseStoredCurves = 1;
        lighting.LegacyResponseCurves = responseCurves;
        lighting.BrighteningCurve.fill(1.0);
        lighting.DarkeningCurve.fill(1.0);
        // The last entry belongs to level 255, which the left half of the darkening levels holds.
        // The right half is at level 0 and keeps a gain of 1. The brightening curve is 1
        // throughout, so its level image has no influence.
        lighting.DarkeningCurve.back() = 1.5;
        const CDIBPtr lit = rig.core.RenderRGB(source, rig.params,
                                               {.rect = source->GetRect(),
                                                .darkeningLevels = LeftHalfMask(4, 1),
                                                .brighteningLevels = CreateDIB(4, 1, PixelFormat::Gray8)});
        ASSERT_TRUE(lit);
        // The distance from white grows by the gain. If the plain sample were 40000, its distance
        // of 25535 would become 38302.5 and the result about 27232.
        EXPECT_NEAR(PixelAt(lit, 0, 0)[1], 65535 - 1.5 * (65535 - plain), 4) << raw << responseCurves;
        EXPECT_NEAR(PixelAt(lit, 3, 0)[1], plain, 4) << raw << responseCurves;
    }
}

TEST(RgbCore, TintsTakeTheirShareOfTheColour) {
    const CDIBPtr grey = FlatImage(1, 1, PixelFormat::BGR24, {0.2, 0.2, 0.2});
    // Pure red of this lightness is (102, 0, 0).
    RenderRig overlay;
    // The grey is 51. Going 0.4 of the way to (102, 0, 0) gives 71.4 and 30.6, which the expected
    // 71 and 30 match with the fraction dropped.
    SelectiveAdjustment& tint = Under(overlay.params.TuningBrushes, FlatImage(1, 1, PixelFormat::Gray8, {1}));
    tint.OverlayHue = 0;
    tint.OverlaySaturation = 1;
    EXPECT_EQ(PixelAt(overlay.Render(grey), 0, 0), (Rgba{71, 30, 30, 255}));

    // Below the balance point only the shadows' colour counts.
    RenderRig split;
    CDevelopSplitToneParams& tones = On(split.params.SplitTone);
    tones.ShadowsHue = 0;
    // Blue at full saturation would lift the blue channel above the green one if it counted. The
    // expected 13 in both shows that it does not; the result lies three quarters of the way from
    // 51 to the red, at 89.25 and 12.75.
    tones.HighlightsHue = 240;
    tones.ShadowsSaturation = tones.HighlightsSaturation = 100;
    tones.Balance = -1;
    EXPECT_EQ(PixelAt(split.Render(grey), 0, 0), (Rgba{89, 13, 13, 255}));
}

// The ends stay in place, and between them the value becomes 0.7 of itself plus 0.3 of a
// logarithmic curve. For 10/11, about 0.909, that is 0.636 + 0.15, or about 0.786.
TEST(ToneTables, HighlightRecoveryLowersAllButBlackAndWhite) {
    EXPECT_EQ(ExposureValue(0, 1, 1), 0);
    EXPECT_NEAR(ExposureValue(1, 1, 1), 1, 1e-12);
    // Here the logarithmic curve is at one half.
    EXPECT_NEAR(ExposureValue(10.0 / 11, 1, 1), 0.7 * 10 / 11 + 0.3 * 0.5, 1e-12);
}

TEST(RgbCore, ExposureUnderAFullMaskIsLikeGlobalExposure) {
    RenderRig global, local;
    On(global.params.Exposure).Exposure = 0.7;
    // The global -0.3 and the brush's 1 under a full mask add up to the other rig's 0.7. Two
    // levels of difference are allowed between the two routes.
    On(local.params.Exposure).Exposure = -0.3;
    Under(local.params.TuningBrushes, FlatImage(4, 4, PixelFormat::Gray8, {1})).Exposure = 1;
    const CDIBPtr ramp = Ramp(PixelFormat::BGR24);
    EXPECT_LE(MaxDifference(local.Render(ramp), global.Render(ramp)), 2);
}

TEST(RgbCore, WhiteBalanceSaturatesBrightBlueAndSparesWhite) {
    RenderRig rig;
    On(rig.params.WhiteBalance).AsShot = 0;
    rig.params.WhiteBalance.Temperature = 1000;
    // A full blue sample times a gain above 1 must stop at the maximum and not wrap round.
    EXPECT_EQ(PixelAt(rig.Render(FlatImage(1, 1, PixelFormat::RGBA64, {0, 0, 1})), 0, 0)[2], 65535);
    // Red's gain of 0.61 alone would take 255 down to 156, so white has to be held apart from the
    // plain multiplication.
    EXPECT_EQ(PixelAt(rig.Render(FlatImage(1, 1, PixelFormat::BGR24, {1, 1, 1})), 0, 0), (Rgba{255, 255, 255, 255}));
    // The gains are at their limits, 0.61 and 2.56.
    const Rgba grey = PixelAt(rig.Render(FlatImage(1, 1, PixelFormat::BGR24, {0.2, 0.2, 0.2})), 0, 0);
    // 51 * 0.61 is 31.1 and, for blue below, 51 * 2.56 is 130.6; the expected values drop the
    // fraction.
    EXPECT_EQ(grey[0], 31);
    EXPECT_EQ(grey[2], 130);
}

TEST(WhiteBalanceMultipliers, ATintIsUndoneAroundItsLuminance) {
    // Neutral settings give unit gains, and so does a third argument of 0, whatever temperature
    // and tint are.
    EXPECT_EQ(CalcWhiteBalanceMultipliers(0, 0, 1), (ChannelGains{1, 1, 1}));
    EXPECT_EQ(CalcWhiteBalanceMultipliers(3000, 50, 0), (ChannelGains{1, 1, 1}));
    const ChannelGains plain = CalcWhiteBalanceMultipliers(6000, 0, 1);
    const ChannelGains tinted = CalcWhiteBalanceMultipliers(6000, -21, 1);
    // The colour that a tint of -21 stands for. Each gain is divided by its channel and multiplied
    // by the common 239, so green rises by 239/234 and blue falls by 239/255, relative to the same
    // temperature without tint.
    const double cast[] = {245, 234, 255};
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(tinted[channel], plain[channel] * 239 / cast[channel], 1e-9);
}

TEST(RgbCore, AColourTableIsAppliedOnce) {
    const CDIBPtr negative = FlatImage(2, 2, PixelFormat::Gray8, {0.2});
    // The sample is 51, and entry 51 of the reversed table is 204. Leaving the table out, or
    // applying it twice, would give 51 again.
    std::reverse(negative->GetPalette(), negative->GetPalette() + 256);
    EXPECT_EQ(RenderRig().Render(negative)->GetPixel(0, 0).rgbtGreen, 204);
}

TEST(ToneCurves, AnUndershootingSplineStaysBlack) {
    CurveSet curves{CDevelopToneCurveParams()};
    // Two nodes at height 0 before a steep rise make the spline dip below 0 between them. Entry 60
    // lies at 60/255, about 0.235, inside that dip, where the gamma's fractional power of a
    // negative value would be NaN.
    curves.curves[0] = {4, {0, 0.4, 0.5, 1}, {0, 0, 0.9, 1}};
    curves.gammas[0] = 1.5;
    EXPECT_EQ(BuildToneCurveTables(curves, 255, false).value()[1][60], 0);
}

TEST(ToneTables, FastPowIsNearThePower) {
    EXPECT_EQ(FastPow(2, 0), 1.0);
    // The approximation is coarse: 2 to the 1.5 is about 2.83, and an error of up to 0.25 is
    // accepted. Only the exponent 0 is required to be exact.
    EXPECT_NEAR(FastPow(2, 1.5), std::pow(2, 1.5), 0.25);
}

TEST(RgbCore, RefusesWhatDoesNotFit) {
    const CDIBPtr image = SceneImage(20, 10, PixelFormat::BGR24);
    // One column too wide, starting left of the image, one row too low, and empty.
    for (const RECT& rect : {RECT{0, 0, 21, 10}, RECT{-1, 0, 5, 5}, RECT{0, 5, 5, 11}, RECT{}}) {
        RenderRig rig;
        EXPECT_FALSE(rig.core.RenderRGB(image, rig.params, {.rect = rect}));
    }
    // Each entry spoils one thing in an otherwise valid recipe, and a new rig per entry keeps the
    // faults apart. The simple lighting is asked for in a rig whose levels were never built, and a
    // progress callback that returns 0 cancels the rendering.
    void (*const faults[])(CDevelopParams&) = {
        [](auto& p) { LightingIn(p, 0).Simple.Shadows = 1; },
        [](auto& p) { On(p.ToneCurves).G.NodeCount = 257; },
        [](auto& p) { p.m_dest = CreateDIB(19, 10, PixelFormat::BGR24); },
        [](auto& p) { Under(p.TuningBrushes, CreateDIB(20, 10, PixelFormat::Gray1)).Exposure = 1; },
        [](auto& p) {
            Under(p.TuningBrushes, LeftHalfMask(20, 10)).Exposure = 1;
            // A mask may differ in size from the image, as the 9 x 9 one over the 1500 x 2 ramp
            // does. Here the two masks, 20 x 10 and 4 x 4, differ from each other.
            Under(p.TuningGradients, LeftHalfMask(4, 4)).Exposure = 1;
        },
        [](auto& p) { p.m_progressCallback = [](void*, int, int) -> BOOL { return 0; }; },
    };
    for (const auto fault : faults) {
        RenderRig rig;
        fault(rig.params);
        EXPECT_FALSE(rig.Render(image));
    }
    EXPECT_FALSE(RenderRig().Render(CreateDIB(4, 4, PixelFormat::RGB555)));
}

TEST(RgbCore, ProgressRisesThroughItsShare) {
    RenderRig rig;
    On(rig.params.SoftFocus).Strength = 1;
    std::vector<int> positions;
    // The comma expression stores the position and then returns true, which lets the rendering go
    // on.
    const auto record = [&](int position, int) { return positions.push_back(position), true; };
    // The rendering gets the part from 0.2 to 0.6 of the whole, so the recorded positions should
    // run from 20 to about 60.
    rig.params.SetProgress(Progress::To(record).Part(0.2, 0.6));
    ASSERT_TRUE(rig.Render(SceneImage(60, 200, PixelFormat::BGR24)));
    EXPECT_TRUE(std::ranges::is_sorted(positions));
    EXPECT_EQ(positions.front(), 20);
    EXPECT_NEAR(positions.back(), 60, 1);
}

TEST(RgbCore, AnEditedBrushUpdatesTheDestinationOnlyUnderItsShiftedMask) {
    RenderRig rig;
    Under(rig.params.TuningBrushes, LeftHalfMask(20, 10), 2).Exposure = 8;
    // Names the adjustment being edited, the same index that Under was given above.
    rig.params.TuningBrushes.ReservedIndex = 2;
    rig.params.TuningBrushes.OutputRect = {4, 1, 18, 3};
    rig.params.m_dest = CreateDIB(20, 10, PixelFormat::Gray8);
    const CDIBPtr source = FlatImage(20, 10, PixelFormat::Gray8, {0.9});
    // The result must be the destination image itself, not a copy of it.
    ASSERT_EQ(rig.core.RenderRGB(source, rig.params, {.rect = source->GetRect(), .maskOffset = {2, 0}}),
              rig.params.m_dest);
    // The mask covers x < 10 and is read 2 further right, so it reaches x < 8; the output
    // rectangle cuts that to x from 4 to 7 and y from 1 to 2. There an exposure of 8 drives 0.9 to
    // white. Elsewhere, even inside the rectangle, the destination keeps its 0 and does not
    // receive the source's 0.9.
    EXPECT_TRUE(SameImage(rig.params.m_dest, PaintImage(20, 10, PixelFormat::Gray8, [](int x, int y) {
                              return UnitColor{x >= 4 && x < 8 && y >= 1 && y < 3 ? 1.0 : 0.0};
                          })));
}

TEST(RgbCore, ShowsClippingAndTheSelectedMask) {
    RenderRig rig;
    rig.context.ShowClipping = rig.context.maskOverlay = true;
    Under(rig.params.TuningGradients, LeftHalfMask(4, 1)).MaskSelected = 1;
    const CDIBPtr shown = rig.Render(PaintImage(4, 1, PixelFormat::BGR24, [](int x, int) {
        const double tones[] = {0.4, 0.4, 0, 1};
        return UnitColor{tones[x], tones[x], tones[x]};
    }));
    // The selected mask is shown as red mixed in at roughly 0.585: from 102, red goes to about
    // 191.5 and the others to about 42.3. The last two pixels lie outside the mask, so green for
    // black and red for white come from the clipping display alone.
    EXPECT_EQ(PixelAt(shown, 0, 0), (Rgba{191, 42, 42, 255}));
    EXPECT_EQ(PixelAt(shown, 2, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(shown, 3, 0), (Rgba{255, 0, 0, 255}));
}

TEST(RgbCore, StatisticsSampleTheWholeImageBeforeAndAfterTheCurves) {
    const CDIBPtr image = PaintImage(1000, 400, PixelFormat::RGBA64, [](int x, int) {
        return x < 250 ? UnitColor{1, 1, 1} : UnitColor{0.25, 0.25, 0.25};
    });
    RenderRig rig;
    On(rig.params.ToneCurves).RGB.Gamma = 2;
    // Only one pixel is rendered, so the totals below can only come from sampling outside the
    // requested rectangle.
    const RenderRequest corner{.rect = {0, 0, 1, 1}, .statistics = true};
    ASSERT_TRUE(rig.core.RenderRGB(image, rig.params, corner));
    // Held by reference, so after the second rendering the same name shows the new figures.
    const RenderStatistics& statistics = rig.core.Statistics();
    // One sample for every four pixels. The white quarter of the columns leaves 375 of 500 sampled
    // columns at 0.25, which is level 64 before the curves; a gamma of 2 takes it to 0.5, level
    // 128, in the final histogram.
    EXPECT_EQ(statistics.render.GetTotal(), 500 * 200);
    EXPECT_EQ(statistics.render.GetSlot().counts[kHistogramLuminance][64], 375u * 200);
    EXPECT_EQ(statistics.final.GetSlot().counts[kHistogramRed][128], 375u * 200);
    EXPECT_DOUBLE_EQ(statistics.clipped.white, 0.25);

    On(rig.params.PostCropVignette).Strength = -1;
    ASSERT_TRUE(rig.core.RenderRGB(image, rig.params, corner));
    EXPECT_EQ(statistics.final.GetTotal(), 500 * 200);
    EXPECT_GT(statistics.clipped.black, 0.0);
}

TEST(RgbCore, TheFinalHistogramIncludesTheEffects) {
    RenderRig rig;
    On(rig.params.Exposure).Dehaze = 50;
    // The effects callback returns a new image in place of the one it is given, so its output is
    // easy to tell from the grey. The rendered picture must still equal the grey while the final
    // statistics count it as wholly black.
    CRenderCore core(rig.context,
                     [](const CDIBPtr& image, const CDevelopParams&, SIZE) { return CreateDIBLike(*image); });
    const CDIBPtr grey = FlatImage(4, 4, PixelFormat::BGR24, {0.5, 0.5, 0.5});
    EXPECT_TRUE(SameImage(core.RenderRGB(grey, rig.params, {.rect = grey->GetRect(), .statistics = true}), grey));
    EXPECT_EQ(core.Statistics().clipped.black, 1.0);
}

TEST(RgbCore, AutomaticLightingFollowsAChangeOfExposure) {
    const CDIBPtr scene = SceneImage(80, 60, PixelFormat::BGR24);
    RenderRig reused, fresh;
    for (RenderRig* rig : {&reused, &fresh}) {
        // Both rigs need levels of the same scene before advanced lighting can be fitted during
        // rendering.
        rig->BuildLevels(scene);
        LightingIn(rig->params, CDevelopLightingParams::kModeAdvanced);
    }
    // Leaves valid lighting histograms in this core only. If they were used again after the
    // exposure changes below, the result would differ from that of the rig that never rendered
    // before.
    ASSERT_TRUE(reused.Render(scene));
    EXPECT_TRUE(reused.core.AreLightingHistogramsValid());
    On(reused.params.Exposure).Exposure = On(fresh.params.Exposure).Exposure = -1;
    EXPECT_TRUE(SameImage(reused.Render(scene), fresh.Render(scene)));
}

// The blur behind soft focus has a fiftieth of the image's diagonal as its radius, rounded, and at least 1. Two
// diagonals give just under and just over a half, where a share a twentieth larger or smaller rounds the other way.
TEST(RgbCore, BlursForTheTuningStageByAShareOfTheDiagonal) {
    const struct {
        SIZE size;
        int radius;
    } cases[] = {{{138, 184}, 5}, {{60, 200}, 4}, {{72, 100}, 2}, {{80, 98}, 3},
                 {{70, 40}, 2},   {{12, 16}, 1},  {{3, 4}, 1}};
    for (const auto& [size, radius] : cases) {
        // Checks the table itself against the rule: 138 x 184 has a diagonal of 230, and 230 *
        // 0.02 = 4.6 rounds to 5, while 3 x 4 gives 0.1, which is raised to 1.
        ASSERT_EQ(radius, std::max(1, static_cast<int>(std::floor(std::hypot(size.cx, size.cy) * 0.02 + 0.5))));
        const CDIBPtr scene = SceneImage(size.cx, size.cy, PixelFormat::BGR24);
        RenderRig rig;
        // Taken before soft focus is switched on, because it serves as the input of the tuning
        // stage run by hand below.
        const CDIBPtr plain = rig.Render(scene);
        CDevelopSoftFocusParams& soft = On(rig.params.SoftFocus);
        soft.Strength = 0.9, soft.Brightness = 0.2, soft.Contrast = 0.3, soft.TonalWidth = 0.7;
        const CDIBPtr rendered = rig.Render(scene);
        ASSERT_TRUE(plain && rendered);

        CDevelopTuningPartIIIParams tuning;
        // These values must match the recipe's soft focus above. Only the radius comes from the
        // table, so a core that blurs by another radius gives a different picture.
        tuning.SoftFocusStrength = 0.9, tuning.SoftFocusBrightness = 0.2, tuning.SoftFocusContrast = 0.3;
        tuning.SoftFocusTonalWidth = 0.7;
        tuning.BlurRadius = radius;
        tuning.FullSize = size;
        tuning.TileRect = scene->GetRect();
        tuning.Develop = &rig.params;
        EXPECT_TRUE(SameImage(rendered, CDevelopTuningPartIII().Run(plain, tuning))) << size.cx << " x " << size.cy;
    }
}

}  // namespace
}  // namespace ovk::test
