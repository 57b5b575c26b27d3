#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CHybridNoiseRemovalParams : FilterParams<CHybridNoiseRemovalParams> {
    int m_windowSize = 0;            // In pixels; a negative size is refused.
    double m_lumaThreshold = 0.0;    // Hundreds of 8-bit steps; 0 changes nothing.
    double m_chromaThreshold = 0.0;  // The same for Cb and Cr.

    auto Compared() const { return std::tie(m_windowSize, m_lumaThreshold, m_chromaThreshold); }
};

// Removes impulses and fine noise from Y, Cb and Cr, or from a grey image. Each sample becomes the widest of four
// hybrid medians that changes it, but by less than that median's threshold. A median leaves alone the border that
// it cannot see past.
class CHybridNoiseRemoval final : public ImageFilter<CHybridNoiseRemovalParams> {
public:
    CHybridNoiseRemoval();

    int GetBandOverlap(int height, const CFilterParams& params) const override;

private:
    CDIBPtr Filter(const CDIBPtr& src, CHybridNoiseRemovalParams& params) override;
};

}  // namespace ovk
