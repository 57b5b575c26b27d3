#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CGradientMapParams : FilterParams<CGradientMapParams> {
    COLORREF darkColor = RGB(0, 0, 0);         // What black becomes.
    COLORREF lightColor = RGB(255, 255, 255);  // What white becomes.

    auto Compared() const { return std::tie(darkColor, lightColor); }
};

// Replaces each pixel by a mix of two colours, weighted by its luminance. At 16 bits a colour's bytes are multiplied
// by 255, so the brightest sample is 65025. A destination in the record is written whole; it must have the source's
// size and depth.
class CGradientMap final : public ImageFilter<CGradientMapParams> {
public:
    CGradientMap()
        : ImageFilter({.type = FilterType::GradientMap,
                       .nameId = 8236,
                       .formats = {PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64}}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CGradientMapParams& params) override;
};

}  // namespace ovk
