#pragma once

#include "common/pimage/filters/framework/image_filter.h"
#include "platform/dng/warp_params.h"

namespace ovk {

struct CDNGLensCorrectionParams : FilterParams<CDNGLensCorrectionParams> {
    dng_warp_params_rectilinear warpParams;  // Its vertical axis runs along the memory rows.
    RECT sourceRect;    // The image's place in the full image, from the top; empty if it is all of it.
    int fullWidth = 0;  // 0 for the image's own.
    int fullHeight = 0;

    auto Compared() const { return std::tie(warpParams, sourceRect, fullWidth, fullHeight); }
};

// Undoes the distortion and lateral colour that a camera's lens profile describes. A pixel whose source lies outside
// the image becomes black. Reports rows.
class CDNGLensCorrection final : public ImageFilter<CDNGLensCorrectionParams> {
public:
    CDNGLensCorrection();

    // The part of the full image that a part of the result is read from, through plane 0's radial ratio and a margin
    // for the sampler. Both rectangles count rows from the top.
    static RECT CalcSourceRect(const RECT& destination, const CDNGLensCorrectionParams& params);

private:
    CDIBPtr Filter(const CDIBPtr& src, CDNGLensCorrectionParams& params) override;
};

}  // namespace ovk
