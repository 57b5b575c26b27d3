#pragma once

#include <cstdint>

#include "common/pimage/develop/corrections/demosaic/cfa_pattern.h"
#include "tests/support/test_images.h"

namespace ovk::test {

// The four phases of the Bayer pattern, named by their first two memory rows.
inline constexpr std::uint32_t kRGGB = 0x94949494;
inline constexpr std::uint32_t kBGGR = 0x16161616;
inline constexpr std::uint32_t kGRBG = 0x61616161;
inline constexpr std::uint32_t kGBRG = 0x49494949;

// What a sensor with that filter pattern measures of a 64-bit picture; all other samples are 0.
inline CDIBPtr MosaicOf(const CDIBPtr& picture, std::uint32_t pattern) {
    CDIBPtr mosaic = CreateDIBLike(*picture);
    for (int y = 0; y < picture->GetHeight(); ++y) {
        for (int x = 0; x < picture->GetWidth(); ++x) {
            const int colour = CfaColorAt(pattern, picture->GetHeight() - 1 - y, x);
            Rgba site{};
            site[colour] = PixelAt(picture, x, y)[IsCfaGreen(colour) ? kCfaGreen : colour];
            SetPixelAt(mosaic, x, y, site);
        }
    }
    return mosaic;
}

}  // namespace ovk::test
