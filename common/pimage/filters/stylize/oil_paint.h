#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct COilPaintParams : FilterParams<COilPaintParams> {
    int m_radius = 0;  // In pixels. A negative radius fails.
    int m_levels = 8;  // Of luminance: 2 to 255, raised to a power of two. More count as 8.
    int m_boost = 0;   // Strengthens each pixel's dominant colour, or weakens it if negative.

    auto Compared() const { return std::tie(m_radius, m_levels, m_boost); }
};

// Gives each pixel the mean colour of the most frequent luminance level in the square around it.
class COilPaint final : public ImageFilter<COilPaintParams> {
public:
    COilPaint() : ImageFilter({.type = FilterType::OilPaint, .nameId = 8156, .split = Split::SourceBands}) {}

    int GetBandOverlap(int height, const CFilterParams& params) const override;

private:
    CDIBPtr Filter(const CDIBPtr& src, COilPaintParams& params) override;
};

}  // namespace ovk
