/*
 * Blends each pixel with a shadow tint and a highlight tint chosen by its lightness. MakeTones
 * prepares both tints and their weights for every level, so Filter's pixel loop only looks up the
 * entry that Lightness points to and mixes. The table is built anew for each call that tints.
 */
#include "common/pimage/filters/color/split_tone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/pimage/filters/color/hsl_sectors.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CSplitTone> registration;

// Saturation 100 gives strength 0.75, so a quarter of the original sample remains.
constexpr double kStrengthPerPercent = 0.0075;
constexpr double kFalloff = 10.716735253772292;

// What happens to the pixels of one lightness.
template <class Layout>
struct Tone {
    // From 0 to 1; the highlight takes the rest.
    double shadowWeight;
    std::array<typename Layout::Sample, Layout::kColorChannels> shadow;
    std::array<typename Layout::Sample, Layout::kColorChannels> highlight;
};

// The favoured end has a plateau of full weight, followed by a Gaussian falloff. With balance 0,
// highlights own the brightest quarter and level 0 is almost all shadow; at 50 or -50 the plateau
// covers the whole range. The sign of `balance` also picks the end that the position is measured
// from: the top from 0 upward, the bottom below 0.
double ShadowWeight(int level, int top, int balance) {
    const double plateau = 0.25 + 0.75 * 0.02 * std::abs(static_cast<double>(balance));
    const double position = static_cast<double>(balance >= 0 ? top - level : level) / top;
    const double weight = position < plateau ? 1.0 : std::exp(-kFalloff * (position - plateau) * (position - plateau));
    return balance >= 0 ? 1.0 - weight : weight;
}

template <class Layout>
std::vector<Tone<Layout>> MakeTones(const CSplitToneParams& params) {
    std::vector<Tone<Layout>> tones(Layout::kLevels);
    for (int level = 0; level < Layout::kLevels; ++level) {
        const auto pure = [&](int degrees) {
            return HSLEntry{static_cast<float>(degrees) / 360, 1.0f, static_cast<float>(level) / Layout::kMax};
        };
        tones[level].shadowWeight = ShadowWeight(level, Layout::kMax, params.m_balance);
        HSLToRGBSectors<Layout>(pure(params.m_shadowsHue), tones[level].shadow.data());
        HSLToRGBSectors<Layout>(pure(params.m_highlightsHue), tones[level].highlight.data());
    }
    return tones;
}

// The mean of the largest and the smallest colour, a half going to the even level.
int Lightness(const auto* pixel) {
    // A sum of 5 gives 2 and a sum of 7 gives 4. The result never exceeds the largest sample, so
    // it can index the tones.
    const int sum = std::min({pixel[0], pixel[1], pixel[2]}) + std::max({pixel[0], pixel[1], pixel[2]});
    return (sum + (sum >> 1 & 1)) >> 1;
}

float Tinted(float sample, float tint, float strength) {
    return tint * strength + sample * (1.0f - strength);
}

}  // namespace

CDIBPtr CSplitTone::Filter(const CDIBPtr& src, CSplitToneParams& params) {
    // Both strengths would be 0 and the two weights add up to 1, so blending would only reproduce
    // the source.
    if (params.m_shadowsSaturation == 0 && params.m_highlightsSaturation == 0) return src;
    const auto shadows = static_cast<float>(params.m_shadowsSaturation * kStrengthPerPercent);
    const auto highlights = static_cast<float>(params.m_highlightsSaturation * kStrengthPerPercent);
    return WithLayout<layout::BGR24, layout::RGBA64>(src->GetFormat(), [&]<class Layout>(Layout) {
        const std::vector<Tone<Layout>> tones = MakeTones<Layout>(params);
        return MapPixels<Layout>(src, CreateDIBLike(*src), params.RowProgress(), [&](const auto* in, auto* out) {
            const Tone<Layout>& tone = tones[Lightness(in)];
            for (int channel = 0; channel < Layout::kColorChannels; ++channel) {
                const double value =
                    Tinted(in[channel], tone.shadow[channel], shadows) * tone.shadowWeight +
                    Tinted(in[channel], tone.highlight[channel], highlights) * (1.0 - tone.shadowWeight);
                out[channel] = platform::SaturateRoundEven<typename Layout::Sample>(value);
            }
            CopyAlpha<Layout>(in, out);
        });
    });
}

}  // namespace ovk
