// A blur with a radius for each pixel.
#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

class CDevelopParams;

// The radii come from `developParams` if that is set, and otherwise from `mask` and `amount`.
struct CVariableBlurParams : FilterParams<CVariableBlurParams> {
    float amount = 50.0f;  // Where the mask is 255, the radii of all iterations add up to 0.7 times this, in pixels.
    CDIBPtr mask;          // 8 bits, and as large as the image.
    int iterations = 2;    // At least 1.

    // Not owned. Pixels are softened where its detail adjustments outweigh its sharpening, and the result covers the
    // OutputRect of its DetailBrushes if that is not empty. Radii are divided by m_renderScale.
    const CDevelopParams* developParams = nullptr;
    bool showMask = false;  // Tints by the selected detail mask, ahead of every iteration but the first.
    RECT sourceRect{};      // The part of the full image that the source shows, counted from the top.
    SIZE imageSize{};       // Of the full image.

    auto Compared() const { return std::tie(amount, mask, iterations, developParams, showMask, sourceRect, imageSize); }
};

// Box averages along the rows and then the columns, repeated, at a cost that does not depend on the radius. Alpha is
// the source's. Fails on 16-bit samples with a side above 65535, on a recipe without a detail mask, and on an output
// rectangle that leaves the source sideways or lies wholly above it; rows above the source repeat its top row.
class CVariableBlur final : public ImageFilter<CVariableBlurParams> {
public:
    CVariableBlur()
        : ImageFilter({.type = FilterType::VariableBlur,
                       .nameId = 8152,
                       .formats = {PixelFormat::BGR24, PixelFormat::RGBA64, PixelFormat::Gray8, PixelFormat::Gray16}}) {
    }

private:
    CDIBPtr Filter(const CDIBPtr& src, CVariableBlurParams& params) override;
};

}  // namespace ovk
