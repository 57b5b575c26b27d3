/*
 * Tests the gamma, crop, noise, convolution, edge and Sobel filters, first through the shared
 * filter contract and then one by one. Most expected pictures are computed here by direct formulas
 * or painted from a function, while a few pixels are given as literal values. Images are addressed
 * from the top row down, but noise, kernels and bands count from the bottom row up, so several
 * expectations turn the row around.
 */
#include <numeric>
#include <random>

#include "common/pimage/filters/basic/add_noise.h"
#include "common/pimage/filters/basic/convolve.h"
#include "common/pimage/filters/basic/crop.h"
#include "common/pimage/filters/basic/gamma.h"
#include "common/pimage/filters/basic/sobel.h"
#include "tests/support/filter_contract.h"

namespace ovk {
namespace {

using namespace test;

// AddNoise draws from one running sequence, so an image worked in parts need not equal one worked
// whole, and its case says so. The filters with a 3 by 3 kernel need sides of at least 3.
TEST_FILTER_CONTRACT(Basic,
                     Case<CGamma>("Gamma", [](auto& params, SIZE) { params.m_gamma = 2.2; },
                                  {.reportsProgress = false}),
                     Case<CCrop>("Crop",
                                 [](auto& params, SIZE size) {
                                     // The rectangle scales with the image: at 12 by 8 it is 4, 2,
                                     // 12, 8, which drops the left third and the top quarter and
                                     // stays inside.
                                     params.m_cropRect = {size.cx / 3, size.cy / 4, size.cx, size.cy};
                                 }),
                     Case<CAddNoise>("AddNoise", {}, {.sameWhenSplit = false}),
                     Case<CAddNoise>("GreyFill", [](auto& params, SIZE) { params.m_greyFill = true; }),
                     Case<CConvolve>("Convolve", {}, {.leastSide = 3}),
                     Case<CEdgeDetect>("EdgeDetect", {}, {.leastSide = 3}), Case<CSobel>("Sobel"));

// Paints a 24-bit image like `model` from a function of column, row and channel.
CDIBPtr PaintSamples(const CDIBPtr& model, const std::function<std::int64_t(int x, int y, int channel)>& sample) {
    // Samples are given on a scale of 0 to 255, while UnitColor runs from 0 to 1.
    return PaintImage(model->GetWidth(), model->GetHeight(), PixelFormat::BGR24, [&](int x, int y) {
        return UnitColor{sample(x, y, 0) / 255.0, sample(x, y, 1) / 255.0, sample(x, y, 2) / 255.0};
    });
}

TEST(Gamma, CorrectsPixelsOrColors) {
    CGammaParams params;
    const CDIBPtr noise = NoiseImage(30, 30, PixelFormat::BGR24);
    EXPECT_TRUE(SameImage(CGamma().Run(noise, params), noise));

    params.m_gamma = 2.0;
    params.m_allowInPlace = true;
    const CDIBPtr gray = FlatImage(3, 2, PixelFormat::BGR24, {128 / 255.0, 0.0, 1.0});
    // With in-place work allowed the filter returns the very image it was given.
    EXPECT_EQ(CGamma().Run(gray, params), gray);
    // A gamma of 2 takes the square root: 255 * sqrt(128 / 255) is 180.7, truncated to 180. Black
    // and full intensity stay put.
    EXPECT_EQ(PixelAt(gray, 2, 1), (Rgba{180, 0, 255, 255}));

    // The word 0xFC10 holds red 31, green 0, blue 16 and a set top bit. Blue becomes 31 * sqrt(16
    // / 31) = 22.3, stored as 22, and the top bit is cleared.
    const CDIBPtr packed = CreateDIB(1, 1, PixelFormat::RGB555);
    *reinterpret_cast<WORD*>(packed->GetBits()) = 0xFC10;
    EXPECT_EQ(*reinterpret_cast<WORD*>(CGamma().Run(packed, params)->GetBits()), 0x7C00 | 22);

    const CDIBPtr indexed = NoiseImage(9, 4, PixelFormat::Indexed4);
    // The table has a single entry, so just the first palette colour is replaced and the rest stay
    // as in the source.
    params.m_colorTable = {{128, 0, 255, 0}};
    const CDIBPtr expected = CDIBFactory::CloneDIB(indexed);
    expected->GetPalette()[0] = {180, 0, 255, 0};
    EXPECT_TRUE(SameImage(CGamma().Run(indexed, params), expected));
    // The caller's table is corrected as well, while the source image stays unchanged although
    // in-place work is still allowed.
    EXPECT_EQ(params.m_colorTable[0], expected->GetPalette()[0]);
    EXPECT_TRUE(SameImage(indexed, NoiseImage(9, 4, PixelFormat::Indexed4)));
}

TEST(Crop, CopiesTheRectangleAtEveryDepth) {
    for (const PixelFormat format :
         {PixelFormat::Indexed1, PixelFormat::Indexed4, PixelFormat::Indexed8, PixelFormat::RGB555, PixelFormat::Gray16,
          PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr src = NoiseImage(23, 9, format);
        EXPECT_TRUE(SameImage(CropDIB(src, src->GetRect()), src));
        // Right and bottom are exclusive, so the part measures 19 by 4. Column 3 starts in the
        // middle of a byte at 1 and 4 bits per pixel, where copying whole bytes would misplace the
        // pixels.
        const CDIBPtr part = CropDIB(src, {3, 2, 22, 6});
        ASSERT_TRUE(part && part->GetSize() == (SIZE{19, 4}) && part->GetFormat() == format);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 19; ++x) EXPECT_EQ(part->GetPixel(x, y).rgbtRed, src->GetPixel(x + 3, y + 2).rgbtRed);
        }
    }
}

TEST(Crop, RefusesBadRectanglesAndDestinations) {
    const CDIBPtr src = NoiseImage(8, 8, PixelFormat::BGR24);
    // These are an empty width, a negative left edge, a right edge one past the image, and a width
    // of 2^32 - 1 that wraps to -1 in 32 bits.
    for (const RECT& rect : {RECT{2, 2, 2, 5}, RECT{-1, 0, 4, 4}, RECT{0, 0, 9, 8}, RECT{INT32_MIN, 0, INT32_MAX, 8}}) {
        EXPECT_FALSE(CropDIB(src, rect));
    }
    CCropParams params;
    params.m_cropRect = {1, 1, 5, 5};
    // The rectangle needs a 4 by 4 destination in the source's format. The first candidate is a
    // row too tall and the second has another format.
    for (const CDIBPtr& wrong : {CreateDIB(4, 5, PixelFormat::BGR24), CreateDIB(4, 4, PixelFormat::Gray8)}) {
        params.m_dest = wrong;
        EXPECT_FALSE(CCrop().Run(src, params));
    }
    params.m_dest = CreateDIB(4, 4, PixelFormat::BGR24);
    EXPECT_EQ(CCrop().Run(src, params), params.m_dest);
    EXPECT_TRUE(SameImage(params.m_dest, Window(src, params.m_cropRect)));
}

// With seed 1 the generator draws 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358.
TEST(AddNoise, DrawsInTheFixedOrder) {
    const CDIBPtr src = FlatImage(2, 1, PixelFormat::BGR24, {0.4, 0.2, 0.6});
    CAddNoiseParams params;
    params.m_seed = -5;
    params.m_strength = 50;
    // The lambda refers to params, so each call runs the filter again with the settings of that
    // moment and restarts the draws.
    const auto pixel = [&](int x) { return PixelAt(CAddNoise().Run(src, params), x, 0); };
    // The seed of -5 is raised to 1. The first draw gives 41 / 32 = 1 and lets the pixel through,
    // then 18467 / 327 - 50 = 6 turns red 102 into 108.
    EXPECT_EQ(pixel(0), (Rgba{108, 108, 108, 255}));
    // The third draw gives 6334 / 32 = 197, which is above the density, so this pixel is left
    // alone.
    EXPECT_EQ(pixel(1), PixelAt(src, 1, 0));
    params.m_monochrome = false;
    // Green and blue now take their own draws: 6334 / 327 - 50 = -31 gives 20, and 26500 / 327 -
    // 50 = 31 gives 184.
    EXPECT_EQ(pixel(0), (Rgba{108, 20, 184, 255}));
    params.m_colorNoise = true;
    params.m_tintColor = RGB(100, 0, 10);
    // The tint adds 19169 / 327 = 58 to red, nothing to green and 11478 / 3276 = 3 to blue.
    EXPECT_EQ(pixel(0), (Rgba{166, 20, 187, 255}));
    params.m_selectiveColor = true;
    params.m_refColor = RGB(102 + 33, 51, 153);
    EXPECT_EQ(pixel(0), (Rgba{166, 20, 187, 255}));
    // A red distance of 33 counts as 99, and with the first draw's 1 makes 100, which still
    // passes. A distance of 34 makes 103 and the pixel is skipped.
    params.m_refColor = RGB(102 + 34, 51, 153);
    EXPECT_EQ(pixel(0), PixelAt(src, 0, 0));
}

TEST(AddNoise, GreyFillIsUniformAndItsRowsAreUnrelated) {
    CAddNoiseParams params;
    params.m_greyFill = true;
    const CDIBPtr noise = CAddNoise().Run(CreateDIB(200, 200, PixelFormat::BGR24), params);
    const int first = std::mt19937(97)() % 256;
    // The first value lands in the bottom left corner, since the rows are stored from the bottom
    // up.
    EXPECT_EQ(PixelAt(noise, 0, 199), (Rgba{first, first, first, 255}));
    double difference = 0.0;
    for (int y = 1; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) difference += std::abs(PixelAt(noise, x, y)[0] - PixelAt(noise, x, y - 1)[0]);
    }
    // Two independent uniform values from 0 to 255 differ by 256 / 3, about 85.3, on average.
    // Repeated rows would give 0.
    EXPECT_NEAR(difference / (199 * 200), 256 / 3.0, 1.5);
}

TEST(Convolve, AgreesWithTheDirectSum) {
    struct Row {
        std::vector<int> kernel;
        int side, divisor, effectiveDivisor, offset;
    };
    std::vector<int> ramp(25);
    std::iota(ramp.begin(), ramp.end(), -10);
    // A divisor of 1 is replaced by the sum of the whole kernel: 50 for the ramp, and 6 for 3, 1,
    // 2, although a side of 1 applies just the 3. The 0 in the second row acts as 1. The last
    // kernel exceeds 32 bits while it is being summed.
    const Row rows[] = {{{0, 0, 0, 0, 1, 0, 0, 0, 0}, 3, 1, 1, 0},
                        {{1, 2, 0, -1, 0, 0, -3, 0, 0}, 3, 0, 1, 128},
                        {ramp, 5, 1, 50, 0},
                        {ramp, 5, 70, 70, 20},
                        {{3, 1, 2}, 1, 1, 6, 0},
                        {{1, 2, 3, 4, 5}, 2, 1, 15, 0},
                        {{INT32_MAX, 0, 0, 0, INT32_MAX, 0, 0, 0, INT32_MIN}, 3, INT32_MAX, INT32_MAX, -3}};
    const CDIBPtr src = NoiseImage(11, 8, PixelFormat::BGR24);
    for (const Row& row : rows) {
        for (const bool copyBorder : {false, true}) {
            const int reach = row.side / 2;
            const CDIBPtr expected = PaintSamples(src, [&](int x, int y, int channel) -> std::int64_t {
                // In an 11 by 8 image 10 - x and 7 - y are the distances to the right and bottom
                // edges. A pixel nearer to an edge than the reach has no full window.
                const bool inside = std::min({x, y, 10 - x, 7 - y}) >= reach;
                if (!inside && copyBorder) return PixelAt(src, x, y)[channel];
                std::int64_t sum = 0;
                for (int tap = 0; tap < row.side * row.side; ++tap) {
                    // The kernel starts at the bottom left of the window. Near the border the
                    // pixel itself stands in for all its neighbours.
                    const Rgba pixel = inside ? PixelAt(src, x - reach + tap % row.side, y + reach - tap / row.side)
                                              : PixelAt(src, x, y);
                    sum += std::int64_t{row.kernel[tap]} * pixel[channel];
                }
                // The division truncates toward zero, and the offset is added after it.
                return sum / row.effectiveDivisor + row.offset;
            });
            CConvolveParams params;
            params.m_kernel = row.kernel;
            params.m_divisor = row.divisor;
            params.m_offset = row.offset;
            params.m_copyBorder = copyBorder;
            EXPECT_TRUE(SameImage(CConvolve().Run(src, params), expected)) << testing::PrintToString(row.kernel);
        }
    }
    CConvolveParams params;
    EXPECT_FALSE(CConvolve().Run(NoiseImage(2, 9, PixelFormat::BGR24), params));
    params.m_kernel.pop_back();
    EXPECT_FALSE(CConvolve().Run(src, params));
}

TEST(Edges, SurroundABrightDot) {
    const CDIBPtr src = FlatImage(7, 7, PixelFormat::BGR24, {0.2, 0.2, 0.2});
    SetPixelAt(src, 3, 3, {51 + 10, 51 + 200, 51});
    const auto around = [&](int atSides, int atCorners) {
        return PaintSamples(src, [=](int x, int y, int channel) {
            // This is the squared distance: 1 at the four sides of the dot and 2 at its corners.
            // The dot itself and pixels farther away are expected to be black.
            const int distance = (x - 3) * (x - 3) + (y - 3) * (y - 3);
            return std::array{10, 200, 0}[channel] * (distance == 1 ? atSides : distance == 2 ? atCorners : 0);
        });
    };
    CEdgeDetectParams params;
    EXPECT_TRUE(SameImage(CEdgeDetect().Run(src, params), around(1, 1)));
    // Sobel weighs the sides twice, so green reaches 2 * 200 = 400 there, more than 8 bits hold.
    EXPECT_TRUE(SameImage(CSobel().Run(src, params), around(2, 1)));
}

TEST(Sobel, WritesOnlyItsBandOfADestination) {
    const CDIBPtr src = NoiseImage(9, 30, PixelFormat::BGR24);
    CPlainFilterParams params;
    const CDIBPtr whole = CSobel().Apply(src, params);
    const CDIBPtr before = NoiseImage(9, 30, PixelFormat::BGR24, 2);
    // The destination starts as a copy, so the untouched picture remains for comparing the rows
    // outside the band.
    params.m_dest = CDIBFactory::CloneDIB(before);
    params.m_bandStart = 5;
    params.m_bandEnd = 20;
    // Bands count rows from the bottom. In a height of 30, rows 5 to 19 are y = 24 down to y = 10.
    const CDIBPtr expected = PaintSamples(
        src, [&](int x, int y, int channel) { return PixelAt(y >= 10 && y < 25 ? whole : before, x, y)[channel]; });
    EXPECT_TRUE(SameImage(CSobel().Apply(src, params), expected));
}

}  // namespace
}  // namespace ovk
