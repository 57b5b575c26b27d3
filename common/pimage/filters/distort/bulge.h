#pragma once

#include "common/pimage/filters/framework/image_filter.h"
#include "common/pimage/filters/framework/interpolation.h"

namespace ovk {

struct CBulgeParams : FilterParams<CBulgeParams> {
    int m_centerX = 500;     // In permille of the width.
    int m_centerY = 500;     // In permille of the height, from the bottom.
    int m_radius = 500;      // In permille of the diagonal.
    int m_amount = 0;        // Positive magnifies the centre, and negative shrinks it.
    bool m_mapX = true;      // Off, pixels keep their column.
    bool m_mapY = true;      // Off, pixels keep their row.
    bool m_keepEdge = true;  // A coordinate that leaves the image stays the pixel's own; off, the pixel is filled.
    COLORREF m_fillColor = 0;
    Interpolation m_interpolation = Interpolation::Bicubic;

    auto Compared() const {
        return std::tie(m_centerX, m_centerY, m_radius, m_amount, m_mapX, m_mapY, m_keepEdge, m_fillColor,
                        m_interpolation);
    }
};

// Swells or pinches a disc, whose rim stays in place.
class CBulge final : public ImageFilter<CBulgeParams> {
public:
    CBulge()
        : ImageFilter({.type = FilterType::Bulge,
                       .nameId = 8138,
                       .alphaMode = AlphaMode::FilterPlane,
                       .split = Split::OutputRows}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CBulgeParams& params) override;
};

}  // namespace ovk
