/*
 * Composites a pixel in Normal mode, for colours that are not premultiplied. Composite narrows the
 * work to a run of channels and copies or mixes them one by one. It hands over to SourceOver when
 * that mode is asked for and at least one pixel is not opaque, because then the colours must be
 * weighted by alpha.
 */
#include <algorithm>

#include "common/pimage/image/blend/blend_pixel.h"
#include "common/pimage/image/pixel_layout.h"

namespace ovk {
namespace {

// By way of premultiplied colours from 0 to 1.
template <class Layout, class Sample = typename Layout::Sample>
void SourceOver(Sample* dst, const Sample* src, int opacity) {
    constexpr float kMax = Layout::kMax;
    constexpr float kMaxSquared = kMax * kMax;
    constexpr float kPerSample = 1 / kMax;
    constexpr float kPerProduct = 1 / kMaxSquared;
    const float srcAlpha = src[Layout::kAlpha];
    const float dstAlpha = dst[Layout::kAlpha];
    const float uncovered = 1 - srcAlpha * kPerSample;
    const float share = opacity >= Layout::kMax ? 1 : static_cast<float>(opacity) * kPerSample;

    const float overAlpha = std::min(dstAlpha * kPerSample * uncovered + srcAlpha * kPerSample, 1.0f);
    const Sample alpha = Layout::Clamp((overAlpha * share + (1 - share) * dstAlpha * kPerSample) * kMax);
    // Turns a premultiplied colour from 0 to 1 back into a sample; a fully clear result gets black
    // instead of a division by zero. White at alpha 51 over a clear pixel has 0.2 premultiplied,
    // and 0.2 * 65025 / 51 restores 255.
    const float unpremultiply = alpha == 0 ? 0 : kMaxSquared / alpha;
    for (int c = 0; c < Layout::kColorChannels; ++c) {
        const float below = dst[c] * dstAlpha * kPerProduct;
        const float over = std::min(src[c] * srcAlpha * kPerProduct + below * uncovered, 1.0f);
        if constexpr (Layout::kBits == 8) {
            const float mixed = over * share + (1 - share) * dst[c] * dstAlpha * kPerProduct;
            dst[c] = platform::SaturateRoundEven<Sample>(mixed * unpremultiply);
        } else {
            dst[c] = Layout::Round((over * share + below * (1 - share)) * unpremultiply);
        }
    }
    dst[Layout::kAlpha] = alpha;
}

template <class Layout, class Sample = typename Layout::Sample>
void Composite(Sample* dst, const Sample* src, int opacity, int channels, LayerAlphaMode alphaMode) {
    constexpr int kAlpha = Layout::kAlpha;
    bool copies = opacity >= Layout::kMax;
    int first = 0;
    int end = std::min(channels, Layout::kColorChannels);
    if (channels == Layout::kChannels) {
        if (alphaMode == LayerAlphaMode::SourceOver) {
            if (std::min(src[kAlpha], dst[kAlpha]) < Layout::kMax) return SourceOver<Layout>(dst, src, opacity);
            // Two opaque pixels need no alpha weighting, and the destination's alpha is already
            // full, so the colours alone are mixed. Clearing `copies` sends full opacity through
            // MixSample as well.
            copies = false;
        }
        const bool alphaOnly = alphaMode == LayerAlphaMode::AlphaOnly;
        if (alphaOnly && !(copies && Layout::kBits == 16)) first = kAlpha;
        if (alphaOnly || alphaMode == LayerAlphaMode::AllChannels) end = channels;
    }
    // The alpha mode counts just when alpha is among the channels; otherwise this covers the one
    // or three samples given.
    for (int c = first; c < end; ++c) dst[c] = copies ? src[c] : MixSample(dst[c], src[c], opacity);
}

}  // namespace

void CompositePixel8(BYTE* dst, const BYTE* src, int opacity, int channels, LayerAlphaMode alphaMode) {
    Composite<layout::BGRA32>(dst, src, opacity, channels, alphaMode);
}

void CompositePixel16(WORD* dst, const WORD* src, int opacity, int channels, LayerAlphaMode alphaMode) {
    Composite<layout::RGBA64>(dst, src, opacity, channels, alphaMode);
}

}  // namespace ovk
