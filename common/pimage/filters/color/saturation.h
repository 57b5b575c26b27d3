#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CSaturationParams : FilterParams<CSaturationParams> {
    int m_saturation = 0;  // The change in percent; -100 gives grey.

    auto Compared() const { return std::tie(m_saturation); }
};

// Scales the distance of every colour from its weighted luminance.
class CSaturation final : public ImageFilter<CSaturationParams> {
public:
    CSaturation()
        : ImageFilter({.type = FilterType::Saturation,
                       .nameId = 8165,
                       .formats = {PixelFormat::BGR24, PixelFormat::RGBA64},
                       .supportsAlpha = false,
                       .split = Split::SourceBands}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CSaturationParams& params) override;
};

}  // namespace ovk
