// A row of colour pixels taken apart into luma and chroma, and put together again.
#pragma once

#include <algorithm>
#include <array>

#include "common/pimage/image/pixel_layout.h"
#include "common/pimage/image/ycbcr.h"

namespace ovk {

template <class Layout, class Sample = typename Layout::Sample>
void SplitLumaRow(const Sample* pixels, Sample* luma, Sample* cb, Sample* cr, int count) {
    using Converter = std::conditional_t<Layout::kBits == 8, CRGBToYCbCr, CRGBToYCbCr16>;
    Converter::ConvertRow(pixels, luma, cb, cr, count, Layout::kChannels);
}

// `out` gets the alpha of `source`, which may be the same row.
template <class Layout, class Sample = typename Layout::Sample>
void JoinLumaRow(const Sample* luma, const Sample* cb, const Sample* cr, const Sample* source, Sample* out, int count) {
    constexpr int kStep = Layout::kChannels;
    if constexpr (Layout::kHasAlpha) {
        // The 16-bit converter clears alpha, so it is set aside a stretch at a time.
        constexpr int kStretch = 512;
        std::array<Sample, kStretch> alpha;
        for (int x = 0; x < count; x += kStretch, source += kStretch * kStep, out += kStretch * kStep) {
            const int length = std::min(kStretch, count - x);
            for (int i = 0; i < length; ++i) alpha[i] = source[i * kStep + Layout::kAlpha];
            if constexpr (Layout::kBits == 8) {
                CYCbCrToRGB::ConvertRow(luma + x, cb + x, cr + x, out, length, kStep);
            } else {
                CYCbCrToRGB::ConvertRow16(luma + x, cb + x, cr + x, out, length, kStep);
            }
            for (int i = 0; i < length; ++i) out[i * kStep + Layout::kAlpha] = alpha[i];
        }
    } else {
        CYCbCrToRGB::ConvertRow(luma, cb, cr, out, count, kStep);
    }
}

}  // namespace ovk
