/*
 * Two wave effects that differ only in the function that gives each pixel a source position and a
 * shade. CRipple and CRadialWaves turn their settings into constants and capture them by value in
 * that function. PaintWave then calls it for each pixel, settles positions outside the image
 * through ResolveSource, and writes the nearest source pixel with the shade added.
 */
#include "common/pimage/filters/distort/waves.h"

#include "common/pimage/filters/distort/warp.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CRipple> rippleRegistration;
const FilterRegistration<CRadialWaves> radialWavesRegistration;

using platform::Saturate;

struct WavePoint {
    SamplePosition source;  // Ready to be truncated.
    // Added to each colour but not to alpha; negative values darken.
    int shade;
};

// `wave(x, y)` gives a pixel's WavePoint.
template <class Wave>
CDIBPtr PaintWave(const CDIBPtr& src, const WaveParams& params, const Wave& wave) {
    const SIZE size = src->GetSize();
    // The layout is deduced from the rows passed in, so one body serves both formats.
    const auto paint = [&]<class Layout>(const ConstRows<Layout>& from, int x, int y, BYTE* out) {
        const WavePoint point = wave(x, y);
        const auto at = ResolveSource(point.source, x, y, size, params);
        if (!at) return FillPixel<Layout>(params.m_fillColor, out);
        AddClamped<Layout>(NearestPixel(from, *at), point.shade, out);
    };
    return PaintPixels<layout::BGR24, layout::BGRA32>(src, params, PaintedRows::All, paint);
}

}  // namespace

CDIBPtr CRipple::Filter(const CDIBPtr& src, CRippleParams& params) {
    const SIZE size = src->GetSize();
    const SamplePosition center{std::clamp(params.m_centerX, 0, kPermille) * 0.001 * size.cx,
                                std::clamp(params.m_centerY, 0, kPermille) * 0.001 * size.cy};
    const double amplitude = std::clamp(params.m_amplitude, 1, 100) * Diagonal(size) * 0.002;
    // The lower bound of 1 keeps this divisor above zero. For a diagonal of 1000 and a wavelength
    // of 100 it is 40, which puts the rings about 251 pixels apart.
    const double pixelsPerRadian = std::clamp(params.m_wavelength, 1, 100) * Diagonal(size) * 0.0004;
    const int shading = std::clamp(params.m_shading, 0, 100);
    return PaintWave(src, params, [=](int x, int y) {
        const Spoke spoke(center, x, y);
        const double height = std::sin(spoke.length / pixelsPerRadian);
        // Where the sine is positive the pixel reads from further out and is darkened. A negative
        // distance is possible near the centre and reads from the opposite side of it.
        return WavePoint{Rounding(spoke.At(spoke.length + amplitude * height)), Saturate(-shading * height)};
    });
}

CDIBPtr CRadialWaves::Filter(const CDIBPtr& src, CRadialWavesParams& params) {
    const float centerX = static_cast<float>(params.m_centerX) * 0.001f * static_cast<float>(src->GetWidth());
    const float centerY = static_cast<float>(params.m_centerY) * 0.001f * static_cast<float>(src->GetHeight());
    const auto diagonal = static_cast<float>(Diagonal(src->GetSize()));
    const float amplitude = static_cast<float>(params.m_amplitude) * 0.0001f * diagonal;
    // A whole number, so the sine is continuous where the angle jumps from pi to -pi.
    const float lobes = 500.0f - static_cast<float>(params.m_wavelength);
    const auto shading = static_cast<float>(params.m_shading);
    return PaintWave(src, params, [=](int x, int y) {
        const Spoke spoke({centerX, centerY}, x, y);
        const float angle = std::atan2(static_cast<float>(spoke.dy), static_cast<float>(spoke.dx));
        const float height = std::sin(lobes * angle);
        // The angle and its sine are single precision, the distance and the displacement double.
        const double distance = spoke.length + amplitude * height * spoke.length / diagonal;
        // The shading is cut to whole levels before it fades towards the centre, so the order of
        // truncating and scaling matters.
        return WavePoint{Rounding({std::cos(angle) * distance + centerX, std::sin(angle) * distance + centerY}),
                         Saturate(std::trunc(-shading * height) * spoke.length / diagonal)};
    });
}

}  // namespace ovk
