#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// Hues are in degrees and saturations in percent.
struct CSplitToneParams : FilterParams<CSplitToneParams> {
    int m_shadowsHue = 0;
    int m_shadowsSaturation = 0;
    int m_highlightsHue = 0;
    int m_highlightsSaturation = 0;
    int m_balance = 0;  // From -50, where everything is shadow, to 50, where everything is highlight.

    auto Compared() const {
        return std::tie(m_shadowsHue, m_shadowsSaturation, m_highlightsHue, m_highlightsSaturation, m_balance);
    }
};

// Tints dark pixels with one hue and bright ones with another. Without any saturation, the result is the source.
class CSplitTone final : public ImageFilter<CSplitToneParams> {
public:
    CSplitTone()
        : ImageFilter({.type = FilterType::SplitTone,
                       .nameId = 8200,
                       .formats = {PixelFormat::RGBA64, PixelFormat::BGR24},
                       .supportsAlpha = true}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CSplitToneParams& params) override;
};

}  // namespace ovk
