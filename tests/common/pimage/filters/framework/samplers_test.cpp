/*
 * Checks the point samplers against values small enough to work out by hand and, for bicubic
 * sampling of noise, against a slow reference function kept here. Each test builds an image, wraps
 * it in a row accessor, passes fractional positions and compares the pixel written to the output
 * buffer. The bilinear test pins truncation, rounding and edge clamping. The bicubic tests pin the
 * kernel weights first and then the two ways a tap outside the image is replaced, by a background
 * pixel or by an edge pixel.
 */
#include "common/pimage/filters/framework/samplers.h"

#include <vector>

#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;
using Bytes3 = PixelOf<layout::BGR24>;

TEST(Samplers, BilinearFormsTruncateOrRoundAndClampAtTheEdge) {
    const CDIBPtr image = CreateDIB(2, 2, PixelFormat::BGR24);
    const int levels[2][2] = {{10, 21}, {110, 201}};
    for (const int y : {0, 1}) {
        for (const int x : {0, 1}) SetPixelAt(image, x, y, {levels[y][x], levels[y][x], levels[y][x]});
    }
    const auto rows = ConstRows<layout::BGR24>(*image).TopDown();
    struct Row {
        SamplePosition at;
        int quarter, truncated, rounded;
    };
    // At {0.3, 0.6} the upper row gives 13.3 and the lower 137.3, which blend to 87.7: truncated
    // 87, rounded 88. The quarter form lowers the fractions to 0.25 and 0.5, gets 72.75 and
    // returns 72. The last two cases lie past the last column or row, where the edge pixel stands
    // in for its missing neighbour.
    const Row cases[] = {{{0, 0}, 10, 10, 10},
                         {{0.8, 0}, 18, 18, 19},
                         {{0.3, 0.6}, 72, 87, 88},
                         {{1.9, 0}, 21, 21, 21},
                         {{0.5, 1.5}, 155, 155, 156}};
    for (const Row& row : cases) {
        Bytes3 quarter, exact, between, perChannel;
        BilinearSampleBGR24Quarter(rows, row.at, quarter.data());
        BilinearSampleBGR24(rows, row.at, exact.data());
        const int y = static_cast<int>(row.at.y);
        // This form is handed both rows, so the clamp falls to the caller: row 1 follows row 0,
        // and also serves as its own successor when y is 1.
        BilinearSampleRows<layout::BGR24>(rows.Row(y), rows.Row(1), 2, row.at, y, between.data());
        // Green and blue sit on whole pixels with levels 201 and 110, so a colour read at another
        // colour's position would show.
        BilinearSampleBGR24PerChannel(rows, {.red = row.at, .green = {1, 1}, .blue = {0, 1}}, perChannel.data());
        EXPECT_EQ(quarter[1], row.quarter);
        EXPECT_EQ(exact[1], row.truncated);
        EXPECT_EQ(between, exact);
        EXPECT_EQ(perChannel, (Bytes3{110, 201, static_cast<BYTE>(row.rounded)}));
    }
}

TEST(Samplers, BicubicWeighsItsTapsAndKeepsFlatImagesFlat) {
    EXPECT_EQ(BicubicKernel(-1.5f), -0.125f);
    const CDIBPtr image = FlatImage(9, 9, PixelFormat::RGBA64, {0.2, 0.2, 0.2, 1.0});
    const auto rows = ConstRows<layout::RGBA64>(*image).TopDown();
    PixelOf<layout::RGBA64> out;
    // Just below 9 the whole part is still 8, so two of the four taps on that axis fall outside.
    // The weights must still balance and return 0.2 * 65535 = 13107 unchanged.
    for (const double x : {0.0, 0.4, 3.5, 7.7, 8.6, 9.0 - 1e-12}) {
        for (const double y : {0.3, 2.5, 8.5, 9.0 - 1e-12}) {
            BicubicSample(rows, {x, y}, out.data());
            EXPECT_EQ(out, (PixelOf<layout::RGBA64>{13107, 13107, 13107, 65535})) << x << ", " << y;
        }
    }

    // One pixel stands out by 6400 and is transparent, so each result shows its weight: red is
    // half a pixel away on both axes, 0.625 * 0.625 * 6400 = 2500, and blue is 1.5 columns away,
    // -0.125 * 6400 = -800. The expected alpha of 0 is what green's position gives; red's would
    // leave about 39936.
    SetPixelAt(image, 4, 3, {13107 + 6400, 13107 + 6400, 13107 + 6400, 0});
    BicubicSamplePerChannel(rows, {.red = {3.5, 3.5}, .green = {4, 3}, .blue = {2.5, 3}}, out.data());
    EXPECT_EQ(out, (PixelOf<layout::RGBA64>{13107 + 2500, 13107 + 6400, 13107 - 800, 0}));
    // The taps here span columns 2 to 5 and meet the transparent pixel in column 4. From 1.5 they
    // stop at column 3. From 5.5 they do start at column 4, but this close to the border the call
    // is still expected to succeed.
    EXPECT_FALSE(BicubicSample(rows, {3.5, 3.5}, out.data(), nullptr, true));
    EXPECT_TRUE(BicubicSample(rows, {1.5, 3.5}, out.data(), nullptr, true));
    EXPECT_TRUE(BicubicSample(rows, {5.5, 3.5}, out.data(), nullptr, true)) << "near the border";
}

TEST(Samplers, BicubicTapsOutsideReadTheBackgroundOrTheEdge) {
    const CDIBPtr image =
        PaintImage(3, 3, PixelFormat::Gray8, [](int x, int) { return UnitColor{x == 2 ? 0.8 : 0.4}; });
    // Rows are taken in memory order, which cannot matter here because the image varies by column
    // alone, with levels 102 and 204.
    const ConstRows<layout::Gray8> rows(*image);
    const PixelOf<layout::Gray8> background{4};
    const auto sample = [&](SamplePosition at, const PixelOf<layout::Gray8>* outside) {
        BYTE out = 0;
        BicubicSample(rows, at, &out, outside);
        return out;
    };
    EXPECT_EQ(sample({2.5, 1}, &background), 117);  // -102 / 8 + 204 * 5 / 8 + 4 / 2
    EXPECT_EQ(sample({2.5, 1}, nullptr), 211);      // (-102 / 8 + 204 * 15 / 8) / (14 / 8)
    // Neither coordinate fits in an int, so a plain conversion to a pixel index would be
    // undefined; the background must come back whole.
    EXPECT_EQ(sample({-1e30, 1e30}, &background), 4);
}

// The 4 x 4 bicubic sample of one channel, read plainly: taps outside read the background when there is one, and
// otherwise column x0 at its weight there, or the nearest edge row at its distance from that row.
int ReferenceBicubic(const CDIB& image, int channel, SamplePosition at, const int* background) {
    // The four weights along an axis sum to 1 for any fraction; at one half they are -1/8, 5/8,
    // 5/8 and -1/8.
    const auto kernel = [](double distance) {
        const double t = std::abs(distance);
        return t < 1 ? 1 - 2 * t * t + t * t * t : t < 2 ? 4 - 8 * t + 5 * t * t - t * t * t : 0.0;
    };
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int x0 = static_cast<int>(at.x);
    const int y0 = static_cast<int>(at.y);
    double sum = 0;
    double weights = 0;
    for (int row = y0 - 1; row <= y0 + 2; ++row) {
        const bool rowOutside = row < 0 || row >= height;
        const int y = background || !rowOutside ? row : row < 0 ? 0 : height - 1;
        for (int column = x0 - 1; column <= x0 + 2; ++column) {
            const bool columnOutside = column < 0 || column >= width;
            const int x = background || !columnOutside ? column : x0;
            // The distance is measured to the pixel actually read, not to the tap asked for. With
            // 3 columns and x = 2.5, taps 3 and 4 both become column 2 at weight 5/8, so the
            // weights add up to 14/8 and the sum has to be divided.
            const double weight = kernel(at.x - x) * kernel(at.y - y);
            const bool outside = rowOutside || columnOutside;
            sum += weight * (background && outside ? *background : image.GetRow(y)[3 * x + channel]);
            weights += weight;
        }
    }
    // Well inside, no tap is replaced and the weights already sum to 1, so the sum is used as it
    // is. The clamp is needed because negative weights can carry a result below 0 or above 255.
    const bool inside = 0 < x0 && x0 < width - 4 && 0 < y0 && y0 < height - 4;
    return std::clamp(static_cast<int>(std::lround(inside ? sum : sum / weights)), 0, 255);
}

TEST(Samplers, BicubicTapsAboveOrBelowTheImageTakeTheNearestEdgeRow) {
    const Bytes3 background{40, 150, 230};
    const int backgroundLevels[] = {40, 150, 230};
    // Square-ish, wide and tall: the two axes must each keep to their own side.
    for (const SIZE size : {SIZE{9, 8}, SIZE{12, 4}, SIZE{4, 12}}) {
        // The 9 x 8 image has positions on both sides of the reference's inside test. With a side
        // of 4 that test cannot hold, so the other two sizes divide throughout.
        const CDIBPtr image = NoiseImage(size.cx, size.cy, PixelFormat::BGR24, 7);
        const ConstRows<layout::BGR24> rows(*image);
        const auto positions = [](int side) {
            std::vector<double> at{0.0, side - 0.2};
            for (int whole = 0; whole < side; ++whole) at.push_back(whole + 0.3);
            return at;
        };
        for (const bool withBackground : {false, true}) {
            for (const double y : positions(size.cy)) {
                for (const double x : positions(size.cx)) {
                    Bytes3 out{};
                    BicubicSample(rows, {x, y}, out.data(), withBackground ? &background : nullptr);
                    for (int channel = 0; channel < 3; ++channel) {
                        const int* outside = withBackground ? &backgroundLevels[channel] : nullptr;
                        ASSERT_EQ(out[channel], ReferenceBicubic(*image, channel, {x, y}, outside))
                            << size.cx << " x " << size.cy << " at " << x << ", " << y << " channel " << channel
                            << (withBackground ? " on the background" : "");
                    }
                }
            }
        }
    }
    const CDIBPtr image = NoiseImage(9, 8, PixelFormat::BGR24, 7);
    const ConstRows<layout::BGR24> rows(*image);
    // Each colour at its own position; blue, green and red lie at 0, 1 and 2 in memory.
    const ChannelPositions at{.red = {2.6, 7.7}, .green = {6.2, 0.3}, .blue = {3.4, 2.8}};
    Bytes3 out{};
    // Red lies in the last row, green in the first and blue in the interior, so the colours need
    // different edge handling within one call.
    BicubicSampleBGR24PerChannel(rows, at, out.data(), nullptr);
    EXPECT_EQ(out, (Bytes3{static_cast<BYTE>(ReferenceBicubic(*image, 0, at.blue, nullptr)),
                           static_cast<BYTE>(ReferenceBicubic(*image, 1, at.green, nullptr)),
                           static_cast<BYTE>(ReferenceBicubic(*image, 2, at.red, nullptr))}));
}

}  // namespace
}  // namespace ovk
