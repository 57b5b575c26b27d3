#include "common/pimage/develop/retouch/outside_in.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/pimage/filters/basic/crop.h"
#include "common/pimage/image/rows.h"
#include "platform/rect.h"

namespace ovk {
namespace {

// Angles, in radians.
constexpr double kHalfTurn = 3.14159265;
constexpr double kQuarterTurn = 1.570796325;
constexpr double kEndSpread = 1.74532925;
constexpr double kStraightSpread = 0.0174532925;
constexpr double kCurvedSpread = 0.2617993875;

// Between neighbouring rays at the brush's edge, in pixels.
constexpr double kRaySpacing = 0.9999999710297988;
// With each step along a ray its colour is taken this much further out, up to one pixel.
constexpr double kReachPerStep = 0.125;
// The points on either side of an inner point that give the stroke's direction there.
constexpr std::size_t kNeighbours = 2;
constexpr double kDiscRadiusPerDiagonal = 0.4;

// Of the line from one top-down point through another, counter-clockwise.
double Direction(POINT from, POINT through) {
    return std::atan2(static_cast<double>(from.y) - through.y, static_cast<double>(through.x) - from.x);
}

bool RunsAlongAnAxis(std::span<const POINT> points) {
    return std::ranges::all_of(points, [&](POINT point) { return point.x == points[0].x; }) ||
           std::ranges::all_of(points, [&](POINT point) { return point.y == points[0].y; });
}

// Rays overlap and the later one wins, so they are drawn in order on one thread.
template <class Layout>
class RayFill {
public:
    // `dst` shows `window` of `src`.
    RayFill(const CDIB& src, const CDIB& dst, const RECT& window, int brushSize)
        : m_src(src),
          m_dst(dst),
          m_window{window.left, src.GetHeight() - window.bottom, window.right, src.GetHeight() - window.top},
          m_radius(brushSize * 0.5) {}

    void Stroke(std::span<const POINT> points) const {
        // From a wider brush, no ray finds a colour inside the image.
        if (m_radius <= 0.0 || m_radius > static_cast<double>(m_src.Width()) + m_src.Height()) return;
        if (points.size() <= kNeighbours) return Fan(points.front(), 0.0, kHalfTurn, false);

        Fan(points.front(), Direction(points[kNeighbours], points.front()), kEndSpread, false);
        Fan(points.back(), Direction(points[points.size() - 2], points.back()), kEndSpread, false);
        for (std::size_t index = kNeighbours; index + kNeighbours < points.size(); ++index) {
            const auto around = points.subspan(index - kNeighbours, 2 * kNeighbours + 1);
            Fan(points[index], Direction(around.back(), around.front()) - kQuarterTurn,
                RunsAlongAnAxis(around) ? kStraightSpread : kCurvedSpread, true);
        }
    }

private:
    void Fan(POINT point, double direction, double spread, bool bothWays) const {
        const POINT center{point.x, platform::Saturate(std::int64_t{m_src.Height()} - point.y)};
        if (!PtInRect(m_window, center)) return;
        for (double angle = -spread; angle < spread; angle += kRaySpacing / m_radius) {
            const double cosine = std::cos(direction + angle);
            const double sine = std::sin(direction + angle);
            Ray(center, cosine, sine);
            if (bothWays) Ray(center, -cosine, -sine);
        }
    }

    void Ray(POINT center, double cosine, double sine) const {
        const auto at = [&](double distance) {
            return POINT{center.x + static_cast<int>(distance * cosine), center.y + static_cast<int>(distance * sine)};
        };
        const RECT image{0, 0, m_src.Width(), m_src.Height()};
        for (int step = 0; step < m_radius; ++step) {
            const POINT to = at(step);
            const POINT from = at(m_radius + std::min(step * kReachPerStep, 1.0));
            if (!PtInRect(m_window, to) || !PtInRect(image, from)) return;
            std::copy_n(m_src.Pixel(from.x, from.y), Layout::kChannels,
                        m_dst.Pixel(to.x - m_window.left, to.y - m_window.top));
        }
    }

    const ConstRows<Layout> m_src;
    const Rows<Layout> m_dst;
    const RECT m_window;  // In memory rows.
    const double m_radius;
};

bool FillAlongStroke(const CDIB& src, const CDIB& dst, const RECT& window, const COutsideInParams& params) {
    if (params.m_points.empty()) return false;
    return WithLayout<layout::BGR24, layout::RGBA64>(src.GetFormat(), [&]<class Layout>(Layout) {
        RayFill<Layout>(src, dst, window, params.m_brushSize).Stroke(params.m_points);
    });
}

// `dst` may be smaller than `src`; the two then share their first pixel. Without a pixel beyond the disc there is no
// mean, and the disc stays as it is.
bool FillCentralDisc(const CDIB& src, const CDIB& dst, Progress progress) {
    using Layout = layout::BGR24;
    if (src.GetFormat() != Layout::kFormat) return false;
    const ConstRows<Layout> from(src);
    const Rows<Layout> to(dst);
    const auto length = [](double x, double y) { return std::sqrt(x * x + y * y); };
    const int radius = static_cast<int>(length(from.Width(), from.Height()) * kDiscRadiusPerDiagonal);
    const auto forEachSample = [&](auto visit) {
        for (int y = 0; y < to.Height(); ++y) {
            for (int x = 0; x < to.Width(); ++x) {
                const int distance = static_cast<int>(length(x - from.Width() / 2, y - from.Height() / 2));
                for (int c = 0; c < Layout::kChannels; ++c) visit(c, distance, from.Pixel(x, y)[c], to.Pixel(x, y)[c]);
            }
            if (!progress.Report(y, to.Height())) return false;
        }
        return true;
    };

    std::array<std::int64_t, Layout::kChannels> sums{};
    std::array<std::int64_t, Layout::kChannels> counts{};
    const auto gather = [&](int c, int distance, BYTE in, BYTE&) {
        if (distance <= radius) return;
        sums[c] += in;
        ++counts[c];
    };
    const auto fill = [&](int c, int distance, BYTE in, BYTE& out) {
        out = distance < radius && counts[c] > 0 ? Layout::Clamp(sums[c] / counts[c]) : in;
    };
    return forEachSample(gather) && forEachSample(fill);
}

}  // namespace

COutsideIn::COutsideIn() : ImageFilter({.formats = {PixelFormat::BGR24, PixelFormat::RGBA64}}) {}

CDIBPtr COutsideIn::Filter(const CDIBPtr& src, COutsideInParams& params) {
    const RECT window = IsRectEmpty(params.m_rect) ? src->GetRect() : params.m_rect;
    const CDIBPtr dst = CropDIB(src, window);
    if (!dst) return {};
    const bool filled = params.m_alongStroke ? FillAlongStroke(*src, *dst, window, params)
                                             : FillCentralDisc(*src, *dst, params.RowProgress());
    return filled ? dst : CDIBPtr();
}

}  // namespace ovk
