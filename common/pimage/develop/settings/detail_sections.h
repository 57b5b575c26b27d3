// The sections of a recipe for detail, geometry, effects and retouching. Comparisons give real numbers the tolerance
// of IsNearlyEqual unless they say otherwise.
#pragma once

#include <string>
#include <vector>

#include "common/pimage/develop/settings/lens_distortion_profile.h"
#include "common/pimage/develop/settings/noise_level.h"
#include "common/pimage/develop/settings/section.h"
#include "common/pimage/image/dib_ptr.h"
#include "platform/types.h"

namespace ovk {

struct CDevelopSharpeningParams final : DevelopSection<CDevelopSharpeningParams> {
    int Amount = 0;
    int Radius = 2;
    int Threshold = 0;
    int MaskAmount = 0;
    int Detail = 50;

    bool operator==(const CDevelopSharpeningParams&) const = default;
};

struct CDevelopNoiseReductionParams final : DevelopSection<CDevelopNoiseReductionParams> {
    double Luma = 0.0;
    double LumaStrength = 1.0;
    double Color = 0.0;
    double PreserveDetail = 0.0;
    double PreserveDetailThreshold = 0.85;

    // No document sets these, and they are not compared.
    double ReservedStrength = 0.5;
    NoiseLevels LumaLevels = kDefaultLumaNoiseLevels;
    NoiseLevels ChromaLevels = kDefaultChromaNoiseLevels;

    bool operator==(const CDevelopNoiseReductionParams& other) const;
};

struct CDevelopSkinTuneParams final : DevelopSection<CDevelopSkinTuneParams> {
    int Smoothing = 0;
    int Glow = 0;
    int Radius = 50;

    bool operator==(const CDevelopSkinTuneParams&) const = default;
};

struct CDevelopLUTParams final : DevelopSection<CDevelopLUTParams> {
    int ExtentX = 0;
    int ExtentY = 0;
    int ExtentZ = 0;
    std::vector<float> Data;  // Three values for each grid point.
    std::wstring Title;
    int Opacity = 100;
    int BlendMode = 0;

    bool operator==(const CDevelopLUTParams& other) const;
};

struct CDevelopChromaticAberrationParams final : DevelopSection<CDevelopChromaticAberrationParams> {
    int nRedCyan = 0;
    int nBlueYellow = 0;
    int nDefringeStrength = 0;
    int nDefringeRadius = 1;
    int nDefringeColor = 50;

    bool operator==(const CDevelopChromaticAberrationParams&) const = default;
};

struct CDevelopLensDistortionParams final : DevelopSection<CDevelopLensDistortionParams> {
    int nCorrection = 0;
    int bLegacyScaleCalculation = 0;
    int bIsAutoCorrectionEnabled = 0;
    LensDistortionProfile AutoLensCorrectionParams;  // Used and compared only with automatic correction.

    bool operator==(const CDevelopLensDistortionParams& other) const;
};

struct CDevelopRotationParams final : DevelopSection<CDevelopRotationParams> {
    int Rotate90 = 0;              // Quarter turns.
    double StraightenAngle = 0.0;  // In degrees.

    bool operator==(const CDevelopRotationParams& other) const;
};

struct CDevelopPerspectiveParams final : DevelopSection<CDevelopPerspectiveParams> {
    int Vertical = 0;
    int Horizontal = 0;
    int TrapezoidH = 0;
    int TrapezoidV = 0;

    bool operator==(const CDevelopPerspectiveParams&) const = default;
};

struct CDevelopVignetteParams final : DevelopSection<CDevelopVignetteParams> {
    int Radius = 50;
    int Strength = 0;

    bool operator==(const CDevelopVignetteParams&) const = default;
};

struct CDevelopPostCropVignetteParams final : DevelopSection<CDevelopPostCropVignetteParams> {
    double Strength = 0.0;
    double Radius = 0.5;
    double Feathering = 0.5;
    double Roundness = 0.0;

    bool operator==(const CDevelopPostCropVignetteParams& other) const;
};

struct CDevelopSoftFocusParams final : DevelopSection<CDevelopSoftFocusParams> {
    double Strength = 0.0;
    double Brightness = 0.0;
    double Contrast = 0.0;
    double TonalWidth = 0.5;

    bool operator==(const CDevelopSoftFocusParams& other) const;
};

// The style section. Opacities are in percent, and colours are COLORREF values.
struct CDevelopCrossProcessParams final : DevelopSection<CDevelopCrossProcessParams> {
    double CrossProcessStrength = 0.0;
    int EnablePhotoEffect = 0;
    int PhotoEffectOpacity = 100;
    int PhotoEffectBlendMode = 0;
    int PhotoEffect = 0;
    int EnableAddColor = 0;
    int AddColorOpacity = 100;
    int AddColorBlendMode = 0;
    int AddColorColor = 0;
    int EnableGradientMap = 0;
    int GradientMapOpacity = 100;
    int GradientMapBlendMode = 0;
    int GradientMapColorDark = 0x00FF0000;
    int GradientMapColorLight = 0x00007CFF;
    int GrainAmount = 0;
    int GrainSharpness = 30;
    int GrainSize = 20;

    bool operator==(const CDevelopCrossProcessParams& other) const;
};

struct CDevelopCropParams final : DevelopSection<CDevelopCropParams> {
    int Automatic = 1;
    // Fractions of the image, from its top left corner.
    double Left = 0.0;
    double Top = 0.0;
    double Right = 1.0;
    double Bottom = 1.0;
    int ProportionConstrained = 1;
    int ProportionConstrainedOriginal = 1;  // The image's own proportion holds, and the fraction does not count.
    int ProportionOrientation = 2;
    int ProportionNum = 0;
    int ProportionDen = 0;

    bool operator==(const CDevelopCropParams& other) const;
};

// A position in fractions of the image's width and height.
struct RelativePoint {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const RelativePoint&) const = default;
};

// The three lists have an entry for each eye.
struct CDevelopRedEyeParams final : DevelopSection<CDevelopRedEyeParams> {
    std::vector<RelativePoint> EyePositions;
    std::vector<double> EyeSizes;             // Fractions of the image's diagonal.
    std::vector<double> EyeDarkeningAmounts;  // 0 to 1.

    // Positions within 0.001; sizes and amounts exactly.
    bool operator==(const CDevelopRedEyeParams& other) const;
};

struct CDevelopCloneHealParams final : DevelopSection<CDevelopCloneHealParams> {
    std::vector<std::wstring> Strokes;

    // The stroke that is being drawn, for previews. No document sets these.
    CDIBPtr CacheImage;
    RECT CacheRect;
    POINT CachePoint1;
    POINT CachePoint2;

    // Only Active and the strokes count.
    bool operator==(const CDevelopCloneHealParams& other) const;
};

}  // namespace ovk
