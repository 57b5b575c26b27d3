// Reading a pixel at a fractional position. Pixel (i, j) lies at the integer position (i, j), with j counted as the
// rows view counts it. The caller sees to it that the integer part of every position is inside the image.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "common/pimage/image/rows.h"

namespace ovk {

struct SamplePosition {
    double x = 0.0;
    double y = 0.0;
};

// Whether a coordinate truncates to one of `size` pixels. False for NaN.
inline bool IsWithin(double position, int size) {
    return position >= 0.0 && position < size;
}

inline double LengthOf(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

// A position for each colour. Alpha goes with green.
struct ChannelPositions {
    SamplePosition red;
    SamplePosition green;
    SamplePosition blue;

    template <class Layout>
    SamplePosition Of(int channel) const {
        return channel == Layout::kRed ? red : channel == Layout::kBlue ? blue : green;
    }
};

// One pixel's samples in memory order.
template <class Layout>
using PixelOf = std::array<typename Layout::Sample, Layout::kChannels>;

// Grey takes the mean of the colours, and 16-bit samples take them as their high byte.
template <class Layout>
PixelOf<Layout> PixelOfColor(COLORREF color, bool transparent = false) {
    const auto widen = [](int byte) { return static_cast<typename Layout::Sample>(byte << (Layout::kBits - 8)); };
    PixelOf<Layout> pixel{};
    if constexpr (Layout::kIsGray) {
        pixel[0] = widen((GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3);
    } else {
        pixel[Layout::kRed] = widen(GetRValue(color));
        pixel[Layout::kGreen] = widen(GetGValue(color));
        pixel[Layout::kBlue] = widen(GetBValue(color));
        if constexpr (Layout::kHasAlpha) pixel[Layout::kAlpha] = transparent ? 0 : Layout::kMax;
    }
    return pixel;
}

// How a bicubic sample finds the pixel that its taps surround. The two differ only before the first column or row.
enum class TapOrigin { Truncated, Floored };

// Four values with arithmetic lane by lane.
using Float4 = float __attribute__((vector_size(16)));

// The cubic convolution kernel with a = -1, at one distance or at four.
template <class Value>
Value BicubicKernel(Value distance) {
    const Value t = distance < 0.0f ? -distance : distance;
    const Value square = t * t;
    const Value cube = square * t;
    const Value near = 1.0f - 2.0f * square + cube;
    const Value far = 4.0f - 8.0f * t + 5.0f * square - cube;
    return t < 1.0f ? near : t < 2.0f ? far : Value{};
}

namespace sampling {

// The four pixels around a position; beyond the last column, that column stands in.
template <class Layout>
struct Cell {
    using Sample = typename Layout::Sample;

    Cell(const Sample* row, const Sample* nextRow, int width, double x, double fractionOfRow)
        : column(static_cast<int>(x)),
          near(row + std::ptrdiff_t{column} * Layout::kChannels),
          far(nextRow + std::ptrdiff_t{column} * Layout::kChannels),
          right(column < width - 1 ? Layout::kChannels : 0),
          fx(x - column),
          fy(fractionOfRow) {}

    Cell(const ConstRows<Layout>& rows, SamplePosition at)
        : Cell(rows.Row(static_cast<int>(at.y)), rows.Row(std::min(static_cast<int>(at.y) + 1, rows.Height() - 1)),
               rows.Width(), at.x, at.y - static_cast<int>(at.y)) {}

    double Interpolate(int channel) const {
        return (near[channel] * (1.0 - fx) + near[channel + right] * fx) * (1.0 - fy) +
               (far[channel] * (1.0 - fx) + far[channel + right] * fx) * fy;
    }

    void Truncate(Sample* out) const {
        for (int channel = 0; channel < Layout::kChannels; ++channel)
            out[channel] = Layout::Clamp(Interpolate(channel));
    }

    int column;
    const Sample* near;
    const Sample* far;
    int right;
    double fx;
    double fy;
};

inline constexpr int kTaps = 4;

// The four columns or rows of a bicubic sample.
struct CubicAxis {
    static constexpr int kOutside = -1;

    // With a background, positions outside the image are welcome; these are as good as any further out.
    static constexpr double kLowest = -8.0;
    static constexpr double kHighest = 2e9;

    CubicAxis(double at, TapOrigin origin)
        : position(at > kLowest ? std::min(at, kHighest) : kLowest), base(static_cast<int>(position)) {
        if (origin == TapOrigin::Floored && position < base) --base;
        Float4 distances;
        for (int tap = 0; tap < kTaps; ++tap) {
            index[tap] = base - 1 + tap;
            distances[tap] = static_cast<float>(position - index[tap]);
        }
        weight = BicubicKernel(distances);
    }

    bool IsInside(int size) const { return base > 0 && base < size - kTaps; }

    void Place(int tap, int at) {
        index[tap] = at;
        weight[tap] = BicubicKernel(static_cast<float>(position - at));
    }

    void MarkOutsiders(int size) {
        for (int& at : index) {
            if (at < 0 || at >= size) at = kOutside;
        }
    }

    // Taps before the image go to index 0, those beyond it to `beyond`.
    void MoveOutsiders(int size, int beyond) {
        for (int tap = 0; tap < kTaps; ++tap) {
            if (index[tap] < 0 || index[tap] >= size) Place(tap, index[tap] < 0 ? 0 : beyond);
        }
        // A whole pixel beyond the edge, every weight vanishes.
        constexpr float kLeastSum = 1e-4f;
        if (weight[0] + weight[1] + weight[2] + weight[3] < kLeastSum) weight = Float4{0.0f, 1.0f, 0.0f, 0.0f};
    }

    double position;
    int base;
    std::array<int, kTaps> index;
    Float4 weight;
};

// The first `Count` lanes from memory; the others are 0.
template <int Count, class Sample>
Float4 LoadSamples(const Sample* samples) {
#ifdef __SSE2__
    std::uint64_t bits = 0;
    std::memcpy(&bits, samples, Count * sizeof(Sample));
    __m128i lanes = _mm_set_epi64x(0, static_cast<std::int64_t>(bits));
    if constexpr (sizeof(Sample) == 1) lanes = _mm_unpacklo_epi8(lanes, _mm_setzero_si128());
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(lanes, _mm_setzero_si128()));
#else
    Float4 lanes{};
    for (int lane = 0; lane < Count; ++lane) lanes[lane] = samples[lane];
    return lanes;
#endif
}

// The 16 taps of a bicubic sample.
template <class Layout>
class CubicWindow {
public:
    using Sample = typename Layout::Sample;

    CubicWindow(const ConstRows<Layout>& rows, SamplePosition at, const PixelOf<Layout>* background, TapOrigin origin)
        : m_source(rows),
          m_background(background),
          m_columns(at.x, origin),
          m_rows(at.y, origin),
          m_inside(m_columns.IsInside(rows.Width()) && m_rows.IsInside(rows.Height())) {
        if (m_inside) return;
        if (background) {
            m_columns.MarkOutsiders(rows.Width());
            m_rows.MarkOutsiders(rows.Height());
        } else {
            m_columns.MoveOutsiders(rows.Width(), m_columns.base);
            m_rows.MoveOutsiders(rows.Height(), rows.Height() - 1);
        }
    }

    // Always false near the border.
    bool HasTransparentTap() const {
        bool found = false;
        if (m_inside) VisitInside([&](const Sample* pixel, float) { found |= pixel[Layout::kAlpha] == 0; });
        return found;
    }

    // Writes `Count` channels from `first` on, each at its place in the pixel `out`.
    template <int Count>
    void Interpolate(int first, Sample* out) const {
        Float4 sums{};
        const auto add = [&](const Sample* pixel, float weight) {
            if constexpr (Count == 1) {
                sums[0] += pixel[first] * weight;
            } else {
                sums += LoadSamples<Count>(pixel + first) * weight;
            }
        };
        if (m_inside && Count == 3) {
            // Another pixel follows every tap, and four samples load faster than three.
            VisitInside([&](const Sample* pixel, float weight) { sums += LoadSamples<4>(pixel + first) * weight; });
        } else if (m_inside) {
            VisitInside(add);
        } else {
            const float total = VisitNearBorder(add);
            sums /= total;
        }
        for (int channel = 0; channel < Count; ++channel) out[first + channel] = Layout::Round(sums[channel]);
    }

private:
    template <class Visitor>
    void VisitInside(Visitor&& visit) const {
        for (int row = 0; row < kTaps; ++row) {
            const Sample* const pixels = m_source.Pixel(m_columns.base - 1, m_rows.base - 1 + row);
            for (int column = 0; column < kTaps; ++column) {
                visit(pixels + column * Layout::kChannels, m_columns.weight[column] * m_rows.weight[row]);
            }
        }
    }

    // Answers the sum of the weights.
    template <class Visitor>
    float VisitNearBorder(Visitor&& visit) const {
        float total = 0.0f;
        for (int row = 0; row < kTaps; ++row) {
            for (int column = 0; column < kTaps; ++column) {
                const int x = m_columns.index[column];
                const int y = m_rows.index[row];
                const bool outside = x == CubicAxis::kOutside || y == CubicAxis::kOutside;
                const float weight = m_columns.weight[column] * m_rows.weight[row];
                visit(outside ? m_background->data() : m_source.Pixel(x, y), weight);
                total += weight;
            }
        }
        return total;
    }

    const ConstRows<Layout>& m_source;
    const PixelOf<Layout>* m_background;
    CubicAxis m_columns;
    CubicAxis m_rows;
    bool m_inside;
};

}  // namespace sampling

// Bilinear at quarter-pixel steps, in integers. A position before the first column or row may write nothing.
template <class Layout>
void BilinearSampleQuarter(const ConstRows<Layout>& rows, SamplePosition at, typename Layout::Sample* out) {
    constexpr int kSteps = 4;
    const sampling::Cell<Layout> cell(rows, at);
    const int subPosition = static_cast<int>(cell.fx * kSteps) + kSteps * static_cast<int>(cell.fy * kSteps);
    if (subPosition < 0) return;
    const int qx = subPosition % kSteps;
    const int qy = subPosition / kSteps;
    for (int channel = 0; channel < Layout::kChannels; ++channel) {
        const int near = cell.near[channel] * (kSteps - qx) + cell.near[channel + cell.right] * qx;
        const int far = cell.far[channel] * (kSteps - qx) + cell.far[channel + cell.right] * qx;
        out[channel] = static_cast<typename Layout::Sample>((near * (kSteps - qy) + far * qy) / (kSteps * kSteps));
    }
}

// Bilinear with exact weights, truncated.
template <class Layout>
void BilinearSample(const ConstRows<Layout>& rows, SamplePosition at, typename Layout::Sample* out) {
    sampling::Cell<Layout>(rows, at).Truncate(out);
}

// The same between two given rows, of which the first lies at `rowY`.
template <class Layout>
void BilinearSampleRows(const typename Layout::Sample* row, const typename Layout::Sample* nextRow, int width,
                        SamplePosition at, int rowY, typename Layout::Sample* out) {
    sampling::Cell<Layout>(row, nextRow, width, at.x, at.y - rowY).Truncate(out);
}

// Bilinear with exact weights, rounded.
template <class Layout>
void BilinearSamplePerChannel(const ConstRows<Layout>& rows, const ChannelPositions& at, typename Layout::Sample* out) {
    for (int channel = 0; channel < Layout::kChannels; ++channel) {
        const sampling::Cell<Layout> cell(rows, at.Of<Layout>(channel));
        out[channel] = Layout::Round(static_cast<float>(cell.Interpolate(channel)));
    }
}

// Bicubic over 4 x 4 pixels, rounded and clamped. Taps outside the image read `background`, which also allows
// any position; without one they read the edge. With `skipTransparent`, a sample away from the border that touches a
// pixel of alpha 0 writes nothing and answers false.
template <class Layout, TapOrigin Origin = TapOrigin::Truncated>
bool BicubicSample(const ConstRows<Layout>& rows, SamplePosition at, typename Layout::Sample* out,
                   const PixelOf<Layout>* background = nullptr, bool skipTransparent = false) {
    const sampling::CubicWindow<Layout> window(rows, at, background, Origin);
    if constexpr (Layout::kHasAlpha) {
        if (skipTransparent && window.HasTransparentTap()) return false;
    }
    window.template Interpolate<Layout::kChannels>(0, out);
    return true;
}

template <class Layout, TapOrigin Origin = TapOrigin::Truncated>
void BicubicSamplePerChannel(const ConstRows<Layout>& rows, const ChannelPositions& at, typename Layout::Sample* out,
                             const PixelOf<Layout>* background = nullptr) {
    using Window = sampling::CubicWindow<Layout>;
    Window(rows, at.green, background, Origin).template Interpolate<Layout::kChannels>(0, out);
    Window(rows, at.blue, background, Origin).template Interpolate<1>(Layout::kBlue, out);
    Window(rows, at.red, background, Origin).template Interpolate<1>(Layout::kRed, out);
}

// The samplers by format, for code that is not a template over the layout.
inline constexpr auto& BilinearSampleGray8Quarter = BilinearSampleQuarter<layout::Gray8>;
inline constexpr auto& BilinearSampleBGR24Quarter = BilinearSampleQuarter<layout::BGR24>;
inline constexpr auto& BilinearSampleBGR24 = BilinearSample<layout::BGR24>;
inline constexpr auto& BilinearSampleBGRA32Rows = BilinearSampleRows<layout::BGRA32>;
inline constexpr auto& BilinearSampleRGBA64Rows = BilinearSampleRows<layout::RGBA64>;
inline constexpr auto& BilinearSampleBGR24PerChannel = BilinearSamplePerChannel<layout::BGR24>;
inline constexpr auto& BilinearSampleBGRA32PerChannel = BilinearSamplePerChannel<layout::BGRA32>;
inline constexpr auto& BilinearSampleRGBA64PerChannel = BilinearSamplePerChannel<layout::RGBA64>;
inline constexpr auto& BicubicSampleGray8 = BicubicSample<layout::Gray8>;
inline constexpr auto& BicubicSampleBGR24 = BicubicSample<layout::BGR24>;
inline constexpr auto& BicubicSampleBGRA32 = BicubicSample<layout::BGRA32>;
inline constexpr auto& BicubicSampleRGBA64 = BicubicSample<layout::RGBA64>;
inline constexpr auto& BicubicSampleBGR24PerChannel = BicubicSamplePerChannel<layout::BGR24>;
inline constexpr auto& BicubicSampleBGRA32PerChannel = BicubicSamplePerChannel<layout::BGRA32>;
inline constexpr auto& BicubicSampleRGBA64PerChannel = BicubicSamplePerChannel<layout::RGBA64>;

}  // namespace ovk
