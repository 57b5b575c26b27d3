// HEVC-coded items for test files, and the properties and derived items that go with them.
#pragma once

#include <array>
#include <functional>

#include "tests/support/box_writer.h"

namespace ovk::test {

enum class Chroma { None = 0, Quarter = 1, Half = 2, Full = 3 };  // 4:0:0, 4:2:0, 4:2:2 and 4:4:4.

// ITU-T H.273 code points.
enum MatrixCode { kGbr = 0, kBt709 = 1, kUnspecified = 2, kBt601 = 6, kYCgCo = 8, kBt2020 = 9 };

struct HevcFormat {
    int width = 64;  // At least 16, and even where chroma is halved.
    int height = 48;
    Chroma chroma = Chroma::Full;
    int bits = 8;
    // What the stream says of itself.
    int matrix = kUnspecified;
    bool fullRange = false;
    int quantizer = 0;  // 0 is lossless.
    int slices = 1;
};

// Y, Cb and Cr at a position from the top left. Halved chroma is taken from the even positions.
using SampleSource = std::function<std::array<int, 3>(int x, int y)>;

// An "hvc1" item whose properties are its `hvcC` and then its `ispe`.
HeifItem EncodeHevcItem(std::uint32_t id, const HevcFormat& format, const SampleSource& samples);

HeifItem GridItem(std::uint32_t id, int columns, int rows, std::uint32_t width, std::uint32_t height);
Bytes ColorDescriptionBox(int matrix, bool fullRange);
Bytes ProfileBox(const Bytes& profile);
// The values are in `parts` of a pixel.
Bytes CleanApertureBox(std::uint32_t width, std::uint32_t height, int right, int down, std::uint32_t parts = 1);
Bytes RotationBox(int quarterTurns);
Bytes MirrorBox(int axis);

}  // namespace ovk::test
