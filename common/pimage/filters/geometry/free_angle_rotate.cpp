/*
 * Rotates an image about its middle by going through the output pixels and reading the source at
 * each one's position turned back. RotateRows measures both sides in the whole images, so that a
 * part of the source or of the output keeps its place in the full rotation. GetRotatedSize
 * supplies the full output size to RotateRows, Filter and GetOutputSize, which therefore agree on
 * it. RotatePoints turns points apart from any pixels, and in double precision.
 */
#include "common/pimage/filters/geometry/free_angle_rotate.h"

#include <cmath>
#include <numbers>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/geometry/warp_sampler.h"
#include "common/pimage/image/parallel_rows.h"
#include "platform/rect.h"

namespace ovk {
namespace {

using platform::Saturate;

constexpr int kNameId = 8151;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Pixels turn by this shorter constant, sizes and points by the full one.
constexpr double kPixelRadiansPerDegree = 0.0174532925;

const FilterRegistration<CFreeAngleRotate> registration;

template <class Real>
struct Turn {
    Real sine;
    Real cosine;
};

// Exact at quarter turns, where the last bit decides whether a row survives truncation.
template <class Real>
Turn<Real> TurnOf(double degrees, double radiansPerDegree = kRadiansPerDegree) {
    if (std::fmod(degrees, 90.0) == 0.0) {
        constexpr Turn<Real> kQuarters[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        // The remainder keeps the sign of the angle, hence the added 4: -90 gives -1, then index
        // 3, which is sine -1 and cosine 0.
        return kQuarters[(static_cast<int>(std::fmod(degrees, 360.0) / 90.0) + 4) % 4];
    }
    const auto radians = static_cast<Real>(degrees * radiansPerDegree);
    return {std::sin(radians), std::cos(radians)};
}

SIZE FullSize(const CDIB& src, const CFreeAngleRotateParams& params) {
    return params.m_useSourceRect ? params.m_imageSize : src.GetSize();
}

// Turns 90 into 270 and -90 into 90, so angles from -360 to 360 come out without a negative sign.
double Counterclockwise(double degrees) {
    return degrees > 0.0 ? 360.0 - degrees : -degrees;
}

double MiddleOf(LONG length) {
    // Odd lengths round up, so 101 gives 51 and 100 gives 50. Widening first keeps the added 1
    // from overflowing.
    return static_cast<double>((std::int64_t{length} + 1) / 2);
}

template <class Layout>
bool RotateRows(const CDIB& dst, const CDIB& src, const CFreeAngleRotateParams& params) {
    const SIZE full = FullSize(src, params);
    const SIZE rotated = CFreeAngleRotate::GetRotatedSize(full, params.m_angle);
    const RECT held = params.m_useSourceRect ? params.m_sourceRect : RECT{0, 0, full.cx, full.cy};
    const RECT wanted = params.m_useOutputRect ? params.m_outputRect : RECT{0, 0, rotated.cx, rotated.cy};
    const auto heldLeft = static_cast<float>(held.left);
    // Rectangles count from the top and memory rows from the bottom: a part with bottom 800 of an
    // image 1000 high starts at memory row 200.
    const auto heldBottom = static_cast<float>(std::int64_t{full.cy} - held.bottom);
    const std::int64_t wantedBottom = std::int64_t{rotated.cy} - wanted.bottom;
    const Turn<float> turn = TurnOf<float>(-params.m_angle, kPixelRadiansPerDegree);
    const RECT bounds{0, 0, src.GetWidth(), src.GetHeight()};

    const WarpSampler<Layout> sampler(src, {.interpolation = params.m_interpolation,
                                            .fillColor = params.m_fillColor,
                                            .transparentFill = params.m_transparentFill,
                                            .useBackground = params.m_useBackground,
                                            .sampleOutside = params.m_interpolation == Interpolation::Bicubic,
                                            .skipTransparent = params.m_skipTransparent});
    const Rows<Layout> rows(dst);
    return ParallelRows(rows.Height(), params.RowProgress(), [&](int y) {
        const float dy = static_cast<float>(wantedBottom + y) - rotated.cy * 0.5f;
        // dx is a multiple of one half, which a float holds exactly up to 2^23, so adding 1 for
        // each pixel does not drift at such sizes.
        float dx = static_cast<float>(wanted.left) - rotated.cx * 0.5f;
        auto* out = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, dx += 1.0f, out += Layout::kChannels) {
            // Turns the offset from the output's middle back into the source, then moves it to the
            // held part. For a 100 x 50 image at 90 degrees, sine is -1 and cosine 0 and the
            // output is 50 x 100; pixel (10, 20) has offset (-15, -30) and reads (80, 10).
            const float sourceX = turn.cosine * dx + turn.sine * dy + full.cx * 0.5f - heldLeft;
            const float sourceY = turn.cosine * dy - turn.sine * dx + full.cy * 0.5f - heldBottom;
            const POINT nearest{platform::SaturateRoundEven(sourceX), platform::SaturateRoundEven(sourceY)};
            // NaN has to be tested on the positions themselves, because `nearest` holds integers
            // and can no longer show it. PtInRect leaves out the right and bottom edges, so
            // `nearest` is a valid pixel when this is true.
            const bool inside = PtInRect(bounds, nearest) && !std::isunordered(sourceX, sourceY);
            sampler.Write({sourceX, sourceY}, nearest, inside, out);
        }
    });
}

}  // namespace

CFreeAngleRotate::CFreeAngleRotate() : ImageFilter(WarpTraits(FilterType::FreeAngleRotate, kNameId)) {}

// Gives the size of the box around the turned image, for angles from -360 to 360.
SIZE CFreeAngleRotate::GetRotatedSize(SIZE size, double angleDegrees) {
    // Folded so that sine and cosine have the same sign.
    double angle = angleDegrees < 0.0 ? angleDegrees + 360.0 : angleDegrees;
    // With opposite signs the two terms would cancel instead of adding up. A 100 x 50 image at 120
    // degrees is computed at 60, which gives 93 x 111; at 120 itself the width would come out as
    // 6.
    if (angle > 90.0 && angle < 180.0) {
        angle = 180.0 - angle;
    } else if (angle >= 270.0) {
        angle = 360.0 - angle;
    }
    const auto [sine, cosine] = TurnOf<double>(angle);
    // Angles between 180 and 270 are not folded: sine and cosine are both negative there, and
    // std::abs removes the common sign.
    return {Saturate(std::abs(size.cx * cosine + size.cy * sine)),
            Saturate(std::abs(size.cx * sine + size.cy * cosine))};
}

void CFreeAngleRotate::RotatePoints(SIZE sourceSize, double angleDegrees, std::span<POINT> points) {
    RotatePoints(sourceSize, GetRotatedSize(sourceSize, Counterclockwise(angleDegrees)), angleDegrees, points);
}

// Each point is turned about the source's middle and set down around the target's, with a half
// added for rounding. With sizes 100 x 50 and 50 x 100 at 90 degrees, (80, 10) has offset (30,
// -15) and lands on (40, 80).
void CFreeAngleRotate::RotatePoints(SIZE sourceSize, SIZE targetSize, double angleDegrees, std::span<POINT> points) {
    const auto [sine, cosine] = TurnOf<double>(Counterclockwise(angleDegrees));
    for (POINT& point : points) {
        const double dx = point.x - MiddleOf(sourceSize.cx);
        const double dy = point.y - MiddleOf(sourceSize.cy);
        point = {Saturate(dx * cosine + dy * sine + MiddleOf(targetSize.cx) + 0.5),
                 Saturate(dy * cosine - dx * sine + MiddleOf(targetSize.cy) + 0.5)};
    }
}

bool CFreeAngleRotate::RotateImage(const CDIBPtr& dst, const CDIBPtr& src, const CFreeAngleRotateParams& params) {
    return WithWarpLayout(*dst, *src, [&]<class Layout>(Layout) { return RotateRows<Layout>(*dst, *src, params); });
}

SIZE CFreeAngleRotate::GetOutputSize(const CDIBPtr& src, const CFilterParams& params) const {
    const auto* rotation = dynamic_cast<const CFreeAngleRotateParams*>(&params);
    // A record of another type counts as angle 0, which leaves the base class's size unchanged.
    return GetRotatedSize(CImageFilter::GetOutputSize(src, params), rotation ? rotation->m_angle : 0.0);
}

CDIBPtr CFreeAngleRotate::Filter(const CDIBPtr& src, CFreeAngleRotateParams& params) {
    const SIZE size = params.m_useOutputRect ? SIZE{RectWidth(params.m_outputRect), RectHeight(params.m_outputRect)}
                                             : GetRotatedSize(FullSize(*src, params), params.m_angle);
    // A destination in the record, such as ApplyByOutputRows sets, is written directly, and the
    // computed size then goes unused.
    const CDIBPtr dst = params.m_dest ? params.m_dest : CreateDIBLike(*src, size.cx, size.cy);
    return dst && RotateImage(dst, src, params) ? dst : CDIBPtr();
}

}  // namespace ovk
