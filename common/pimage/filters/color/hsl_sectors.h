/*
 * Turns one hue, saturation and lightness into red, green and blue samples of a layout. Alpha is
 * not written, so callers that need it must copy it themselves.
 */
#pragma once

#include <array>

#include "common/pimage/filters/framework/filter_caches.h"
#include "platform/numeric.h"

namespace ovk {

// Writes the colour samples of `pixel`. A hue beyond [0, 1] does not wrap: it counts as in the first sextant.
template <class Layout>
void HSLToRGBSectors(HSLEntry color, typename Layout::Sample* pixel) {
    const auto [hue, saturation, lightness] = color;
    std::array rgb{lightness, lightness, lightness};
    // Without saturation or hue, all three colours stay at the lightness.
    if (saturation != 0.0f && hue != HSL::kNoHue) {
        const float high =
            lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
        const float low = 2.0f * lightness - high;
        // Hue 0.5 with saturation 1 and lightness 0.5 gives high 1, low 0, sextant 3 and step 0,
        // hence {0, 1, 1}, which is cyan.
        const int sextant = platform::Saturate(6.0f * hue);
        const float step = (6.0f * hue - static_cast<float>(sextant)) * (high - low);
        const float rising = low + step;
        const float falling = high - step;
        const std::array<float, 3> sextants[] = {{high, rising, low},  {falling, high, low}, {low, high, rising},
                                                 {low, falling, high}, {rising, low, high},  {high, low, falling}};
        // Hue 1 gives sextant 6 with step 0, so falling back to the first entry yields the same
        // colour as hue 0.
        rgb = sextants[sextant >= 0 && sextant < 6 ? sextant : 0];
    }
    pixel[Layout::kRed] = Layout::Round(rgb[0] * Layout::kMax);
    pixel[Layout::kGreen] = Layout::Round(rgb[1] * Layout::kMax);
    pixel[Layout::kBlue] = Layout::Round(rgb[2] * Layout::kMax);
}

}  // namespace ovk
