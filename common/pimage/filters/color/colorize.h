#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CColorizeParams : FilterParams<CColorizeParams> {
    int m_hue = 0;         // In percent of the circle.
    int m_saturation = 0;  // In percent.

    auto Compared() const { return std::tie(m_hue, m_saturation); }
};

// Gives every pixel one hue at its own grey level. The result always has 24 bits.
class CColorize final : public ImageFilter<CColorizeParams> {
public:
    CColorize()
        : ImageFilter({.type = FilterType::Colorize,
                       .nameId = 8141,
                       .formats = {PixelFormat::Gray8, PixelFormat::BGR24},
                       .split = Split::SourceBands}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CColorizeParams& params) override;
};

// False unless `src` has 8 or 24 bits and `dst` has 24 and the same size, or if cancelled. An 8-bit sample is taken
// for a grey level, whatever the colour table says.
bool ColorizeRows(const CDIBPtr& src, const CDIBPtr& dst, const CColorizeParams& params);

}  // namespace ovk
