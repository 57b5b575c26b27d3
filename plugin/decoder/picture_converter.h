// Turns the planes of a decoded video picture into a BGR image.
#pragma once

#include <array>
#include <cstddef>

#include "common/pimage/image/dib_ptr.h"
#include "platform/types.h"

namespace ovk::heic {

// The code points of ITU-T H.273. Any other is read as BT.601.
enum class ColorMatrix : WORD {
    Identity = 0,
    Bt709 = 1,
    Unspecified = 2,
    Fcc = 4,
    Bt601 = 6,
    Smpte240 = 7,
    YCgCo = 8,
    Bt2020 = 9,
    Bt2020ConstantLuminance = 10,
};

struct ColorEncoding {
    ColorMatrix matrix = ColorMatrix::Bt601;
    bool fullRange = true;
};

// Rows run from the top. Samples of more than 8 bits take two bytes.
struct SamplePlane {
    const BYTE* samples = nullptr;
    std::ptrdiff_t stride = 0;
    int bits = 8;
};

struct PlanarPicture {
    SamplePlane luma;
    SamplePlane cb;
    SamplePlane cr;
    bool halfWidthChroma = false;
    bool halfHeightChroma = false;
    ColorEncoding encoding;
};

// Fills a 24-bit image from the top left of a picture that is at least as large. Chroma samples are repeated, not
// interpolated.
void ConvertPicture(const PlanarPicture& picture, const CDIBPtr& target);

}  // namespace ovk::heic
