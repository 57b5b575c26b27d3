/*
 * Moves samples through lookup tables, one per channel, so that the power function is evaluated
 * once per level rather than once per pixel. Both directions build a power curve and hand it to
 * the same mapping step; they differ in whether the gain acts before or after the curve.
 */
#include "common/pimage/develop/retouch/gamma_gains.h"

#include <cmath>
#include <vector>

#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

using Layout = layout::RGBA64;
using Sample = Layout::Sample;

constexpr double kDecodeExponent = 1.8;
// The reciprocal of the decoding exponent, so with equal gains of 1 the two curves undo each other
// up to rounding.
constexpr double kEncodeExponent = 0.5555555555555556;

Sample ToSample(double value) {
    return platform::SaturateRoundEven<Sample>(static_cast<float>(value));
}

// On the scale of the samples, unrounded.
std::vector<double> PowerCurve(double exponent) {
    std::vector<double> curve(Layout::kLevels);
    ParallelRows(Layout::kLevels,
                 [&](int level) { curve[level] = std::pow(level * (1.0 / Layout::kMax), exponent) * Layout::kMax; });
    return curve;
}

// Tabulates `map(level, gain)` for each gain, and sends every sample of `src` through its table into `dst`.
template <class Map>
CDIBPtr MapSamples(const CDIBPtr& src, const CDIBPtr& dst, const SampleGains& gains, Map map) {
    std::vector<std::array<Sample, Layout::kLevels>> tables(gains.size());
    ParallelRows(Layout::kLevels, [&](int level) {
        for (int c = 0; c < Layout::kChannels; ++c) tables[c][level] = ToSample(map(level, gains[c]));
    });
    // Each sample is read before its own slot is written and depends on no other, so `src` and
    // `dst` may be one image.
    return MapPixels<Layout>(src, dst, {}, [table = tables.data()](const Sample* in, Sample* out) {
        for (int c = 0; c < Layout::kChannels; ++c) out[c] = table[c][in[c]];
    });
}

bool HasLayout(const CDIBPtr& image) {
    return image && image->GetFormat() == Layout::kFormat;
}

}  // namespace

CDIBPtr GammaEncodeWithGains(const CDIBPtr& src, const SampleGains& gains) {
    if (!HasLayout(src)) return {};
    const std::vector<double> curve = PowerCurve(kEncodeExponent);
    // The gained level is rounded and clamped first because it indexes the curve: with a gain of
    // 2, level 1000 takes the curve's entry 2000.
    return MapSamples(src, CreateDIB(src->GetWidth(), src->GetHeight(), Layout::kFormat, src->GetFlags()), gains,
                      [&](int level, double gain) { return curve[ToSample(level * gain)]; });
}

bool GammaDecodeWithGains(const CDIBPtr& image, const SampleGains& gains) {
    if (!HasLayout(image)) return false;
    const std::vector<double> curve = PowerCurve(kDecodeExponent);
    // The curve is still unrounded when the gain multiplies it, so dark levels keep their
    // fractions until the table entry is rounded.
    return !MapSamples(image, image, gains, [&](int level, double gain) { return curve[level] * gain; }).IsNull();
}

}  // namespace ovk
