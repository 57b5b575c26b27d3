#pragma once

#include <vector>

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CGammaParams : FilterParams<CGammaParams> {
    double m_gamma = 0.0;               // Samples are raised to 1 / gamma; 0 counts as 1.
    std::vector<RGBQUAD> m_colorTable;  // For an image of up to 8 bits: its colours, which the filter corrects.

    auto Compared() const { return std::tie(m_gamma, m_colorTable); }
};

// Corrects the pixels of a 5-5-5 or 24-bit image. An image of up to 8 bits keeps its pixels: the result is a copy
// that has the record's corrected colours.
class CGamma final : public ImageFilter<CGammaParams> {
public:
    CGamma();

private:
    CDIBPtr Filter(const CDIBPtr& src, CGammaParams& params) override;
};

}  // namespace ovk
