#pragma once

#include "common/pimage/filters/framework/image_filter.h"
#include "common/pimage/filters/framework/interpolation.h"

namespace ovk {

struct CShearParams : FilterParams<CShearParams> {
    int m_amount = 0;         // The slope, in steps of 0.003.
    int m_pivot = 0;          // The line that stays, in permille of the size from the middle.
    bool m_vertical = false;  // Columns slide instead of rows.
    Interpolation m_interpolation = Interpolation::Bicubic;
    COLORREF m_fillColor = 0;

    auto Compared() const { return std::tie(m_amount, m_pivot, m_vertical, m_interpolation, m_fillColor); }
};

// Slants the picture within its own size. Alpha is slanted like a grey image, so it too takes the fill colour.
class CShear final : public ImageFilter<CShearParams> {
public:
    CShear()
        : ImageFilter({.type = FilterType::Shear,
                       .nameId = 8166,
                       .alphaMode = AlphaMode::FilterPlane,
                       .split = Split::OutputRows}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CShearParams& params) override;
};

}  // namespace ovk
