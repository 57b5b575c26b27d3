// What the distortion effects share. Positions count memory rows, so y runs from the bottom.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/pimage/filters/framework/filter_rows.h"
#include "common/pimage/filters/framework/interpolation.h"
#include "common/pimage/filters/framework/samplers.h"

namespace ovk {

inline constexpr int kPermille = 1000;

inline double Diagonal(SIZE size) {
    return LengthOf(size.cx, size.cy);
}

// A pixel as seen from the centre of an effect.
struct Spoke {
    Spoke(SamplePosition from, int x, int y) : center(from), dx(x - from.x), dy(y - from.y), length(LengthOf(dx, dy)) {}

    // The point at `distance` from the centre in the pixel's direction; for the centre itself, to the right.
    SamplePosition At(double distance) const {
        if (length == 0.0) return {center.x + distance, center.y};
        return {dx / length * distance + center.x, dy / length * distance + center.y};
    }

    // Whether the pixel is at least the whole part of `radius` away along both axes.
    bool IsBeyondCorner(int x, int y, double radius) const {
        return std::min(std::abs(x - std::trunc(center.x)), std::abs(y - std::trunc(center.y))) >= std::trunc(radius);
    }

    SamplePosition center;
    double dx;
    double dy;
    double length;
};

// Makes truncation pick the nearest pixel.
inline SamplePosition Rounding(SamplePosition at) {
    return {at.x + 0.5, at.y + 0.5};
}

// Where pixel (x, y) reads when the effect asks for `wanted`, by the record's m_mapX, m_mapY and m_keepEdge. Nothing
// if it is to be filled.
template <class Params>
std::optional<SamplePosition> ResolveSource(SamplePosition wanted, int x, int y, SIZE size, const Params& params) {
    const auto resolve = [&](double& position, bool mapped, int own, int limit) {
        const bool inside = IsWithin(position, limit);
        if (!mapped || !inside) position = own;
        return !mapped || inside || params.m_keepEdge;
    };
    const bool found = resolve(wanted.x, params.m_mapX, x, size.cx) && resolve(wanted.y, params.m_mapY, y, size.cy);
    return found ? std::optional(wanted) : std::nullopt;
}

template <class Layout>
void CopyPixel(const BYTE* from, BYTE* to) {
    std::copy_n(from, Layout::kChannels, to);
}

// Copies a pixel with `shade` added to its colours.
template <class Layout>
void AddClamped(const BYTE* from, int shade, BYTE* to) {
    shade = std::clamp(shade, -Layout::kMax, Layout::kMax);
    for (int channel = 0; channel < Layout::kColorChannels; ++channel)
        to[channel] = Layout::Clamp(from[channel] + shade);
    CopyAlpha<Layout>(from, to);
}

template <class Layout>
void FillPixel(COLORREF color, BYTE* pixel) {
    CopyPixel<Layout>(PixelOfColor<Layout>(color).data(), pixel);
}

// The pixel that `at`, which is inside the image, truncates to.
template <class Layout>
const BYTE* NearestPixel(const ConstRows<Layout>& src, SamplePosition at) {
    return src.Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
}

// `at` is inside the image. The nearest pixel is found by truncating.
template <class Layout>
void SampleBy(Interpolation interpolation, const ConstRows<Layout>& src, SamplePosition at, BYTE* out) {
    if (interpolation == Interpolation::Nearest) {
        CopyPixel<Layout>(NearestPixel(src, at), out);
    } else if (interpolation == Interpolation::Bilinear) {
        BilinearSample(src, at, out);
    } else {
        BicubicSample(src, at, out);
    }
}

enum class PaintedRows { All, RecordBand };

// A whole effect: calls `paint(rows of src, x, y, out)` for the pixels of the record's destination or of a new image,
// and answers that. Empty if `src` has none of the layouts or is the destination itself, or if cancelled.
template <class... Layouts, class Paint>
CDIBPtr PaintPixels(const CDIBPtr& src, const CFilterParams& params, PaintedRows which, const Paint& paint) {
    return WithLayout<Layouts...>(src->GetFormat(), [&]<class Layout>(Layout) {
        const CDIBPtr dst = DestinationFor(*src, params);
        if (!dst || dst == src) return CDIBPtr();
        const ConstRows<Layout> from(*src);
        const auto paintRow = [&](int y) {
            BYTE* out = dst->GetRow(y);
            for (int x = 0; x < from.Width(); ++x, out += Layout::kChannels) paint(from, x, y, out);
        };
        const bool done = which == PaintedRows::All ? ParallelRows(from.Height(), params.RowProgress(), paintRow)
                                                    : ParallelOutputRows(from.Height(), params, paintRow);
        return done ? dst : CDIBPtr();
    });
}

}  // namespace ovk
