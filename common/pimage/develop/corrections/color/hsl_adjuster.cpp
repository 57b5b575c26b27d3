/*
 * Adjusts one pixel at a time in HSL, for 8-bit or 16-bit samples. SetParams has to succeed first,
 * as it stores the curves and builds the vibrance weights that ChangesAt reads. ProcessPixelHSL
 * converts the pixel, lets ChangesAt add up the global, local and band changes for its hue, and
 * applies hue, saturation and brightness in that order. Processing only reads the members.
 */
#include "common/pimage/develop/corrections/color/hsl_adjuster.h"

#include <algorithm>
#include <cmath>

#include "common/pimage/image/blend/hsl.h"
#include "platform/numeric.h"

namespace ovk {
namespace {

using platform::Saturate;
using platform::SaturateRoundEven;

float ShiftedHue(float hue, float shift) {
    // A shift of 64 is a quarter turn, so hue 0.1 becomes -0.15 and wraps to 0.85. One wrap covers
    // shifts of up to a full turn; the clamp limits larger ones.
    hue -= shift / kHueIndices;
    if (hue < 0) hue += 1;
    if (hue > 1) hue -= 1;
    return std::clamp(hue, 0.0f, 1.0f);
}

}  // namespace

bool HslAdjuster::SetParams(const CAdvancedColorProcessorParams& params, int maxValue) {
    m_maxValue = maxValue;
    m_saturationPercent = Saturate(params.Saturation * 100 + 0.5f);
    m_vibrance = params.Vibrance;
    m_hueCurve = params.HueCurve;
    m_saturationCurve = params.SaturationCurve;
    m_brightnessCurve = params.BrightnessCurve;
    return m_vibranceWeights.Build({}, kHueIndices);
}

Triple<int> HslAdjuster::ProcessPixelHSL(const Triple<int>& rgb, const LocalColorAmounts& local,
                                         const LocalBands& localBands) const {
    const HSL hsl = IsSixteenBit() ? RGBToHSL16(rgb[0], rgb[1], rgb[2]) : RGBToHSL(rgb[0], rgb[1], rgb[2]);
    // A hue of -1 or less marks a grey. Leaving here also keeps the division by the saturation
    // below from meeting 0.
    if (hsl.h <= -1) return rgb;

    const Changes changes = ChangesAt(HueIndex(hsl.h), hsl.s, local, localBands);
    const bool reduced = changes.saturation < hsl.s;
    Triple<int> result = rgb;
    // A pure reduction skips the trip back from HSL. If the hue moves as well, the old saturation
    // is kept here and Desaturate lowers it afterwards.
    if (changes.hueShift != 0 || !reduced) {
        const HSL changed{ShiftedHue(hsl.h, changes.hueShift), reduced ? hsl.s : std::min(1.0f, changes.saturation),
                          hsl.l};
        const auto [red, green, blue] = IsSixteenBit() ? HSLToRGB16(changed) : HSLToRGB(changed);
        result = {red, green, blue};
    }
    // Toward the colour's own grey, which HSL's lightness is not.
    if (reduced) result = Desaturate(result, std::max(changes.saturation, 0.0f) / hsl.s);
    return changes.brightness != 0 ? Brighten(result, changes.brightness, hsl.s, hsl.l) : result;
}

HslAdjuster::Changes HslAdjuster::ChangesAt(int hueIndex, float saturation, const LocalColorAmounts& local,
                                            const LocalBands& localBands) const {
    // Summed in 64 bits so that large settings cannot overflow.
    std::int64_t percent = std::int64_t{local.saturation} + m_saturationPercent + m_saturationCurve[hueIndex];
    std::int64_t hueShift = m_hueCurve[hueIndex];
    auto brightness = static_cast<float>(m_brightnessCurve[hueIndex]);
    localBands.ForEach(local.bands, hueIndex, [&](float weight, const HueBandValues& values) {
        brightness += values.lightness * 100 * weight;
        percent += Saturate(values.saturation * 100 * weight);
        hueShift += Saturate(values.hue * 30 * weight);
    });
    // Reductions count in hundredths and increases in 64ths: -100 gives 0, 64 doubles the
    // saturation and 100 multiplies it by 2.5625.
    float changed = (static_cast<float>(percent) * (percent < 0 ? 0.01f : 0.015625f) + 1) * saturation;

    const float vibrance = static_cast<float>(local.vibrance) * 0.01f + m_vibrance;
    if (vibrance > 0) {
        // The boost fades as the colour gets more saturated and is gone at 1. At saturation 0.25,
        // with weight times vibrance at 0.5, the factor is 1.75.
        changed *= 2 * (1 - saturation) * (m_vibranceWeights.Strong().rest[hueIndex] * vibrance) + 1;
    } else if (vibrance < 0) {
        changed += 1.2f * (m_vibranceWeights.Weak().rest[hueIndex] * vibrance) * saturation;
    }
    return {changed, static_cast<float>(hueShift), brightness};
}

Triple<int> HslAdjuster::Desaturate(const Triple<int>& rgb, float ratio) const {
    constexpr Triple<float> kGreyWeights = {79, 156, 21};
    // The weights add up to 256, hence the shift by 8. At ratio 0.5 they round to 40, 78 and 10,
    // so {200, 100, 40} has a grey share of 63 and becomes {163, 113, 83}.
    const int grey =
        Dot(Map(kGreyWeights, [&](float weight) { return SaturateRoundEven((1 - ratio) * weight); }), rgb) >> 8;
    return Map(rgb, [&](int sample) {
        return std::clamp(SaturateRoundEven(static_cast<float>(sample) * ratio + static_cast<float>(grey)), 0,
                          m_maxValue);
    });
}

Triple<int> HslAdjuster::Brighten(const Triple<int>& rgb, float brightness, float saturation, float lightness) const {
    if (IsSixteenBit()) brightness *= 256;
    // The change fades toward black and white.
    const float fade = std::pow(4.8f, 1.04f - 2.6f * std::min(lightness, 1 - lightness));
    const int change =
        std::clamp(SaturateRoundEven((1 - 0.2f * fade) * 2 * brightness * saturation), -m_maxValue, m_maxValue);
    return Map(rgb, [&](int sample) { return std::clamp(sample + change, 0, m_maxValue); });
}

}  // namespace ovk
