#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CEmbossParams : FilterParams<CEmbossParams> {
    int m_azimuth = 0;  // Of the light, in degrees.
    int m_elevation = 30;
    int m_depth = 1;               // The height of the relief; at least 1.
    bool m_restoreFormat = false;  // The result has the source's format instead of 8-bit grey.

    auto Compared() const { return std::tie(m_azimuth, m_elevation, m_depth, m_restoreFormat); }
};

// Lights the image's grey as a relief. The outermost pixels get the shade of flat ground.
class CEmboss final : public ImageFilter<CEmbossParams> {
public:
    CEmboss()
        : ImageFilter({.type = FilterType::Emboss, .nameId = 8150, .split = Split::SourceBands, .bandOverlap = 3}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CEmbossParams& params) override;
};

}  // namespace ovk
