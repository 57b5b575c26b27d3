#include "common/pimage/filters/color/channel_mixer.h"

#include <algorithm>

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CChannelMixer> registration;

}  // namespace

CDIBPtr CChannelMixer::Filter(const CDIBPtr& src, CChannelMixerParams& params) {
    const double red = params.m_redPercent * 0.01;
    const double blue = params.m_bluePercent * 0.01;
    const double green = params.m_greenPercent * 0.01;
    return WithColorLayout(src->GetFormat(), [&]<class Layout>(Layout) {
        const std::int64_t offset = std::int64_t{params.m_mixOffset} * (Layout::kLevels / 256);
        return MapPixels<Layout>(src, CreateDIBLike(*src), params.RowProgress(), [=](const auto* in, auto* out) {
            const double mix = red * in[Layout::kRed] + blue * in[Layout::kBlue] + green * in[Layout::kGreen];
            std::fill_n(out, Layout::kColorChannels, Layout::Clamp(platform::Saturate(mix + 0.5) + offset));
            CopyAlpha<Layout>(in, out);
        });
    });
}

}  // namespace ovk
