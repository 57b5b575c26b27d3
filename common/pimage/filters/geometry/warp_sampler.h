// What the warps share: their formats, their fill colour, and the choice of a sampler for each output pixel.
#pragma once

#include <algorithm>

#include "common/pimage/filters/framework/image_filter.h"
#include "common/pimage/filters/framework/interpolation.h"
#include "common/pimage/filters/framework/samplers.h"

namespace ovk {

inline FilterTraits WarpTraits(FilterType type, int nameId) {
    return {.type = type,
            .nameId = nameId,
            .formats = {PixelFormat::Gray8, PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64},
            .alphaMode = AlphaMode::FilterPlane,
            .supportsAlpha = true};
}

// WithLayout over the layouts of a warp, by depth alone. False if the two images differ in depth or are the same.
template <class Kernel>
bool WithWarpLayout(const CDIB& dst, const CDIB& src, Kernel&& kernel) {
    return &dst != &src && dst.GetBitCount() == src.GetBitCount() &&
           WithLayout<layout::Gray8, layout::BGR24, layout::BGRA32, layout::RGBA64>(
               LayoutFormatOfDepth(src.GetBitCount()), kernel);
}

struct WarpSampling {
    Interpolation interpolation = Interpolation::Bicubic;
    COLORREF fillColor = 0;
    bool transparentFill = false;
    bool useBackground = false;  // Bicubic taps outside the source read the fill colour.
    bool sampleOutside = false;  // With that, bicubic positions outside the source are sampled and not just filled.
    bool skipTransparent = false;
};

// Positions are in the source's memory order. One that is said to be inside lies less than a pixel before the first
// column and row, and before the end of the last; one that is outside may be anything.
template <class Layout, TapOrigin Origin = TapOrigin::Truncated>
class WarpSampler {
public:
    using Sample = typename Layout::Sample;

    WarpSampler(const CDIB& src, const WarpSampling& sampling)
        : m_rows(src),
          m_sampling(sampling),
          m_fill(PixelOfColor<Layout>(sampling.fillColor, sampling.transparentFill)),
          m_samplesOutside(sampling.sampleOutside && sampling.useBackground &&
                           sampling.interpolation >= Interpolation::Bicubic) {}

    // `nearest` is the pixel that stands for the position; it is only read for one inside.
    void Write(SamplePosition at, POINT nearest, bool inside, Sample* out) const {
        if (!inside && !m_samplesOutside) return Copy(m_fill.data(), out);
        switch (m_sampling.interpolation) {
            case Interpolation::Nearest:
                break;
            case Interpolation::Bilinear:
                return WriteBilinear({std::max(at.x, 0.0), std::max(at.y, 0.0)}, out);
            default:
                if (BicubicSample<Layout, Origin>(m_rows, at, out, Background(), inside && m_sampling.skipTransparent))
                    return;
        }
        Copy(m_rows.Pixel(nearest.x, nearest.y), out);
    }

    // The nearest pixel is the one at the integer part.
    void Write(SamplePosition at, bool inside, Sample* out) const {
        Write(at, inside ? POINT{static_cast<LONG>(at.x), static_cast<LONG>(at.y)} : POINT{}, inside, out);
    }

    void WritePerChannel(const ChannelPositions& at, bool inside, Sample* out) const {
        if (!inside && !m_samplesOutside) return Copy(m_fill.data(), out);
        switch (m_sampling.interpolation) {
            case Interpolation::Nearest:
                for (int channel = 0; channel < Layout::kChannels; ++channel) {
                    const SamplePosition from = at.Of<Layout>(channel);
                    out[channel] = m_rows.Pixel(static_cast<int>(from.x), static_cast<int>(from.y))[channel];
                }
                return;
            case Interpolation::Bilinear:
                return BilinearSamplePerChannel(m_rows, at, out);
            default:
                return BicubicSamplePerChannel<Layout, Origin>(m_rows, at, out, Background());
        }
    }

private:
    static void Copy(const Sample* pixel, Sample* out) { std::copy_n(pixel, Layout::kChannels, out); }

    const PixelOf<Layout>* Background() const { return m_sampling.useBackground ? &m_fill : nullptr; }

    void WriteBilinear(SamplePosition at, Sample* out) const {
        if constexpr (Layout::kHasAlpha) {
            BilinearSample(m_rows, at, out);
        } else {
            BilinearSampleQuarter(m_rows, at, out);
        }
    }

    ConstRows<Layout> m_rows;
    WarpSampling m_sampling;
    PixelOf<Layout> m_fill;
    bool m_samplesOutside;
};

}  // namespace ovk
