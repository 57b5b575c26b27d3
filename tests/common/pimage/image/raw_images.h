// Every pixel format, and a reader of pixels that shares nothing with the code under test.
#pragma once

#include <cstdint>

#include "tests/support/test_images.h"

namespace ovk::test {

inline constexpr PixelFormat kAllFormats[] = {PixelFormat::RGB555,   PixelFormat::BGR24,    PixelFormat::RGBA64,
                                              PixelFormat::Gray1,    PixelFormat::Gray4,    PixelFormat::Gray8,
                                              PixelFormat::Gray16,   PixelFormat::Indexed1, PixelFormat::Indexed4,
                                              PixelFormat::Indexed8, PixelFormat::BGRA32};

// The bits of the pixel at (x, y) from the top, the first in memory highest.
inline std::uint64_t BitsAt(const CDIBPtr& image, int x, int y) {
    const BYTE* row = image->GetRow(image->GetHeight() - 1 - y);
    const int depth = image->GetBitCount();
    std::uint64_t bits = 0;
    for (int at = x * depth; at < (x + 1) * depth; ++at) bits = bits << 1 | (row[at / 8] >> (7 - at % 8) & 1);
    return bits;
}

// Whether each pixel has the bits `expected(x, y)`.
template <class Expected>
testing::AssertionResult HasBits(const CDIBPtr& image, Expected expected) {
    if (!image) return testing::AssertionFailure() << "no image";
    for (int y = 0; y < image->GetHeight(); ++y) {
        for (int x = 0; x < image->GetWidth(); ++x) {
            if (BitsAt(image, x, y) != expected(x, y)) return testing::AssertionFailure() << "at " << x << ", " << y;
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace ovk::test
