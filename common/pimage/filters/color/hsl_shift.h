#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// All three are added, in percent of their range.
struct CHSLParams : FilterParams<CHSLParams> {
    int m_hue = 0;  // -100 to 100.
    int m_saturation = 0;
    int m_lightness = 0;

    auto Compared() const { return std::tie(m_hue, m_saturation, m_lightness); }
};

// Shifts hue, saturation and lightness. Grey pixels stay grey. The object keeps the colours of its last source, so
// call ResetCaches after changing that image's pixels.
class CHSL final : public ImageFilter<CHSLParams> {
public:
    CHSL()
        : ImageFilter({.type = FilterType::HSL,
                       .nameId = 8153,
                       .formats = {PixelFormat::BGR24, PixelFormat::RGBA64},
                       .supportsAlpha = true,
                       .split = Split::SourceBands}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CHSLParams& params) override;
};

}  // namespace ovk
