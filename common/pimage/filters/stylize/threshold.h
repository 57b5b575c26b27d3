#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CThresholdParams : FilterParams<CThresholdParams> {
    int m_threshold = 127;     // Pixels up to this brightness become black.
    bool m_keepPixel = false;  // The others stay as they are instead of becoming white.

    auto Compared() const { return std::tie(m_threshold, m_keepPixel); }
};

class CThreshold final : public ImageFilter<CThresholdParams> {
public:
    CThreshold()
        : ImageFilter(
              {.type = FilterType::Threshold, .nameId = 8170, .formats = {PixelFormat::BGR24, PixelFormat::Gray8}}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CThresholdParams& params) override;
};

// False unless `src` is 24-bit or 8-bit grey and `dst` has its size and depth, or if cancelled.
bool ThresholdRows(const CDIBPtr& dst, const CDIBPtr& src, const CThresholdParams& params);

}  // namespace ovk
