#pragma once

#include <vector>

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct COutsideInParams : FilterParams<COutsideInParams> {
    int m_brushSize = 0;  // The diameter, in pixels.
    // Off, a disc around the image's centre takes the mean colour of the rest instead; at 24 bits only.
    bool m_alongStroke = true;
    RECT m_rect;                  // The part of the source that becomes the result; empty for all of it.
    std::vector<POINT> m_points;  // At least one. Top-down pixels of the source; neighbours should touch.

    auto Compared() const { return std::tie(m_brushSize, m_alongStroke, m_rect, m_points); }
};

// Refills a brush stroke, along rays from its points, with the colours that lie just outside it.
class COutsideIn final : public ImageFilter<COutsideInParams> {
public:
    COutsideIn();

private:
    CDIBPtr Filter(const CDIBPtr& src, COutsideInParams& params) override;
};

}  // namespace ovk
