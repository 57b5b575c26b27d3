#pragma once

#include "common/pimage/develop/corrections/color/hue_bands.h"
#include "common/pimage/filters/framework/filter_params.h"

namespace ovk {

enum class AdvancedColorMode { HSL = 0, Color = 1, BlackAndWhite = 2 };

using HueCurveValues = std::array<int, kHueIndices>;

// Amounts are fractions: percent x 0.01.
struct CAdvancedColorProcessorParams : FilterParams<CAdvancedColorProcessorParams> {
    static constexpr int kMixUnset = -1;

    AdvancedColorMode Mode = AdvancedColorMode::Color;
    float Saturation = 0;
    float Vibrance = 0;

    // The HSL mode, by hue index: a shift in 256ths of a turn, percent, and 8-bit levels.
    HueCurveValues HueCurve{};
    HueCurveValues SaturationCurve{};
    HueCurveValues BrightnessCurve{};

    // The other two modes; black and white ignores the first two.
    HueBandAmounts HueSliders{};
    HueBandAmounts SaturationSliders{};
    HueBandAmounts BrightnessSliders{};
    HueBandAmounts ContrastSliders{};
    HueBandAmounts BalanceSliders{};  // Chooses the contrast curve, from -1 to 1.

    // Black and white.
    float TintAmount = 0;
    float TintHue = 0;       // Degrees.
    int MixRed = kMixUnset;  // Percent.
    int MixBlue = kMixUnset;
    int MixGreen = kMixUnset;
    int LightnessOffset = 0;  // In 255ths of white's lightness.
    int Reserved = 0;

    auto Compared() const {
        return std::tie(Mode, Saturation, Vibrance, HueCurve, SaturationCurve, BrightnessCurve, HueSliders,
                        SaturationSliders, BrightnessSliders, ContrastSliders, BalanceSliders, TintAmount, TintHue,
                        MixRed, MixBlue, MixGreen, LightnessOffset, Reserved);
    }
    bool IsEqual(const CFilterParams& other) const override {
        return CFilterParams::IsEqual(other) && FilterParams::IsEqual(other);
    }
};

// What the masks add to the global settings at one pixel.
struct LocalColorAmounts {
    int saturation = 0;  // Percent.
    int vibrance = 0;
    SelectiveWeightLists bands;
};

}  // namespace ovk
