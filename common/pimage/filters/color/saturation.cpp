/*
 * Scales each colour by a gain and adds a share of the pixel's luminance to make up for the
 * scaling. Filter works out the gain and the three weighted shares once, and MapPixels applies
 * them to each pixel.
 */
#include "common/pimage/filters/color/saturation.h"

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CSaturation> registration;

// The luminance, in 256ths.
constexpr int kRedWeight = 79;
constexpr int kGreenWeight = 156;
constexpr int kBlueWeight = 21;

}  // namespace

CDIBPtr CSaturation::Filter(const CDIBPtr& src, CSaturationParams& params) {
    const double gain = 1.0 + params.m_saturation * 0.01;
    // The weights add up to 256, which the shift by 8 divides out. At gain 0, red 200, green 100
    // and blue 10 give 31610 >> 8, so all three become 123.
    const auto share = [&](int weight) { return platform::Saturate<std::int64_t>(weight * (1.0 - gain)); };
    const std::int64_t red = share(kRedWeight);
    const std::int64_t green = share(kGreenWeight);
    const std::int64_t blue = share(kBlueWeight);
    return WithLayout<layout::BGR24, layout::RGBA64>(src->GetFormat(), [&]<class Layout>(Layout) {
        return MapPixels<Layout>(src, CreateDIBLike(*src), params.RowProgress(), [=](const auto* in, auto* out) {
            const auto gray = static_cast<double>(
                (red * in[Layout::kRed] + green * in[Layout::kGreen] + blue * in[Layout::kBlue]) >> 8);
            for (int channel = 0; channel < Layout::kColorChannels; ++channel) {
                // Above gain 1 the shares are negative: at gain 2, a grey of 100 becomes 200 - 100
                // and so keeps its level.
                out[channel] = Layout::Clamp(in[channel] * gain + gray);
            }
        });
    });
}

}  // namespace ovk
