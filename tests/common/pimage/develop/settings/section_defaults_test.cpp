/*
 * Flattens the settings of a CDevelopParams into rows of doubles, one row for a section, and
 * compares them with a literal table. The comparison runs twice: on a newly built object, and
 * again after ten fields in several sections have been overwritten and Reset has been called. Both
 * runs share the same expected table, so construction and reset must agree on the defaults.
 */
#include <gmock/gmock.h>

#include "common/pimage/develop/settings/develop_params.h"

namespace ovk {
namespace {

using Values = std::vector<double>;

// Casts each argument to double, so integers, flags, colours and fractions can share one row. A
// double holds 32-bit integers exactly, so a colour such as 0x00FF0000 compares without loss.
Values Of(auto... values) {
    return {static_cast<double>(values)...};
}

// Every section field whose default is not zero, and some that are, after a reset.
std::vector<Values> Defaults(const DevelopSettings& s) {
    const auto& e = s.Exposure;
    const auto& w = s.WhiteBalance;
    const auto& l = s.Lighting;
    const auto& n = s.NoiseReduction;
    const auto& a = s.ChromaticAberration;
    const auto& y = s.Style;
    const auto& c = s.Crop;
    const auto& p = s.LensDistortion.AutoLensCorrectionParams;
    return {
        Of(e.Version, e.ReservedA, e.ReservedB, e.ReservedC),
        Of(w.AsShot, w.Temperature, w.Tint, w.Strength),
        Of(s.AdvancedHSL.Mode, s.AdvancedHSL.NumSaturationNodes, s.AdvancedHSL.NumBrightnessNodes,
           s.AdvancedHSL.NumHueNodes),
        Of(l.Mode, l.UseStoredCurves, l.BrighteningCurve[0], l.DarkeningCurve[255], l.Trevamo.IsAutoBrightenCurve,
           l.Trevamo.IsAutoDarkenCurve, l.Advanced.BrighteningAmp, l.Advanced.DarkeningAmp,
           l.Advanced.IsAutoBrightenCurve, l.Advanced.IsAutoDarkenCurve),
        Of(s.Sharpening.Amount, s.Sharpening.Radius, s.Sharpening.Threshold, s.Sharpening.Detail),
        Of(n.Luma, n.LumaStrength, n.Color, n.PreserveDetail, n.PreserveDetailThreshold, n.ReservedStrength),
        Of(s.SkinTune.Smoothing, s.SkinTune.Glow, s.SkinTune.Radius),
        Of(s.LUT.Opacity, s.LUT.BlendMode),
        Of(a.nRedCyan, a.nBlueYellow, a.nDefringeStrength, a.nDefringeRadius, a.nDefringeColor),
        Of(p.m_dFocalDistance, p.m_bFlag1, p.m_bFlag2),
        Of(s.Vignette.Radius, s.Vignette.Strength),
        Of(s.PostCropVignette.Strength, s.PostCropVignette.Radius, s.PostCropVignette.Feathering,
           s.PostCropVignette.Roundness),
        Of(s.SoftFocus.Strength, s.SoftFocus.Brightness, s.SoftFocus.Contrast, s.SoftFocus.TonalWidth),
        Of(y.PhotoEffectOpacity, y.AddColorOpacity, y.GradientMapOpacity, y.GradientMapColorDark,
           y.GradientMapColorLight, y.GrainAmount, y.GrainSharpness, y.GrainSize),
        Of(c.Automatic, c.Left, c.Top, c.Right, c.Bottom, c.ProportionConstrained, c.ProportionConstrainedOriginal,
           c.ProportionOrientation, c.ProportionNum, c.ProportionDen),
    };
}

TEST(DevelopSections, ResetGivesTheDefaultsOfEachSection) {
    // The rows follow the order of the rows in Defaults, and the values follow the order of its
    // arguments. A field added there needs its value at the same place here, since vectors of
    // different lengths are unequal.
    const std::vector<Values> expected = {
        {9, 0, 255, 50},
        {1, 4990, 0, 100},
        {-1, 2, 2, 2},
        {-1, 1, 1.0, 1.0, 1, 1, 1.0, 1.0, 1, 1},
        {0, 2, 0, 50},
        {0, 1.0, 0, 0, 0.85, 0.5},
        {0, 0, 50},
        {100, 0},
        {0, 0, 0, 1, 50},
        {1000.0, 0, 1},
        {50, 0},
        {0, 0.5, 0.5, 0},
        {0, 0, 0, 0.5},
        {100, 100, 100, 0x00FF0000, 0x00007CFF, 0, 30, 20},
        {1, 0, 0, 1, 1, 1, 1, 2, 0, 0},
    };
    CDevelopParams params;
    EXPECT_EQ(Defaults(params), expected);

    // Seven is the default of none of these fields: GrainSize starts at 20, ProportionOrientation
    // at 2 and Detail at 50. A field that the reset passes over therefore shows up as 7.
    params.Style.GrainSize = params.Crop.ProportionOrientation = params.Sharpening.Detail = 7;
    params.WhiteBalance.Temperature = params.Lighting.Advanced.DarkeningAmp = 7;
    params.NoiseReduction.PreserveDetailThreshold = params.SoftFocus.TonalWidth = 7;
    // The object now holds changed values, so the reset has to write the defaults itself and
    // cannot lean on what the constructor left.
    params.Reset(false);
    EXPECT_EQ(Defaults(params), expected);
}

}  // namespace
}  // namespace ovk
