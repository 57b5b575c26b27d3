#pragma once

#include "common/pimage/develop/corrections/color/transfer_curves.h"
#include "common/pimage/develop/settings/develop_params.h"
#include "common/pimage/filters/framework/image_filter.h"
#include "platform/dng/matrix.h"

namespace ovk {

// Rectangles count from the top.
struct CDevelopTuningPartIIIParams : FilterParams<CDevelopTuningPartIIIParams> {
    double ClarityStrength = 0.0;
    int BlurRadius = 50;  // Of the copy that clarity and soft focus work against.
    double SoftFocusStrength = 0.0;
    double SoftFocusBrightness = 0.0;
    double SoftFocusContrast = 0.0;
    double SoftFocusTonalWidth = 0.5;

    bool ShowClipping = false;
    int ClipLow = 0;  // Compared with the samples as they stand, also with 16-bit ones.
    int ClipHigh = 255;
    bool ShowMask = false;  // Tints the selected Tuning mask.

    GammaMode InputTransfer = GammaMode::DecodeSRGB;  // Around the matrix, if there is one.
    GammaMode OutputTransfer = GammaMode::EncodeSRGB;
    dng_matrix ColorMatrix;

    double VignetteStrength = 0.0;  // Toward white if positive.
    double VignetteRadius = 0.5;
    double VignetteFeathering = 0.5;
    double VignetteRoundness = 0.0;

    SIZE FullSize;   // Of the full image. Unless it is given, that is the source, and there is no local clarity.
    RECT TileRect;   // The source's place in the full image; empty for its top left.
    RECT FrameRect;  // If not empty, the only part of the source that changes, and what the vignette follows.
    const CDevelopParams* Develop = nullptr;  // The masks.

    auto Compared() const {
        return std::tie(ClarityStrength, BlurRadius, SoftFocusStrength, SoftFocusBrightness, SoftFocusContrast,
                        SoftFocusTonalWidth, ShowClipping, ClipLow, ClipHigh, ShowMask, InputTransfer, OutputTransfer,
                        ColorMatrix, VignetteStrength, VignetteRadius, VignetteFeathering, VignetteRoundness, FullSize,
                        TileRect, FrameRect, Develop);
    }
};

// The last pass of the render cores: clarity, soft focus and the post-crop vignette, and for colour images a matrix,
// the clipping display and the mask overlay. Reports percent.
class CDevelopTuningPartIII final : public ImageFilter<CDevelopTuningPartIIIParams> {
public:
    CDevelopTuningPartIII();

private:
    CDIBPtr Filter(const CDIBPtr& src, CDevelopTuningPartIIIParams& params) override;
};

}  // namespace ovk
