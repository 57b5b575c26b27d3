/*
 * Blackens the pixels up to a brightness and whitens or keeps the rest. CThreshold::Filter only
 * supplies a new image; ThresholdRows does the checks and the work, and can also be called with a
 * destination of the caller's own.
 */
#include "common/pimage/filters/stylize/threshold.h"

#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

const FilterRegistration<CThreshold> registration;

}  // namespace

bool ThresholdRows(const CDIBPtr& dst, const CDIBPtr& src, const CThresholdParams& params) {
    if (!src || !dst || dst->GetSize() != src->GetSize() || dst->GetBitCount() != src->GetBitCount()) return false;
    const int threshold = params.m_threshold;
    const BYTE whiten = params.m_keepPixel ? 0 : 0xFF;
    return WithLayout<layout::BGR24, layout::Gray8>(src->GetFormat(), [&]<class Layout>(Layout) {
        // Two masks replace branches for each channel: whiten forces a sample to 255 unless pixels
        // are kept, and keep then clears it in a dark pixel. At threshold 127 the pixel 200, 100,
        // 90 has a mean of 130 and turns white, or stays as it is with m_keepPixel.
        const auto kernel = [=](const BYTE* in, BYTE* out) {
            const int brightness = (in[Layout::kRed] + in[Layout::kGreen] + in[Layout::kBlue]) / 3;
            const BYTE keep = brightness > threshold ? 0xFF : 0;
            for (int channel = 0; channel < Layout::kChannels; ++channel) out[channel] = (in[channel] | whiten) & keep;
        };
        return !MapPixels<Layout>(src, dst, params.PercentProgress(), kernel).IsNull();
    });
}

CDIBPtr CThreshold::Filter(const CDIBPtr& src, CThresholdParams& params) {
    const CDIBPtr dst = CreateDIB(src->GetWidth(), src->GetHeight(), src->GetFormat());
    // An allocation that failed is caught by the null check in ThresholdRows.
    return ThresholdRows(dst, src, params) ? dst : CDIBPtr();
}

}  // namespace ovk
