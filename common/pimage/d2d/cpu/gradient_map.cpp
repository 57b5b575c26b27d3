/*
 * Recolours an image by brightness, running from darkColor for black towards lightColor for white.
 * Filter chooses the sample layout once from the source's format, converts both colours to that
 * layout's channel order, and lets MapPixels apply the mix to each pixel. The arithmetic stays in
 * double until Clamp turns it into a sample.
 */
#include "common/pimage/d2d/cpu/gradient_map.h"

#include <array>

#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

// 0.30, 0.59 and 0.11 over the largest sample.
constexpr std::array kLuminanceWeights8{0.001176470588235294, 0.002313725490196078, 0.00043137254901960784};
constexpr std::array kLuminanceWeights16{4.577706569008927e-6, 9.002822919050888e-6, 1.6784924086366063e-6};

// From 0 to 1.
template <class Layout>
double UnitLuminance(const typename Layout::Sample* pixel) {
    // The weights are stored as red, green, blue whatever the layout, so each must be paired with
    // its channel through the layout's constants and not by position.
    constexpr std::array kWeights = Layout::kBits == 8 ? kLuminanceWeights8 : kLuminanceWeights16;
    // Summed in this order, white is exactly 1.
    return kWeights[2] * pixel[Layout::kBlue] + kWeights[1] * pixel[Layout::kGreen] + kWeights[0] * pixel[Layout::kRed];
}

// In the layout's order and on its scale.
template <class Layout>
std::array<double, Layout::kColorChannels> SamplesOf(COLORREF color) {
    constexpr double kScale = Layout::kBits == 8 ? 1 : 255;
    std::array<double, Layout::kColorChannels> samples;
    samples[Layout::kRed] = GetRValue(color) * kScale;
    samples[Layout::kGreen] = GetGValue(color) * kScale;
    samples[Layout::kBlue] = GetBValue(color) * kScale;
    return samples;
}

}  // namespace

CDIBPtr CGradientMap::Filter(const CDIBPtr& src, CGradientMapParams& params) {
    return WithColorLayout(src->GetFormat(), [&]<class Layout>(Layout) {
        // Both colours are converted once, before the pixel loop, as they are the same for the
        // whole image.
        const auto dark = SamplesOf<Layout>(params.darkColor);
        const auto light = SamplesOf<Layout>(params.lightColor);
        const auto mix = [&](const auto* in, auto* out) {
            // The luminance is taken from all three samples before any is written, so the mix also
            // holds if both pointers name the same pixel.
            const double luminance = UnitLuminance<Layout>(in);
            for (int channel = 0; channel < Layout::kColorChannels; ++channel) {
                // An 8-bit grey of 51 has luminance 0.2, so a channel with light 200 and dark 100
                // becomes 200 * 0.2 + 100 * 0.8 = 120.
                out[channel] = Layout::Clamp(light[channel] * luminance + dark[channel] * (1.0 - luminance));
            }
            // The mix covers the colour channels only; alpha is carried over from the source
            // pixel.
            CopyAlpha<Layout>(in, out);
        };
        return MapPixels<Layout>(src, DestinationFor(*src, params), params.RowProgress(), mix);
    });
}

}  // namespace ovk
