/*
 * Decodes HEVC pictures of noise and compares them with colours calculated in floating point from
 * the same samples. Noise yields samples from coordinates alone, ToRgb converts them, and
 * FollowsFormula paints the expected image and allows for rounding. The tests vary the sample
 * format, the matrix, the range and the place where a colour description stands, mostly by
 * relabelling a stream that was encoded once.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "tests/plugin/plugin_test.h"

namespace ovk::test {
namespace {

using Color = PlugInTest;

// Every value occurs, those outside the nominal range too.
SampleSource Noise(int bits) {
    // The generator is seeded from the coordinates, so the encoder and the expected image get the
    // same samples in whatever order they ask. The draws in the braces run from left to right,
    // which fixes which one is luma.
    return [bits](int x, int y) {
        std::minstd_rand random(static_cast<unsigned>(x * 7919 + y * 104729 + 1) * 2654435761u);
        const auto next = [&] { return static_cast<int>(random() >> 8) % (1 << bits); };
        return std::array{next(), next(), next()};
    };
}

// The equations of ITU-T H.273.
UnitColor ToRgb(std::array<int, 3> samples, int bits, int matrix, bool fullRange) {
    // The limits of the nominal range are given for 8 bits, so deeper samples are scaled down
    // first: at 10 bits the scale is 4, and a limited luma of 940 becomes 235, which is 1.0.
    const double scale = std::ldexp(1, bits - 8);
    const double top = std::ldexp(1, bits) - 1;
    const auto luma = [&](int v) { return fullRange ? v / top : (v / scale - 16) / 219; };
    // Chroma is centred on zero. In limited range an 8-bit 240 gives (240 - 128) / 224 = 0.5.
    const auto chroma = [&](int v) { return fullRange ? (v - 128 * scale) / top : (v / scale - 128) / 224; };
    const double y = luma(samples[0]), cb = chroma(samples[1]), cr = chroma(samples[2]);
    // This matrix stores green, blue and red in that order, so the two chroma samples take luma's
    // range, without the centring.
    if (matrix == kGbr) return {luma(samples[2]), y, luma(samples[1]), 1};
    // Here the second sample is Cg and the third Co.
    if (matrix == kYCgCo) return {y - cb + cr, y + cb, y - cb - cr, 1};
    // FCC, SMPTE 240M and both BT.2020 matrices have weights of their own; every other code has those of BT.601.
    const auto [kr, kb] = matrix == kBt709                    ? std::pair{0.2126, 0.0722}
                          : matrix == 4                       ? std::pair{0.30, 0.11}
                          : matrix == 7                       ? std::pair{0.212, 0.087}
                          : matrix == kBt2020 || matrix == 10 ? std::pair{0.2627, 0.0593}
                                                              : std::pair{0.299, 0.114};
    // Solves Cr = (R - Y) / (2 (1 - Kr)) for red, and blue likewise; for BT.601 the factors are
    // 1.402 and 1.772. Green is then what remains of luma.
    const double red = y + 2 * (1 - kr) * cr;
    const double blue = y + 2 * (1 - kb) * cb;
    return {red, (y - kr * red - kb * blue) / (1 - kr - kb), blue, 1};
}

// Passes when no value is off by more than 1 and few are off at all. With the usual peak of 255, a
// PSNR above 63 dB lets about one value in thirty differ by 1. Beyond that, SameImage supplies the
// failure message.
testing::AssertionResult FollowsFormula(const CDIBPtr& image, const HevcFormat& format, int matrix, bool fullRange) {
    const SampleSource noise = Noise(format.bits);
    const CDIBPtr expected = PaintImage(format.width, format.height, PixelFormat::BGR24, [&](int x, int y) {
        // Subsampled chroma is repeated, not interpolated: with Chroma::Quarter pixel (5, 3) takes
        // the chroma of (4, 2), with Chroma::Half that of (4, 3). Luma is then replaced by the
        // pixel's own.
        auto samples = noise(format.chroma == Chroma::Full ? x : x & ~1, format.chroma == Chroma::Quarter ? y & ~1 : y);
        samples[0] = noise(x, y)[0];
        return ToRgb(samples, format.bits, matrix, fullRange);
    });
    // A value that lies on a half may round either way, but few do.
    if (MaxDifference(image, expected) <= 1 && Psnr(image, expected) > 63) return testing::AssertionSuccess();
    return SameImage(image, expected);
}

TEST_F(Color, EveryChromaFormatDepthRangeAndMatrixFollowsTheFormula) {
    for (const Chroma chroma : {Chroma::Quarter, Chroma::Half, Chroma::Full}) {
        for (const int bits : {8, 10, 12}) {
            // HEVC codes pictures in blocks of at least 8 samples, so a size of 50 by 34 also
            // needs the coded margin cut off.
            const HevcFormat format{.width = 50, .height = 34, .chroma = chroma, .bits = bits};
            const HeifItem item = EncodeHevcItem(1, format, Noise(bits));
            for (const int matrix : {kBt601, kBt709, kBt2020, kGbr, kYCgCo}) {
                for (const bool full : {true, false}) {
                    // The samples are noise and belong to no matrix, so one stream serves for the
                    // ten descriptions put on it.
                    const Decoded decoded = Decode({.items = {With(item, {ColorDescriptionBox(matrix, full)})}});
                    EXPECT_TRUE(FollowsFormula(decoded.image, format, matrix, full))
                        << static_cast<int>(chroma) << ' ' << bits << ' ' << matrix << ' ' << full;
                }
            }
        }
    }
}

TEST_F(Color, TheOtherMatricesHaveTheirOwnWeightsOrThoseOfBt601) {
    const HevcFormat format{.width = 40, .height = 24, .chroma = Chroma::Half};
    const HeifItem item = EncodeHevcItem(1, format, Noise(8));
    // By ToRgb, 4 and 7 have weights of their own, 10 shares those of BT.2020, and 3, 5, 11 and 14
    // use those of BT.601.
    for (const int matrix : {3, 4, 5, 7, 10, 11, 14}) {
        for (const bool full : {true, false}) {
            const Decoded decoded = Decode({.items = {With(item, {ColorDescriptionBox(matrix, full)})}});
            EXPECT_TRUE(FollowsFormula(decoded.image, format, matrix, full)) << matrix << ' ' << full;
        }
    }
}

TEST_F(Color, AnItemWithTwoDescriptionsFollowsTheFirst) {
    const HevcFormat format{.width = 40, .height = 24, .chroma = Chroma::Quarter, .matrix = kBt601};
    const HeifItem item = EncodeHevcItem(1, format, Noise(8));
    // The two differ in both matrix and range, so a mixture of them would fail in either order.
    const Bytes wide = ColorDescriptionBox(kBt2020, true), narrow = ColorDescriptionBox(kBt709, false);
    EXPECT_TRUE(FollowsFormula(Decode({.items = {With(item, {wide, narrow})}}).image, format, kBt2020, true));
    EXPECT_TRUE(FollowsFormula(Decode({.items = {With(item, {narrow, wide})}}).image, format, kBt709, false));
}

// Matrix and range are settled separately. An unspecified matrix in the tile's box passes the
// choice of matrix on to the stream, while the box's range still counts. With nothing stated
// anywhere, the result is BT.601 in full range.
TEST_F(Color, TheItemsDescriptionComesBeforeTheGridsAndThatBeforeTheStreams) {
    const struct {
        int streamMatrix;  // Of limited range.
        std::vector<Bytes> ofTile, ofGrid;
        int matrix;
        bool fullRange;
    } cases[] = {
        {kUnspecified, {}, {}, kBt601, true},
        {kBt709, {}, {}, kBt709, false},
        {kBt709, {ColorDescriptionBox(kBt2020, true)}, {}, kBt2020, true},
        {kBt709, {ProfileBox({1}), ColorDescriptionBox(kUnspecified, true)}, {}, kBt709, true},
        {kUnspecified, {ColorDescriptionBox(kUnspecified, false)}, {}, kBt601, false},
        {kBt709, {}, {ColorDescriptionBox(kBt2020, true)}, kBt2020, true},
        {kBt709, {ColorDescriptionBox(kBt601, false)}, {ColorDescriptionBox(kBt2020, true)}, kBt601, false},
    };
    for (const auto& c : cases) {
        const HevcFormat format{.chroma = Chroma::Quarter, .matrix = c.streamMatrix};
        // A grid of one tile with the tile's own size leaves the picture unchanged, so the same
        // formula applies while both the grid and the tile can carry descriptions.
        const Decoded decoded = Decode({.items = {With(GridItem(1, 1, 1, format.width, format.height), c.ofGrid),
                                                  With(EncodeHevcItem(2, format, Noise(8)), c.ofTile)},
                                        .references = {{"dimg", 1, {2}}}});
        // The pointer difference is the index of the case.
        EXPECT_TRUE(FollowsFormula(decoded.image, format, c.matrix, c.fullRange)) << &c - cases;
    }
}

TEST_F(Color, ALargePictureIsTrimmedToAnOddSizeAndConvertedInBands) {
    HevcFormat format{.width = 1104, .height = 1008, .chroma = Chroma::Quarter};
    HeifItem item = EncodeHevcItem(1, format, Noise(8));
    // Noise depends only on the coordinates, so the smaller format still describes the top left
    // part of the larger picture. The last column, 1100, is even and has a chroma sample to
    // itself.
    format.width = 1101;
    format.height = 1001;
    // Replaces the item's stated size, while the stream keeps its 1104 by 1008.
    item.properties[1] = SpatialExtentBox(format.width, format.height);
    EXPECT_TRUE(FollowsFormula(Decode({.items = {item}}).image, format, kBt601, true));
}

}  // namespace
}  // namespace ovk::test
