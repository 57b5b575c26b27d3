// Each warp should be at least 3 times faster on 8 threads than on 1.
#include "bench/support/filter_benchmark.h"
#include "common/pimage/filters/geometry/distortion_correction.h"
#include "common/pimage/filters/geometry/free_angle_rotate.h"
#include "common/pimage/filters/geometry/perspective_correction.h"

namespace ovk {
namespace {

using test::Case;

// The lambda captures by value because the case keeps it and TimeFilter calls it through
// makeParams long after Rotate has returned.
test::FilterCase Rotate(const char* name, Interpolation interpolation, PixelFormat format = PixelFormat::BGR24) {
    const auto configure = [=](CFreeAngleRotateParams& params, SIZE) {
        params.m_angle = 5.0;
        params.m_interpolation = interpolation;
    };
    return Case<CFreeAngleRotate>(name, configure, {.formats = {format}});
}

void Taper(CPerspectiveCorrectionParams& params, SIZE size) {
    // The corners depend on the size, so one case fits both benchmark sizes. At 6000 x 4000 the
    // top edge runs from x = 300 to x = 5700, while the bottom edge keeps the full width.
    params.m_imageRect = {0, 0, size.cx, size.cy};
    params.m_corners = {{size.cx / 20, 0}, {size.cx * 19 / 20, 0}, {size.cx, size.cy}, {0, size.cy}};
}

// Constructing this object registers the rows, so it must stay at namespace scope, where that
// happens before main. The two RotateBicubic entries do not clash, since the pixel format is part
// of a row's name.
const bench::FilterBenchmarks kFilters{
    Rotate("RotateNearest", Interpolation::Nearest),
    Rotate("RotateBilinear", Interpolation::Bilinear),
    Rotate("RotateBicubic", Interpolation::Bicubic),
    Case<CPerspectiveCorrection>("Perspective", Taper),
    Case<CDistortionCorrection>("Barrel", [](auto& params, SIZE) { params.m_amount = 20; }),
    Case<CDistortionCorrection>("LateralColorAndFringes",
                                [](auto& params, SIZE) {
                                    params.m_interpolation = Interpolation::Bilinear;
                                    params.m_redShift = params.m_defringeAmount = 30;
                                }),
    Rotate("RotateBicubic", Interpolation::Bicubic, PixelFormat::RGBA64),
};

}  // namespace
}  // namespace ovk
