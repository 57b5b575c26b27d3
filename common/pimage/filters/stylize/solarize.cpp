/*
 * Compares the plain mean of a pixel's three colours with a threshold and inverts all three or
 * none.
 */
#include "common/pimage/filters/stylize/solarize.h"

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CSolarize> registration;

using Layout = layout::BGR24;

}  // namespace

CDIBPtr CSolarize::Filter(const CDIBPtr& src, CSolarizeParams& params) {
    const int threshold = Layout::Clamp(params.m_threshold);
    const bool above = params.m_invertAbove;
    return MapPixels<Layout>(src, CreateDIBLike(*src), params.RowProgress(), [=](const BYTE* in, BYTE* out) {
        const int brightness = (in[0] + in[1] + in[2]) / 3;
        // XOR with 255 turns a sample v into 255 - v, and XOR with 0 keeps it. With threshold 100
        // and m_invertAbove off, the pixel 30, 60, 90 has a mean of 60 and becomes 225, 195, 165.
        const BYTE flip = (above ? brightness > threshold : brightness < threshold) ? Layout::kMax : 0;
        for (int channel = 0; channel < Layout::kChannels; ++channel) out[channel] = in[channel] ^ flip;
    });
}

}  // namespace ovk
