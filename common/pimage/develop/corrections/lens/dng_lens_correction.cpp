/*
 * Warps a picture by a DNG lens model and tells which part of the source a destination rectangle
 * needs. For each destination pixel, WarpImage asks Warp where each colour was recorded and
 * samples the source there. WarpFrame gives Filter and CalcSourceRect their centre and unit of
 * length, also when the picture is only a part of the full image. Warp counts rows from the
 * bottom, as they lie in memory, whereas the rectangles count from the top.
 */
#include "common/pimage/develop/corrections/lens/dng_lens_correction.h"

#include <cfenv>
#include <cmath>

#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/filters/framework/samplers.h"
#include "common/pimage/image/trace.h"
#include "platform/rect.h"

namespace ovk {
namespace {

// The full image, and the circle around its optical centre that the warp's unit of length comes from.
struct WarpFrame {
    SIZE size;
    double centreX;
    double centreY;
    double radius;

    // The size has to be declared first, because both centres are computed from it. The radius
    // reaches the corner farthest from the centre: 4000 x 3000 with the centre at 0.5, 0.5 gives
    // 2000, 1500 and a radius of 2500.
    WarpFrame(const CDNGLensCorrectionParams& params, SIZE own)
        : size{params.fullWidth != 0 ? params.fullWidth : own.cx, params.fullHeight != 0 ? params.fullHeight : own.cy},
          centreX(platform::Saturate(size.cx * params.warpParams.center.h)),
          centreY(platform::Saturate(size.cy * params.warpParams.center.v)) {
        const double across = std::max(std::abs(size.cx - centreX), std::abs(centreX));
        const double down = std::max(std::abs(size.cy - centreY), std::abs(centreY));
        radius = std::sqrt(across * across + down * down);
    }
};

// Finds where the pixels of an image were recorded, in the image's own memory rows and columns.
class Warp {
public:
    Warp(const CDNGLensCorrectionParams& params, SIZE size)
        : m_warp(params.warpParams), m_frame(params, size), m_hasTangential(!m_warp.IsTanNOPAll()) {
        // Without a source rectangle both offsets stay 0, as for an image that is the full one.
        if (IsRectEmpty(params.sourceRect)) return;
        m_left = params.sourceRect.left;
        // Of 3000 full rows, a rectangle whose bottom is 1200 has 1800 below it, so memory row 0
        // is row 1800 of the full image.
        m_below = static_cast<double>(m_frame.size.cy) - params.sourceRect.bottom;
    }

    bool HasOnePlane() const { return m_warp.PlaneCount() == 1; }

    ChannelPositions PositionsOf(int x, int y) const {
        const dng_point_real64 offset{.v = (m_below - m_frame.centreY + y) / m_frame.radius,
                                      .h = (m_left - m_frame.centreX + x) / m_frame.radius};
        const SamplePosition red = PositionIn(0, offset);
        // A warp with a single plane gives all colours the red position; with two, blue falls back
        // to red.
        const auto inPlane = [&](int plane) { return plane < m_warp.PlaneCount() ? PositionIn(plane, offset) : red; };
        return {red, inPlane(1), inPlane(2)};
    }

private:
    SamplePosition PositionIn(int plane, dng_point_real64 offset) const {
        const dng_point_real64 squared{offset.v * offset.v, offset.h * offset.h};
        // Rounding, or a place outside the full image, could otherwise take the square above 1,
        // the farthest corner's value.
        const double radiusSquared = std::min(squared.h + squared.v, 1.0);
        const double ratio = m_warp.EvaluateRatio(plane, radiusSquared);
        const auto shift =
            m_hasTangential ? m_warp.EvaluateTangential(plane, radiusSquared, offset, squared) : dng_point_real64{};
        // Back to the image's own columns and rows. With centre 2000, radius 2500 and left 1000,
        // column 500 has the offset -0.2; a ratio of 1.1 and no shift put it at 450.
        return {(ratio * offset.h + shift.h) * m_frame.radius + m_frame.centreX - m_left,
                (ratio * offset.v + shift.v) * m_frame.radius + m_frame.centreY - m_below};
    }

    dng_warp_params_rectilinear m_warp;
    WarpFrame m_frame;
    bool m_hasTangential;
    // The image's place in the full image: its first column, and the full image's rows below it.
    double m_left = 0;
    double m_below = 0;
};

// The warp's arithmetic rounds towards minus infinity, row by row; the thread rounds to nearest again afterwards.
class RoundingDownward {
public:
    RoundingDownward() { std::fesetround(FE_DOWNWARD); }
    ~RoundingDownward() { std::fesetround(FE_TONEAREST); }
    RoundingDownward(const RoundingDownward&) = delete;
    RoundingDownward& operator=(const RoundingDownward&) = delete;
};

template <class Layout>
bool WarpImage(ConstRows<Layout> src, Rows<Layout> dst, const CDNGLensCorrectionParams& params) {
    const Warp warp(params, {src.Width(), src.Height()});
    const auto inside = [&](SamplePosition at) {
        return at.x >= 0 && at.x < src.Width() && at.y >= 0 && at.y < src.Height();
    };
    return ParallelRows(src.Height(), params.RowProgress(), [&](int y) {
        // The rounding mode belongs to a thread, so it is set inside the row function and not
        // around ParallelRows.
        const RoundingDownward rounding;
        for (int x = 0; x < src.Width(); ++x) {
            const ChannelPositions at = warp.PositionsOf(x, y);
            // One colour outside blackens the whole pixel, since a mixture of sampled and missing
            // colours would tint it. NaN fails the comparisons and ends here too.
            if (!inside(at.red) || !inside(at.green) || !inside(at.blue)) {
                std::fill_n(dst.Pixel(x, y), Layout::kColorChannels, typename Layout::Sample{0});
            } else if (warp.HasOnePlane()) {
                BicubicSample<Layout>(src, at.green, dst.Pixel(x, y));
            } else {
                BicubicSamplePerChannel<Layout>(src, at, dst.Pixel(x, y));
            }
        }
    });
}

}  // namespace

CDNGLensCorrection::CDNGLensCorrection()
    : ImageFilter({.formats = {PixelFormat::BGR24, PixelFormat::RGBA64},
                   .alphaMode = AlphaMode::Leave,
                   .supportsAlpha = false}) {}

CDIBPtr CDNGLensCorrection::Filter(const CDIBPtr& src, CDNGLensCorrectionParams& params) {
    const DeltaTimer timer(L"**************************************************************CDNGLensCorrection");
    if (params.warpParams.IsNOPAll()) return CDIBFactory::CloneDIB(src);
    const CDIBPtr dst = DestinationFor(*src, params);
    // Pixels are read from all over the source while rows are written side by side, so the two
    // images must differ. The layouts listed here have to match the constructor's formats.
    const bool done =
        dst && dst != src && WithLayout<layout::BGR24, layout::RGBA64>(src->GetFormat(), [&]<class Layout>(Layout) {
            return WarpImage<Layout>(ConstRows<Layout>(*src), Rows<Layout>(*dst), params);
        });
    return done ? dst : CDIBPtr();
}

RECT CDNGLensCorrection::CalcSourceRect(const RECT& destination, const CDNGLensCorrectionParams& params) {
    constexpr int kSamplerMargin = 5;
    const DeltaTimer timer(L"SourceRect Calc");
    const WarpFrame frame(params, {RectWidth(destination), RectHeight(destination)});
    // The warp counts the centre's rows from the bottom of the picture; the rectangles count theirs from the top.
    const double centreRow = frame.size.cy - 1 - frame.centreY;
    // Starting from the destination, the rectangle can only grow.
    RECT source = destination;
    // A grid of three by three points at most: the corners, the middles of the edges and the middle.
    const int stepX = std::max(RectWidth(destination) / 2, 1);
    const int stepY = std::max(RectHeight(destination) / 2, 1);
    // The comparisons let right and bottom in: a width of 100 gives the columns 0, 50 and 100 from
    // the left, and a width of 1 stops after two.
    for (int i = 0; i < 3 && destination.top + i * stepY <= destination.bottom; ++i) {
        for (int j = 0; j < 3 && destination.left + j * stepX <= destination.right; ++j) {
            const double x = destination.left + j * stepX;
            const double y = destination.top + i * stepY;
            const double across = (x - frame.centreX) / frame.radius;
            const double down = (y - centreRow) / frame.radius;
            const double ratio = params.warpParams.EvaluateRatio(0, std::min(across * across + down * down, 1.0));
            const int column = platform::Saturate(ratio * across * frame.radius + frame.centreX);
            const int row = platform::Saturate(ratio * down * frame.radius + centreRow);
            source = {std::min(source.left, column), std::min(source.top, row), std::max(source.right, column),
                      std::max(source.bottom, row)};
        }
    }
    // The margin is added before the clipping, so it cannot reach outside the full image.
    return IntersectRect(InflateRect(source, kSamplerMargin, kSamplerMargin), {0, 0, frame.size.cx, frame.size.cy});
}

}  // namespace ovk
