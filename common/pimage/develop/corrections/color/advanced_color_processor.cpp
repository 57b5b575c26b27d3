/*
 * Recolours single pixels through one of two engines. The HSL mode works on the samples directly;
 * the other modes use an appearance model, whose result for the global settings SetParams bakes
 * into a lattice. ProcessPixel interpolates that lattice, while ProcessPixelLocal runs the model
 * itself where masks contribute something. An empty m_mode means that no engine is ready.
 */
#include "common/pimage/develop/corrections/color/advanced_color_processor.h"

#include <algorithm>
#include <tuple>

#include "platform/numeric.h"

namespace ovk {

bool CAdvancedColorProcessor::SetParams(const CAdvancedColorProcessorParams& params, bool sixteenBit,
                                        bool withLocalTable) {
    // Cleared first, so that an early return below cannot leave an old mode paired with the new
    // m_maxValue.
    m_mode.reset();
    m_maxValue = sixteenBit ? 65535 : 255;
    if (params.Mode == AdvancedColorMode::HSL) {
        if (!m_hsl.SetParams(params, m_maxValue)) return false;
    } else {
        constexpr std::uint32_t kNodes = AppearanceAdjuster::kLatticeNodes;
        // The last three axes are also the shape of the plain table; the leading 3 is the
        // saturation axis.
        constexpr std::uint32_t kLocalShape[] = {3, kNodes, kNodes, kNodes};
        if (!m_table) m_table = CreateCLUT(std::span(kLocalShape).last(3), 3, 0);
        if (withLocalTable && !m_localTable) m_localTable = CreateCLUT(kLocalShape, 3, 0);
        if (!m_table || (withLocalTable && !m_localTable)) return false;
        m_appearance.emplace(params);
        m_appearance->FillColorTableRows(*m_table, withLocalTable ? m_localTable.get() : nullptr);
    }
    m_mode = params.Mode;
    return true;
}

void CAdvancedColorProcessor::PrepareSelectiveAdjustments(const CDevelopParams& params) {
    m_localBands = LocalBands(params);
}

void CAdvancedColorProcessor::ProcessPixel(int& red, int& green, int& blue) const {
    Triple<int> rgb = Limited(red, green, blue);
    if (m_mode)
        rgb = m_mode == AdvancedColorMode::HSL ? m_hsl.ProcessPixelHSL(rgb, {}, m_localBands) : LookupColorTable(rgb);
    std::tie(red, green, blue) = std::tuple_cat(rgb);
}

void CAdvancedColorProcessor::ProcessPixelLocal(int& red, int& green, int& blue, const LocalColorAmounts& local) const {
    Triple<int> rgb = Limited(red, green, blue);
    if (m_mode) {
        rgb = m_mode == AdvancedColorMode::HSL ? m_hsl.ProcessPixelHSL(rgb, local, m_localBands)
                                               : ProcessPixelCIECAM02(rgb, local);
    }
    std::tie(red, green, blue) = std::tuple_cat(rgb);
}

Triple<int> CAdvancedColorProcessor::Limited(int red, int green, int blue) const {
    // The table lookup relies on this range: an 8-bit sample of 300, shifted left by 8, would wrap
    // in a WORD.
    return Map(Triple<int>{red, green, blue}, [&](int sample) { return std::clamp(sample, 0, m_maxValue); });
}

Triple<int> CAdvancedColorProcessor::ProcessPixelCIECAM02(const Triple<int>& rgb,
                                                          const LocalColorAmounts& local) const {
    const auto white = static_cast<float>(m_maxValue);
    const auto colour =
        m_appearance->Analyse(Map(rgb, [&](int sample) { return static_cast<float>(sample) * (1 / white); }));

    AppearanceAdjuster::Amounts extra{.saturation = static_cast<float>(local.saturation) * 0.01f,
                                      .vibrance = static_cast<float>(local.vibrance) * 0.01f};
    // Overlapping masks add up: a weight of 0.5 on a saturation of 0.4 and a weight of 1 on 0.2
    // give 0.4.
    m_localBands.ForEach(local.bands, colour.hueIndex, [&](float weight, const HueBandValues& values) {
        extra.bands.saturation += weight * values.saturation;
        extra.bands.hue += weight * values.hue;
        extra.bands.lightness += weight * values.lightness;
        extra.bands.contrast += weight * values.contrast;
    });
    // With nothing local left, including amounts that cancel out, the table replaces the slow
    // model. A hue that the global settings leave alone returns its exact input, free of
    // interpolation error.
    if (extra.bands == HueBandValues{} && local.saturation == 0 && local.vibrance == 0) {
        return m_appearance->Affects(colour.hueIndex) ? LookupColorTable(rgb) : rgb;
    }
    // The scale lies half a step above the maximum, so 1.0 becomes 255.5 for 8 bits; the clamp
    // holds the resulting integer within range.
    return Map(m_appearance->Adjust(colour, extra),
               [&](float value) { return std::clamp(platform::Saturate(value * (white + 0.5f)), 0, m_maxValue); });
}

Triple<int> CAdvancedColorProcessor::LookupColorTable(const Triple<int>& rgb) const {
    // An 8-bit sample stands for the middle of its 256 values.
    const int shift = m_maxValue > 255 ? 0 : 8;
    // Through a table that changes nothing, 200 enters as 51327 and leaves as 200. Starting from
    // the middle leaves room for small interpolation errors in both directions before the final
    // shift picks another level.
    const int middle = m_maxValue > 255 ? 0 : 127;
    const auto inputs = Map(rgb, [&](int sample) { return static_cast<WORD>((sample << shift) + middle); });
    Triple<WORD> outputs;
    m_table->Interpolate(inputs.data(), outputs.data());
    return Map(outputs, [&](WORD value) { return value >> shift; });
}

}  // namespace ovk
