// Mixing one layer pixel into one destination pixel, in place.
//
// 8-bit pixels are blue, green, red and perhaps alpha; 16-bit pixels red, green, blue and perhaps alpha. An opacity
// runs from 0 to the largest sample. Nothing is checked. `weight`, 0 to 255, takes ScreenOverlay from Overlay to
// Screen; without one that mode is Normal.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>

#include "common/pimage/image/blend/blend_mode.h"
#include "platform/types.h"

namespace ovk {

// `from` moved toward `to` by opacity / 256 or opacity / 65536 of the way, rounded down.
template <class Sample>
constexpr Sample MixSample(Sample from, int to, int opacity) {
    using Wide = std::conditional_t<sizeof(Sample) == 1, int, std::int64_t>;
    return static_cast<Sample>(from + (Wide{to - from} * opacity >> 8 * sizeof(Sample)));
}

// By mode, over 3 or 4 channels; a fourth is treated as a colour, except that Hue to Luminosity leave it.
void BlendPixel8(BYTE* dst, const BYTE* src, int opacity, LayerBlendMode mode, int channels,
                 std::optional<int> weight = {});
void BlendPixelChannels16(WORD* dst, const WORD* src, int opacity, LayerBlendMode mode, int channels);

void BlendPixelGray8(BYTE* dst, const BYTE* src, int opacity, LayerBlendMode mode, std::optional<int> weight = {});
void BlendPixelGray16(WORD* dst, const WORD* src, int opacity, LayerBlendMode mode);

// Normal mode, over 1, 3 or 4 channels. Colours are not premultiplied.
void CompositePixel8(BYTE* dst, const BYTE* src, int opacity, int channels, LayerAlphaMode alphaMode = {});
// At full opacity, AlphaOnly copies the colours too.
void CompositePixel16(WORD* dst, const WORD* src, int opacity, int channels, LayerAlphaMode alphaMode = {});

// By mode and alpha mode, over 1, 3 or 4 channels. With SourceOver, colours are premultiplied.
void BlendPixelBGRA8(BYTE* dst, const BYTE* src, int opacity, LayerBlendMode mode, int channels,
                     LayerAlphaMode alphaMode, std::optional<int> weight = {});
void BlendPixelRGBA16(WORD* dst, const WORD* src, int opacity, LayerBlendMode mode, int channels,
                      LayerAlphaMode alphaMode);

// A pixel of four samples: CompositePixel16 in Normal mode, otherwise BlendPixelRGBA16.
void BlendPixel16(WORD* dst, const WORD* src, int opacity, LayerBlendMode mode = {}, LayerAlphaMode alphaMode = {});

// Starts the calling thread's Dissolve pattern afresh. Each thread has its own.
void RestartDissolve();

}  // namespace ovk
