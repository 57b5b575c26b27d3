// The Gaussian blur. It lives with the framework because every filter's blur cache runs it.
#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CGaussianBlurParams : FilterParams<CGaussianBlurParams> {
    float radius = 30.0f;        // In pixels; three standard deviations. A negative radius fails.
    bool boxKernel = false;      // A tent of whole width, with exact sums.
    bool normalizeEdges = true;  // Leaves out what lies beyond the edge instead of repeating the edge.
    bool gpuFor64Bit = true;     // Off, a 64-bit image stays on the CPU and comes out opaque.

    auto Compared() const { return std::tie(radius, boxKernel, normalizeEdges, gpuFor64Bit); }
};

// Convolves the columns and then the rows with a tent, at a cost that does not depend on the radius. An image with
// alpha goes to Direct2D if there is a device; on the CPU its alpha is blurred like a colour.
class CGaussianBlur final : public ImageFilter<CGaussianBlurParams> {
public:
    // A larger radius counts as this one.
    static constexpr float kMaxRadius = 32768.0f;

    CGaussianBlur();

    static GaussianBlurEffect MakeD2DEffect(const CGaussianBlurParams& params);
    // How many pixels on each side of a pixel, along each axis, its value is made from on the CPU.
    static int Reach(const CGaussianBlurParams& params);

private:
    CDIBPtr Filter(const CDIBPtr& src, CGaussianBlurParams& params) override;
};

}  // namespace ovk
