#include "common/pimage/filters/geometry/perspective_correction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/geometry/warp_sampler.h"
#include "common/pimage/image/homography.h"
#include "common/pimage/image/parallel_rows.h"
#include "platform/rect.h"

namespace ovk {
namespace {

using Matrix = std::array<double, 9>;
using Quad = std::span<const POINT, 4>;

constexpr int kNameId = 8157;

const FilterRegistration<CPerspectiveCorrection> registration(FilterType::PerspectiveCorrection);

Homography HomographyOf(SIZE image, Quad quad) {
    std::array<double, 4> x;
    std::array<double, 4> y;
    std::ranges::transform(quad, x.begin(), &POINT::x);
    std::ranges::transform(quad, y.begin(), &POINT::y);
    return {image, x, y};
}

SamplePosition Project(const Matrix& matrix, double x, double y) {
    const double depth = matrix[6] * x + matrix[7] * y + matrix[8];
    return {(matrix[0] * x + matrix[1] * y + matrix[2]) / depth, (matrix[3] * x + matrix[4] * y + matrix[5]) / depth};
}

POINT PointAt(double x, double y) {
    return {platform::Saturate(x + 0.5), platform::Saturate(y + 0.5)};
}

// The corner-angle test: false when one of the four angles between the slopes of the edges that meet at a corner
// comes to a straight angle or more. Corners are taken in the unit square with y upwards; an edge without width
// counts as a slope of 1000. It passes some outlines that cross themselves and refuses some convex ones.
bool HasPlausibleCorners(SIZE image, Quad quad) {
    constexpr double kVerticalSlope = 1000;
    constexpr double kStraightAngle = std::numbers::pi_v<float>;
    std::array<double, 4> x;
    std::array<double, 4> y;
    for (std::size_t i = 0; i < quad.size(); ++i) {
        x[i] = static_cast<double>(quad[i].x) / image.cx;
        y[i] = (static_cast<double>(image.cy) - quad[i].y) / image.cy;
    }
    const auto slope = [&](std::size_t from, std::size_t to) {
        return x[to] == x[from] ? kVerticalSlope : (y[to] - y[from]) / (x[to] - x[from]);
    };
    const double slope01 = slope(0, 1);
    const double slope12 = slope(1, 2);
    const double slope23 = slope(2, 3);
    const double slope30 = slope(3, 0);
    const auto turn = [&](double before, double after, bool reversed) {
        return std::atan2(after - before, 1 + before * after) + (reversed ? kStraightAngle : 0);
    };
    const std::array angles{turn(slope01, slope12, x[1] < x[2]), turn(slope12, slope23, x[2] < x[1]),
                            turn(slope23, slope30, x[3] > x[0]), turn(slope30, slope01, x[3] < x[0])};
    return std::ranges::none_of(angles, [&](double angle) { return angle >= kStraightAngle; });
}

// Removes the division's rounding error from a position that is meant to be whole, which truncation would turn
// into a whole pixel.
double SnapToPixel(double position) {
    constexpr double kTolerance = 1e-8;
    const double whole = std::rint(position);
    return std::abs(position - whole) < kTolerance ? whole : position;
}

SIZE OutputSize(const CDIB& src, const CPerspectiveCorrectionParams& params) {
    if (params.m_useOutputRect) return {RectWidth(params.m_outputRect), RectHeight(params.m_outputRect)};
    return params.m_outputSize.cx != 0 && params.m_outputSize.cy != 0 ? params.m_outputSize : src.GetSize();
}

// The rectangles of the whole image that the two bitmaps hold, and the one whose own positions the outside keeps.
struct Placement {
    RECT whole;
    RECT held;
    RECT wanted;
    RECT kept;
};

Placement PlacementOf(const CDIB& dst, const CDIB& src, const CPerspectiveCorrectionParams& params) {
    if (!params.m_useOutputRect) {
        const RECT whole{0, 0, src.GetWidth(), src.GetHeight()};
        const RECT output{0, 0, dst.GetWidth(), dst.GetHeight()};
        return {whole, whole, output, output};
    }
    return {params.m_imageRect, params.m_sourceRect, params.m_outputRect,
            IsRectEmpty(params.m_keptOutputRect) ? params.m_outputRect : params.m_keptOutputRect};
}

// Where the two bitmaps lie in the whole image.
struct Frame {
    double width;
    double height;
    double outputLeft;
    double outputFromBottom;
    double sourceLeft;
    double sourceBottomFromTop;
};

Frame FrameOf(const Placement& placement) {
    const double height = RectHeight(placement.whole);
    return {.width = static_cast<double>(RectWidth(placement.whole)),
            .height = height,
            .outputLeft = static_cast<double>(placement.wanted.left),
            .outputFromBottom = height - placement.wanted.bottom,
            .sourceLeft = static_cast<double>(placement.held.left),
            .sourceBottomFromTop = static_cast<double>(placement.held.bottom)};
}

// A pixel outside the outline keeps the source pixel at its own position in the kept output, counted in memory order
// of the whole source, so that a window keeps what the whole keeps. A position past the source, or one that a part of
// the source does not hold, gives the nearest pixel that it holds.
class KeptPositions {
public:
    KeptPositions(const Placement& placement, SIZE held)
        : m_held(held),
          m_columnShift(std::int64_t{placement.wanted.left} - placement.kept.left - placement.held.left),
          m_rowShift(std::int64_t{placement.kept.bottom} - placement.wanted.bottom -
                     (std::int64_t{RectHeight(placement.whole)} - placement.held.bottom)) {}

    int Column(int x) const { return Nearest(x + m_columnShift, m_held.cx); }
    int Row(int y) const { return Nearest(y + m_rowShift, m_held.cy); }

private:
    static int Nearest(std::int64_t position, LONG size) {
        return static_cast<int>(std::clamp<std::int64_t>(position, 0, std::max<LONG>(size - 1, 0)));
    }

    SIZE m_held;
    std::int64_t m_columnShift;  // From the output's column to the source's.
    std::int64_t m_rowShift;     // From the output's memory row to the source's.
};

template <class Layout>
bool WarpRows(const CDIB& dst, const CDIB& src, const Matrix& inverse, const CPerspectiveCorrectionParams& params) {
    const Placement placement = PlacementOf(dst, src, params);
    const Frame frame = FrameOf(placement);
    const SIZE size = src.GetSize();
    const bool keepSource = params.m_keepSourceOutside;
    const WarpSampler<Layout> sampler(src, {.interpolation = params.m_interpolation,
                                            .fillColor = params.m_fillColor,
                                            .transparentFill = params.m_transparentFill,
                                            .useBackground = params.m_useBackground && !keepSource,
                                            .sampleOutside = true,
                                            .skipTransparent = params.m_skipTransparent});
    const KeptPositions kept(placement, size);
    const Rows<Layout> rows(dst);
    return ParallelRows(rows.Height(), params.PercentProgress(), [&](int y) {
        const double unitY = (y + frame.outputFromBottom) / frame.height;
        auto* out = rows.Row(y);
        for (int x = 0; x < rows.Width(); ++x, out += Layout::kChannels) {
            const SamplePosition unit = Project(inverse, (x + frame.outputLeft) / frame.width, unitY);
            SamplePosition at{SnapToPixel(unit.x * frame.width - frame.sourceLeft),
                              SnapToPixel(frame.sourceBottomFromTop - unit.y * frame.height)};
            if (keepSource && !IsWithin(at.x, size.cx)) at.x = kept.Column(x);
            if (keepSource && !IsWithin(at.y, size.cy)) at.y = kept.Row(y);
            sampler.Write(at, IsWithin(at.x, size.cx) && IsWithin(at.y, size.cy), out);
        }
    });
}

}  // namespace

CPerspectiveCorrection::CPerspectiveCorrection() : ImageFilter(WarpTraits(FilterType::None, kNameId)) {}

void CPerspectiveCorrection::MapPoints(SIZE image, Quad quad, std::span<POINT> points) {
    const Homography homography = HomographyOf(image, quad);
    for (POINT& point : points) {
        double x = point.x;
        double y = point.y;
        homography.Map(x, y);
        point = PointAt(x, y);
    }
}

void CPerspectiveCorrection::MapPointsD(SIZE image, std::span<const double, 4> quadX, std::span<const double, 4> quadY,
                                        std::span<double, 4> x, std::span<double, 4> y) {
    const Homography homography(image, quadX, quadY);
    for (std::size_t i = 0; i < x.size(); ++i) homography.Map(x[i], y[i]);
}

void CPerspectiveCorrection::MapPointsInverse(SIZE image, Quad quad, std::span<POINT> points) {
    const Matrix inverse = HomographyOf(image, quad).Adjoint();
    const double width = image.cx;
    const double height = image.cy;
    for (POINT& point : points) {
        const SamplePosition unit = Project(inverse, point.x / width, (height - point.y) / height);
        point = PointAt(unit.x * width, unit.y * height);
    }
}

Matrix CPerspectiveCorrection::ComputeInverseHomography() const {
    return HomographyOf(m_imageSize, m_quad).Adjoint();
}

CDIBPtr CPerspectiveCorrection::Filter(const CDIBPtr& src, CPerspectiveCorrectionParams& params) {
    if (params.m_corners.size() < m_quad.size()) return {};
    std::copy_n(params.m_corners.begin(), m_quad.size(), m_quad.begin());
    m_imageSize = {RectWidth(params.m_imageRect), RectHeight(params.m_imageRect)};
    // An empty image has no shape to test: all of its output is outside.
    const bool testShape = !params.m_skipShapeCheck && !IsRectEmpty(params.m_imageRect);
    if (testShape && !HasPlausibleCorners(m_imageSize, m_quad)) return CDIBFactory::CloneDIB(src);

    const SIZE size = OutputSize(*src, params);
    const CDIBPtr dst = CreateDIBLike(*src, size.cx, size.cy);
    return dst && WarpImage(dst, src, params) ? dst : CDIBPtr();
}

bool CPerspectiveCorrection::WarpImage(const CDIBPtr& dst, const CDIBPtr& src,
                                       const CPerspectiveCorrectionParams& params) const {
    return WithWarpLayout(*dst, *src, [&]<class Layout>(Layout) {
        return WarpRows<Layout>(*dst, *src, ComputeInverseHomography(), params);
    });
}

}  // namespace ovk
