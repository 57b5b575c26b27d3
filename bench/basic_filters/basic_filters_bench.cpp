// The blur at radius 200 should cost at most 1.3 times radius 5, and four times the pixels at most 4.5 times.
#include "bench/support/filter_benchmark.h"
#include "common/pimage/filters/basic/add_noise.h"
#include "common/pimage/filters/basic/convolve.h"
#include "common/pimage/filters/basic/crop.h"
#include "common/pimage/filters/basic/gamma.h"
#include "common/pimage/filters/basic/sobel.h"
#include "common/pimage/filters/framework/gaussian_blur.h"

namespace ovk {
namespace {

using test::Case;

// Only the kernel type and the radius reach the name: Blur(5, BGR24, true) becomes "BoxBlur5",
// while the BGR24, RGBA64 and Gray8 cases at radius 5 all pass "Blur5" and differ in their format
// alone. The lambda copies radius and box, because it is used after this function has returned.
test::FilterCase Blur(int radius, PixelFormat format, bool box = false) {
    const auto configure = [=](CGaussianBlurParams& params, SIZE) {
        params.radius = static_cast<float>(radius);
        params.boxKernel = box;
    };
    return Case<CGaussianBlur>((box ? "BoxBlur" : "Blur") + std::to_string(radius), configure, {.formats = {format}});
}

// Radii 5 and 200 appear as a pair in BGR24 and again in RGBA64, so the cost ratio can be read at
// both depths.
const bench::FilterBenchmarks kFilters{
    Blur(5, PixelFormat::BGR24),
    Blur(200, PixelFormat::BGR24),
    Blur(5, PixelFormat::BGR24, true),
    Case<CGamma>("Gamma", [](auto& params, SIZE) { params.m_gamma = 2.2; }),
    Case<CCrop>("Crop",
                [](auto& params, SIZE size) {
                    // The rectangle starts at 1, 1, not at the origin, and its other two values
                    // follow the size of the picture in use.
                    params.m_cropRect = {1, 1, size.cx, size.cy};
                }),
    Case<CAddNoise>("AddNoise"),
    Case<CAddNoise>("GreyFill", [](auto& params, SIZE) { params.m_greyFill = true; }),
    Case<CConvolve>("Convolve5x5", [](auto& params, SIZE) { params.m_kernel.assign(25, 1); }),
    Case<CEdgeDetect>("EdgeDetect"),
    Case<CSobel>("Sobel"),
    Blur(5, PixelFormat::RGBA64),
    Blur(200, PixelFormat::RGBA64),
    Blur(5, PixelFormat::Gray8),
};

}  // namespace
}  // namespace ovk
