#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CAddNoiseParams : FilterParams<CAddNoiseParams> {
    int m_density = 100;            // Noisy pixels in 1024; 1 to 1000.
    int m_strength = 200;           // 1 to 255.
    bool m_colorNoise = false;      // Also adds up to m_tintColor, unless monochrome.
    bool m_selectiveColor = false;  // The density falls with the distance from m_refColor.
    bool m_monochrome = true;       // A noisy pixel becomes grey: its red plus the noise.
    COLORREF m_tintColor = 0;
    COLORREF m_refColor = 0;
    int m_seed = 97;          // 1 to 999.
    bool m_greyFill = false;  // Uniform grey noise replaces the picture; only the seed counts.

    auto Compared() const {
        return std::tie(m_density, m_strength, m_colorNoise, m_selectiveColor, m_monochrome, m_tintColor, m_refColor,
                        m_seed, m_greyFill);
    }
};

// Added noise starts its sequence again in every band of a split run. The grey fill depends on the seed alone.
class CAddNoise final : public ImageFilter<CAddNoiseParams> {
public:
    CAddNoise() : ImageFilter({.type = FilterType::AddNoise, .nameId = 8135}) {}

    bool CanSplit(const CFilterParams& params) const override;

private:
    CDIBPtr Filter(const CDIBPtr& src, CAddNoiseParams& params) override;
};

}  // namespace ovk
