/*
 * Feeds a streaming shrinker one source row at a time and checks the target rows it produces.
 * PushRow returns true once it has written a target row, and Shrink keeps pushing until each row
 * of the result has been reported. The tests compare the result with hand-computed values, with
 * area averaging in double precision, and with a sharpening filter applied to the unsharpened
 * result.
 */
#include "common/pimage/filters/resample/stream_resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace ovk::test {
namespace {

using Row = std::vector<BYTE>;
using Image = std::vector<Row>;

// Maps each index to the same grey level, so 8 bit source bytes stand for themselves.
const auto kGreyRamp = [] {
    std::array<RGBQUAD, 256> ramp{};
    for (int index = 0; index < 256; ++index) {
        const auto level = static_cast<BYTE>(index);
        ramp[index] = {level, level, level, 0};
    }
    return ramp;
}();

Image Shrink(const Image& src, const CStreamResampler::Setup& setup) {
    CStreamResampler resampler;
    resampler.Init(setup);
    Image dst(setup.dstSize.cy, Row(setup.dstSize.cx * (setup.grey ? 1 : 3)));
    std::size_t pushed = 0;
    for (Row& row : dst) {
        // The last source row is repeated when more pushes are needed than there are rows, as
        // sharpening does for its final row.
        while (!resampler.PushRow(src[std::min(pushed++, src.size() - 1)].data(), row.data())) {
        }
    }
    // Once the last target row is out, a further push must report nothing; it gets no row to write
    // to.
    EXPECT_FALSE(resampler.PushRow(src.back().data(), nullptr));
    return dst;
}

Image ShrinkGrey(const Image& src, SIZE size, bool sharpen = false) {
    return Shrink(
        src, {{static_cast<LONG>(src[0].size()), static_cast<LONG>(src.size())}, size, 8, true, kGreyRamp, sharpen});
}

Image Noise(int rowBytes, int height) {
    // The fixed seed gives the same noise in every run.
    std::mt19937 random(1);
    Image image(height, Row(rowBytes));
    for (Row& row : image) std::ranges::generate(row, [&] { return static_cast<BYTE>(random()); });
    return image;
}

TEST(StreamResampler, FirstPixelCoversHalfTheArea) {
    // At scale 0.5 the first target pixel takes only source pixel 0. The second takes 20 and 30,
    // and 40 lies beyond its reach.
    EXPECT_EQ(ShrinkGrey({{10, 20, 30, 40}}, {2, 1}), (Image{{10, 25}}));
    // Equal widths keep the columns, but equal heights still average neighbouring rows: 10 and 21
    // give 15.5, which goes up to 16.
    EXPECT_EQ(ShrinkGrey({{10, 0}, {21, 50}, {30, 100}}, {2, 3}), (Image{{10, 0}, {16, 25}, {26, 75}}));
}

TEST(StreamResampler, AgreesWithAreaAveraging) {
    const Image src = Noise(64 * 3, 32);
    const Image dst = Shrink(src, {.srcSize = {64, 32}, .dstSize = {23, 7}});
    // Target pixel d covers d - 0.5 to d + 0.5 on the target scale. Half of the first lies outside
    // the picture, so its shares are doubled to total one.
    const auto share = [](int srcIndex, int dstIndex, double scale) {
        const double overlap =
            std::min((srcIndex + 1) * scale, dstIndex + 0.5) - std::max(srcIndex * scale, dstIndex - 0.5);
        return std::max(overlap, 0.0) * (dstIndex == 0 ? 2 : 1);
    };
    for (int y = 0; y < 7; ++y) {
        for (int sample = 0; sample < 23 * 3; ++sample) {
            double expected = 0;
            for (int row = 0; row < 32; ++row) {
                for (int x = 0; x < 64; ++x) {
                    expected +=
                        share(row, y, 7 / 32.0) * share(x, sample / 3, 23 / 64.0) * src[row][x * 3 + sample % 3];
                }
            }
            EXPECT_NEAR(dst[y][sample], expected, 2);
        }
    }
}

TEST(StreamResampler, ReadsPackedAndIndexedRows) {
    const RGBQUAD palette[] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    const auto read = [&](Row row, int width, int bitCount, bool grey) {
        return Shrink({row}, {{width, 1}, {width, 1}, bitCount, grey, palette})[0];
    };
    // The highest bit is the leftmost pixel.
    EXPECT_EQ(read({0b1010'0000, 0b0100'0000}, 10, 1, true), (Row{5, 2, 5, 2, 2, 2, 2, 2, 2, 5}));
    // The third index, 15, lies past the two palette entries and reads as black.
    EXPECT_EQ(read({0x10, 0xF0}, 3, 4, false), (Row{4, 5, 6, 1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(read({1, 0}, 2, 8, false), (Row{4, 5, 6, 1, 2, 3}));
    // The word is 0x061F, whose fields from the lowest are 31, 16 and 1, widened to 255, 132 and
    // 8.
    EXPECT_EQ(read({0x1F, 0x06}, 1, 16, false), (Row{255, 132, 8}));
}

// One source pixel is a 40000th of the target here. Counted in 4096ths, such a share would round
// to 0 and the target would never fill.
TEST(StreamResampler, ExtremeFactorsEndAndStayInsideTheRow) {
    for (const int size : {1, 14}) {
        EXPECT_EQ(ShrinkGrey({Row(40000, 99)}, {size, 1}), Image{Row(size, 99)});
        EXPECT_EQ(ShrinkGrey(Image(40000, Row{99}), {1, size}), Image(size, Row{99}));
    }
}

TEST(StreamResampler, SharpensAllButTheBorder) {
    const Image src = Noise(30 * 3, 20);
    // 3 x 3 has a single inner pixel, while the last two sizes have none and must equal the plain
    // result.
    for (const SIZE size : {SIZE{17, 11}, SIZE{3, 3}, SIZE{2, 9}, SIZE{9, 2}}) {
        const Image plain = Shrink(src, {.srcSize = {30, 20}, .dstSize = size});
        Image expected = plain;
        for (int y = 1; y < size.cy - 1; ++y) {
            for (int sample = 3; sample < (size.cx - 1) * 3; ++sample) {
                constexpr int kKernel[] = {-1, -2, -1, -2, 28, -2, -1, -2, -1};
                // The kernel adds up to 16, so flat areas keep their level, and the 7 rounds the
                // division by 16.
                int sum = 7;
                for (int tap = 0; tap < 9; ++tap)
                    sum += kKernel[tap] * plain[y + tap / 3 - 1][sample + (tap % 3 - 1) * 3];
                expected[y][sample] = static_cast<BYTE>(std::clamp(sum / 16, 0, 255));
            }
        }
        EXPECT_EQ(Shrink(src, {.srcSize = {30, 20}, .dstSize = size, .sharpen = true}), expected);
    }
}

}  // namespace
}  // namespace ovk::test
