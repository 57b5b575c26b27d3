/*
 * Decides when two sections of a recipe count as equal, where comparing field by field exactly
 * would not do. Many real numbers get a tolerance, and some fields are skipped when another
 * setting makes them irrelevant. The fields are listed by hand, so a new one is ignored until it
 * is added here. Equality within a tolerance does not carry over from pair to pair, so it cannot
 * serve as a key for sorting or hashing.
 */
#include "common/pimage/develop/settings/detail_sections.h"

#include "common/pimage/develop/settings/tolerance.h"

namespace ovk {

bool CDevelopNoiseReductionParams::operator==(const CDevelopNoiseReductionParams& other) const {
    return HasSameState(other) && IsNearlyEqual(Luma, other.Luma) && IsNearlyEqual(LumaStrength, other.LumaStrength) &&
           IsNearlyEqual(Color, other.Color) && IsNearlyEqual(PreserveDetail, other.PreserveDetail) &&
           IsNearlyEqual(PreserveDetailThreshold, other.PreserveDetailThreshold);
}

// The table comes last because it is the costly part: a grid of 33 x 33 x 33 holds 107,811 values,
// and any earlier difference spares the walk through them.
bool CDevelopLUTParams::operator==(const CDevelopLUTParams& other) const {
    return HasSameState(other) && ExtentX == other.ExtentX && ExtentY == other.ExtentY && ExtentZ == other.ExtentZ &&
           BlendMode == other.BlendMode && Opacity == other.Opacity && Title == other.Title &&
           AreNearlyEqual(Data, other.Data);
}

// With automatic correction off, a leftover profile does not make two sections differ. Testing one
// side's switch is enough, since both are known to be equal by then.
bool CDevelopLensDistortionParams::operator==(const CDevelopLensDistortionParams& other) const {
    return HasSameState(other) && nCorrection == other.nCorrection &&
           bLegacyScaleCalculation == other.bLegacyScaleCalculation &&
           bIsAutoCorrectionEnabled == other.bIsAutoCorrectionEnabled &&
           (!bIsAutoCorrectionEnabled || AutoLensCorrectionParams == other.AutoLensCorrectionParams);
}

// Quarter turns are compared as stored, so 0 and 4 differ although they turn the picture alike.
bool CDevelopRotationParams::operator==(const CDevelopRotationParams& other) const {
    return HasSameState(other) && Rotate90 == other.Rotate90 && IsNearlyEqual(StraightenAngle, other.StraightenAngle);
}

bool CDevelopPostCropVignetteParams::operator==(const CDevelopPostCropVignetteParams& other) const {
    return HasSameState(other) && IsNearlyEqual(Strength, other.Strength) && IsNearlyEqual(Radius, other.Radius) &&
           IsNearlyEqual(Feathering, other.Feathering) && IsNearlyEqual(Roundness, other.Roundness);
}

bool CDevelopSoftFocusParams::operator==(const CDevelopSoftFocusParams& other) const {
    return HasSameState(other) && IsNearlyEqual(Strength, other.Strength) &&
           IsNearlyEqual(Brightness, other.Brightness) && IsNearlyEqual(Contrast, other.Contrast) &&
           IsNearlyEqual(TonalWidth, other.TonalWidth);
}

// The settings of a disabled effect still count: two sections with the gradient map off but with
// different opacities for it are unequal.
bool CDevelopCrossProcessParams::operator==(const CDevelopCrossProcessParams& other) const {
    return HasSameState(other) && IsNearlyEqual(CrossProcessStrength, other.CrossProcessStrength) &&
           EnablePhotoEffect == other.EnablePhotoEffect && PhotoEffectOpacity == other.PhotoEffectOpacity &&
           PhotoEffectBlendMode == other.PhotoEffectBlendMode && PhotoEffect == other.PhotoEffect &&
           EnableAddColor == other.EnableAddColor && AddColorOpacity == other.AddColorOpacity &&
           AddColorBlendMode == other.AddColorBlendMode && AddColorColor == other.AddColorColor &&
           EnableGradientMap == other.EnableGradientMap && GradientMapOpacity == other.GradientMapOpacity &&
           GradientMapBlendMode == other.GradientMapBlendMode && GradientMapColorDark == other.GradientMapColorDark &&
           GradientMapColorLight == other.GradientMapColorLight && GrainAmount == other.GrainAmount &&
           GrainSharpness == other.GrainSharpness && GrainSize == other.GrainSize;
}

// With the original proportion in force, 4:3 and 3:2 are equal. Otherwise numerator and
// denominator are compared as stored, so 4:2 differs from 2:1.
bool CDevelopCropParams::operator==(const CDevelopCropParams& other) const {
    return HasSameState(other) && Automatic == other.Automatic && IsNearlyEqual(Left, other.Left) &&
           IsNearlyEqual(Top, other.Top) && IsNearlyEqual(Right, other.Right) && IsNearlyEqual(Bottom, other.Bottom) &&
           ProportionConstrained == other.ProportionConstrained &&
           ProportionConstrainedOriginal == other.ProportionConstrainedOriginal &&
           ProportionOrientation == other.ProportionOrientation &&
           (ProportionConstrainedOriginal ||
            (ProportionNum == other.ProportionNum && ProportionDen == other.ProportionDen));
}

// Order matters: sizes of 0.02 and 0.03 differ from 0.03 and 0.02, even if the eyes are the same.
bool CDevelopRedEyeParams::operator==(const CDevelopRedEyeParams& other) const {
    return HasSameState(other) && ArePointListsEqual(EyePositions, other.EyePositions) &&
           EyeDarkeningAmounts == other.EyeDarkeningAmounts && EyeSizes == other.EyeSizes;
}

// Strokes are compared as text, so the same stroke written with other decimals counts as a change.
// The preview fields stay out, or drawing would make an unchanged recipe look edited.
bool CDevelopCloneHealParams::operator==(const CDevelopCloneHealParams& other) const {
    return Active == other.Active && Strokes == other.Strokes;
}

}  // namespace ovk
