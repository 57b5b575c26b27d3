#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CWeaveParams : FilterParams<CWeaveParams> {
    int m_strandWidth = 100;  // In permille of the shorter side. Strands thinner than a pixel leave only gaps.
    int m_gapWidth = 0;       // In steps of 0.004 of a strand; always an even number of pixels, and at least 2.
    COLORREF m_fillColor = 0;

    auto Compared() const { return std::tie(m_strandWidth, m_gapWidth, m_fillColor); }
};

// Cuts the picture into strands that pass over and under each other, darkened where they dive.
class CWeave final : public ImageFilter<CWeaveParams> {
public:
    CWeave() : ImageFilter({.type = FilterType::Weave, .nameId = 8193}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CWeaveParams& params) override;
};

}  // namespace ovk
