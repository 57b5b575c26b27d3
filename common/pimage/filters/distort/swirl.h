#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CSwirlParams : FilterParams<CSwirlParams> {
    int m_centerX = 500;     // In permille of the width.
    int m_centerY = 500;     // In permille of the height, from the bottom.
    int m_radius = 500;      // In permille of the diagonal.
    int m_angle = 0;         // At the centre: -200 to 200, where 200 is a half turn.
    int m_falloff = 1;       // 1 to 100. The higher, the closer to the centre the turning stays.
    bool m_mapX = true;      // Off, pixels keep their column.
    bool m_mapY = true;      // Off, pixels keep their row.
    bool m_keepEdge = true;  // A coordinate that leaves the image stays the pixel's own; off, the pixel is filled.
    COLORREF m_fillColor = 0;

    auto Compared() const {
        return std::tie(m_centerX, m_centerY, m_radius, m_angle, m_falloff, m_mapX, m_mapY, m_keepEdge, m_fillColor);
    }
};

// Turns a disc by an angle that falls to nothing at its rim.
class CSwirl final : public ImageFilter<CSwirlParams> {
public:
    CSwirl()
        : ImageFilter({.type = FilterType::Swirl,
                       .nameId = 8169,
                       .alphaMode = AlphaMode::FilterPlane,
                       .split = Split::OutputRows}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CSwirlParams& params) override;
};

}  // namespace ovk
