#pragma once

#include <array>

namespace ovk {

// Each from 0 to 1. Pure red has hue 1, not 0.
struct HSL {
    static constexpr float kNoHue = -1;  // Of a grey.

    float h = kNoHue;
    float s = 0;
    float l = 0;
};

HSL RGBToHSL(int red, int green, int blue);
HSL RGBToHSL16(int red, int green, int blue);

// Red, green and blue, rounded and limited to the sample range.
std::array<int, 3> HSLToRGB(HSL color);
std::array<int, 3> HSLToRGB16(HSL color);

// The same by a layout's depth.
template <class Layout>
HSL HSLOf(const typename Layout::Sample* pixel) {
    return (Layout::kBits == 8 ? RGBToHSL : RGBToHSL16)(pixel[Layout::kRed], pixel[Layout::kGreen],
                                                        pixel[Layout::kBlue]);
}

template <class Layout>
void StoreHSL(HSL color, typename Layout::Sample* pixel) {
    const std::array<int, 3> rgb = (Layout::kBits == 8 ? HSLToRGB : HSLToRGB16)(color);
    pixel[Layout::kRed] = static_cast<typename Layout::Sample>(rgb[0]);
    pixel[Layout::kGreen] = static_cast<typename Layout::Sample>(rgb[1]);
    pixel[Layout::kBlue] = static_cast<typename Layout::Sample>(rgb[2]);
}

}  // namespace ovk
