#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// Changes in percent: -100 removes a colour, and 100 doubles it.
struct CRGBParams : FilterParams<CRGBParams> {
    int m_redChange = 0;
    int m_greenChange = 0;
    int m_blueChange = 0;

    auto Compared() const { return std::tie(m_redChange, m_greenChange, m_blueChange); }
};

// Multiplies each colour by a gain. A run converts to 24 bits; Apply also takes 32 and 64.
class CRGB final : public ImageFilter<CRGBParams> {
public:
    CRGB() : ImageFilter({.type = FilterType::RGB, .nameId = 8163, .split = Split::SourceBands}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CRGBParams& params) override;
};

}  // namespace ovk
