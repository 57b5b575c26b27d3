#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CChannelMixerParams : FilterParams<CChannelMixerParams> {
    int m_redPercent = 30;
    int m_bluePercent = 11;
    int m_greenPercent = 59;
    int m_mixOffset = 0;  // In 8-bit levels.

    auto Compared() const { return std::tie(m_redPercent, m_bluePercent, m_greenPercent, m_mixOffset); }
};

// Turns every pixel into the grey that is a weighted sum of its colours.
class CChannelMixer final : public ImageFilter<CChannelMixerParams> {
public:
    CChannelMixer()
        : ImageFilter({.type = FilterType::ChannelMixer,
                       .nameId = 8139,
                       .formats = {PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64},
                       .supportsAlpha = true}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CChannelMixerParams& params) override;
};

}  // namespace ovk
