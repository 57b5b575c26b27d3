#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CAntialiasAroundCircleParams : FilterParams<CAntialiasAroundCircleParams> {
    COLORREF m_fillColor = 0;

    auto Compared() const { return std::tie(m_fillColor); }
};

// Keeps a central disc with a soft rim of one pixel, and fills the rest.
class CAntialiasAroundCircle final : public ImageFilter<CAntialiasAroundCircleParams> {
public:
    CAntialiasAroundCircle()
        : ImageFilter({.type = FilterType::AntialiasAroundCircle, .nameId = 8136, .split = Split::OutputRows}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CAntialiasAroundCircleParams& params) override;
};

}  // namespace ovk
