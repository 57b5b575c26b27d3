#include <gmock/gmock.h>

#include "common/pimage/image/convert/color_quantizer.h"
#include "common/pimage/image/convert/color_reducer.h"
#include "common/pimage/image/convert/palette_converters.h"
#include "tests/common/pimage/image/raw_images.h"

namespace ovk::test {
namespace {

using enum PixelFormat;
using testing::ElementsAre;

// Of blue, green and red.
std::array<double, 3> MeanColor(const CDIBPtr& image) {
    std::array<double, 3> mean{};
    const double pixels = image->GetWidth() * image->GetHeight();
    for (int y = 0; y < image->GetHeight(); ++y) {
        for (int x = 0; x < image->GetWidth(); ++x) {
            const RGBTRIPLE color = image->GetPixel(x, y);
            mean = {mean[0] + color.rgbtBlue / pixels, mean[1] + color.rgbtGreen / pixels,
                    mean[2] + color.rgbtRed / pixels};
        }
    }
    return mean;
}

TEST(Quantizer, GivesEachOfFewColoursTheCentreOfItsCell) {
    const BYTE row[] = {10, 10, 10, 255, 0, 0, 0, 255, 0, 11, 9, 15};
    CColorQuantizer quantizer(4);
    EXPECT_FALSE(quantizer.SelectColors(16));
    quantizer.AddRow(row);
    ASSERT_TRUE(quantizer.SelectColors(16));
    EXPECT_THAT(quantizer.GetPalette(),
                testing::UnorderedElementsAre(RGBQUAD{12, 10, 12}, RGBQUAD{252, 2, 4}, RGBQUAD{4, 254, 4}));
}

TEST(Quantizer, CountsSaturate) {
    const BYTE black[] = {0, 0, 0};
    const BYTE white[] = {255, 255, 255};
    CColorQuantizer quantizer(1);
    for (int i = 0; i < 65535; ++i) quantizer.AddRow(white);
    for (int i = 0; i < 2 * 65536; ++i) quantizer.AddRow(black);
    ASSERT_TRUE(quantizer.SelectColors(1));
    EXPECT_THAT(quantizer.GetPalette(), ElementsAre(RGBQUAD{128, 128, 128}));
}

TEST(Quantizer, TheEarlierOfEquallyNearEntriesWins) {
    const RGBQUAD palette[] = {{255, 255, 255}, {22, 10, 12}, {2, 10, 12}};
    const BYTE pixel[] = {8, 10, 12};
    BYTE index = 0;
    CColorQuantizer quantizer(1);
    quantizer.SetPalette(palette);
    quantizer.MapRow(pixel, &index);
    EXPECT_EQ(index, 1);
}

TEST(Reducer, CubesHaveTheirKnownSizes) {
    for (const auto& [wanted, built] : {std::pair{7, 0u}, {8, 8u}, {16, 12u}, {27, 27u}, {240, 240u}, {256, 252u}}) {
        EXPECT_EQ(CColorReducer(wanted, CColorReducer::Mode::Plain, 1).GetPalette().size(), built) << wanted;
    }
}

// With two levels a component, the walk can be followed on a whole plane of errors.
TEST(Reducer, DiffusionIsSerpentineFloydSteinberg) {
    constexpr int kSide = 9;
    const CDIBPtr src = NoiseImage(kSide, kSide, Gray8);
    const CDIBPtr dst = ReduceColors(src, ReduceDither::ErrorDiffusion, 8, 8);
    int sixteenths[kSide + 1][kSide + 2] = {};
    for (int y = 0; y < kSide; ++y) {
        const int step = y % 2 == 0 ? 1 : -1;
        for (int x = step > 0 ? 0 : kSide - 1; x >= 0 && x < kSide; x += step) {
            const int wanted = std::clamp(src->GetRow(y)[x] + ((sixteenths[y][x + 1] + 8) >> 4), 0, 255);
            const int given = wanted > 128 ? 255 : 0;
            ASSERT_EQ(dst->GetPalette()[dst->GetRow(y)[x]].rgbGreen, given) << x << ", " << y;
            sixteenths[y][x + 1 + step] += 7 * (wanted - given);
            sixteenths[y + 1][x + 1 - step] += 3 * (wanted - given);
            sixteenths[y + 1][x + 1] += 5 * (wanted - given);
            sixteenths[y + 1][x + 1 + step] += wanted - given;
        }
    }
}

TEST(Reducer, DitheringKeepsTheMeanColour) {
    const CDIBPtr src = FlatImage(64, 64, BGR24, {0.31, 0.55, 0.87, 1});
    const auto near = [&](double tolerance) {
        return testing::Pointwise(testing::DoubleNear(tolerance), MeanColor(src));
    };
    EXPECT_THAT(MeanColor(ReduceColors(src, ReduceDither::Ordered, 8, 240)), near(1.5));
    EXPECT_THAT(MeanColor(ReduceColors(src, ReduceDither::ErrorDiffusion, 8, 240)), near(1));
    EXPECT_THAT(MeanColor(ReduceColors(src, ReduceDither::Ordered, 16, 0)), near(1.5));
    EXPECT_NEAR(MeanColor(ConvertPixelFormat(FlatImage(64, 64, BGR24, {0.5, 0.5, 0.5, 1}), Gray1))[0], 128, 8);
}

TEST(Reducer, UnditheredPixelsTakeTheNearestLevelOrTheirTopBits) {
    const CDIBPtr src = CreateDIB(1, 1, BGR24);
    SetPixelAt(src, 0, 0, {8, 255, 70});
    EXPECT_EQ(ReduceColors(src, ReduceDither::None, 8, 240)->GetPixel(0, 0), (RGBTRIPLE{64, 255, 0}));
    EXPECT_EQ(ReduceColors(src, ReduceDither::None, 16, 0)->GetPixel(0, 0), (RGBTRIPLE{64, 248, 8}));
}

TEST(ReduceColors, AnySourceGivesWhatItsColoursWouldAndStaysInItsPalette) {
    for (const PixelFormat format : kAllFormats) {
        const CDIBPtr src = NoiseImage(33, 21, format);
        for (const int mode : {0, 1, 2, 3}) {
            for (const int colors : {16, 256}) {
                const auto dither = static_cast<ReduceDither>(mode);
                const CDIBPtr dst = ReduceColors(src, dither, 8, colors);
                ASSERT_TRUE(SameImage(dst, ReduceColors(ConvertPixelFormat(src, BGR24), dither, 8, colors)));
                EXPECT_LE(dst->GetNumColors(), dither == ReduceDither::MedianCut ? std::min(colors, 236) : colors);
                EXPECT_LT(*std::max_element(dst->GetBits(), dst->GetBits() + dst->GetImageSize()), dst->GetNumColors());
            }
        }
    }
}

TEST(ReduceColors, AChosenPaletteBeatsTheCube) {
    const CDIBPtr src = SceneImage(120, 90, BGR24);
    const auto quality = [&](ReduceDither dither) {
        return Psnr(ConvertPixelFormat(ReduceColors(src, dither, 8, 236), BGR24), src);
    };
    EXPECT_GT(quality(ReduceDither::MedianCut), quality(ReduceDither::ErrorDiffusion) + 5);
}

TEST(ReduceColors, RefusesImpossibleRequests) {
    const CDIBPtr src = NoiseImage(4, 4, BGR24);
    const std::array<int, 3> requests[] = {{0, 8, 7},  {3, 8, 1},  {1, 8, 257}, {4, 8, 16},
                                           {0, 16, 5}, {2, 16, 0}, {0, 4, 16}};
    for (const auto& [mode, bits, colors] : requests) {
        EXPECT_FALSE(ReduceColors(src, static_cast<ReduceDither>(mode), bits, colors));
    }
    EXPECT_FALSE(ReduceColors({}, ReduceDither::None, 8, 240));
}

}  // namespace
}  // namespace ovk::test
