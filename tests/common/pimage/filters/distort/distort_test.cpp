/*
 * Tests the distortion filters largely by asking where each output pixel was read. Coordinates
 * paints column and row into red and green, so a filtered copy reveals its source positions, and
 * ExpectMapping compares those with a formula on the offset from the centre. Swirl and radial
 * waves are also compared exactly with a plain rewrite of their arithmetic, while shading, tiles,
 * weave and the smoothed disc have expectations of their own.
 */
#include <climits>
#include <cmath>
#include <complex>
#include <numbers>

#include "common/pimage/filters/distort/antialias_around_circle.h"
#include "common/pimage/filters/distort/bulge.h"
#include "common/pimage/filters/distort/scattered_tiles.h"
#include "common/pimage/filters/distort/shear.h"
#include "common/pimage/filters/distort/swirl.h"
#include "common/pimage/filters/distort/waves.h"
#include "common/pimage/filters/distort/weave.h"
#include "platform/rect.h"
#include "platform/runtime_random.h"
#include "tests/support/filter_contract.h"

namespace ovk {
namespace {

using namespace test;

TEST_FILTER_CONTRACT(Distort, Case<CSwirl>("Swirl", [](auto& params, SIZE) { params.m_angle = 120; }),
                     Case<CBulge>("Bulge", [](auto& params, SIZE) { params.m_amount = -300; }),
                     Case<CRipple>("Ripple", [](auto& params, SIZE) { params.m_amplitude = 50; }),
                     Case<CRadialWaves>("RadialWaves", [](auto& params, SIZE) { params.m_amplitude = 900; }),
                     Case<CShear>("Shear", [](auto& params, SIZE) { params.m_amount = 100; }, {.keepsOpaque = false}),
                     Case<CAntialiasAroundCircle>("Disc"), Case<CScatteredTiles>("ScatteredTiles"),
                     Case<CWeave>("Weave"));

// Positions in the picture, with the imaginary part counting from the bottom.
using Point = std::complex<double>;

// Sides of 160 and 120 have a diagonal of exactly 200, so a radius of 400 thousandths is 80
// pixels, and both coordinates fit in a byte.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr double kDiagonal = 200.0;
constexpr Point kCenter{80, 60};
constexpr COLORREF kFill = RGB(1, 2, 250);
constexpr Rgba kFillPixel{1, 2, 250, 255};

// Red is the column and green the row from the bottom, so a result tells where each pixel was read.
CDIBPtr Coordinates() {
    return PaintImage(kWidth, kHeight, PixelFormat::BGR24, [](int x, int y) {
        return UnitColor{x / 255.0, (kHeight - 1 - y) / 255.0, 0.0};
    });
}

// `source` maps an offset from the centre to the offset that is read, with a `bias` from truncating.
template <class Filter>
void ExpectMapping(typename Filter::Params params, const std::function<Point(Point)>& source, double bias = 0.0) {
    // Coordinates leaves blue at 0, so a blue of 250 marks a pixel that was read from outside the
    // picture.
    params.m_fillColor = kFill;
    const CDIBPtr result = Filter().Run(Coordinates(), params);
    ASSERT_TRUE(result);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Memory row y counts from the bottom, as do the imaginary part and the green channel.
            const Point read = source(Point(x, y) - kCenter) + kCenter;
            // Distance to the nearest border, negative outside. Within one pixel of the border,
            // rounding decides between picture and fill, so those pixels are left unchecked.
            const double margin = std::min({read.real(), read.imag(), kWidth - read.real(), kHeight - read.imag()});
            const Rgba pixel = PixelAtMemoryRow(result, x, y);
            if (margin < -1.0) {
                ASSERT_EQ(pixel, kFillPixel) << x << ", " << y;
            } else if (margin > 1.0) {
                // Rounding to the nearest pixel errs by at most 0.5; truncating errs downward by
                // up to 1, which a bias of -0.5 centres.
                ASSERT_NEAR(pixel[0], read.real() + bias, 0.51) << x << ", " << y;
                ASSERT_NEAR(pixel[1], read.imag() + bias, 0.51) << x << ", " << y;
            }
        }
    }
}

TEST(Swirl, TurnsByTheFullAngleAtTheCenterAndNotAtTheRim) {
    CSwirlParams params;
    params.m_radius = 400;
    params.m_falloff = 2;
    // With the edge not kept, positions beyond the picture take the fill colour that ExpectMapping
    // looks for.
    params.m_keepEdge = false;
    for (const int angle : {0, 150, -60}) {
        params.m_angle = angle;
        ExpectMapping<CSwirl>(params, [&](Point offset) {
            // Beyond the rim the ratio is held at 1, where the cosine is 0 and nothing turns.
            // Squaring the share stands for the falloff of 2; an angle of 150 turns the centre by
            // 135 degrees.
            const double share = std::cos(std::min(std::abs(offset) / 80, 1.0) * std::numbers::pi / 2);
            return offset * std::polar(1.0, angle * std::numbers::pi / 200 * share * share);
        });
    }
}

TEST(Swirl, KeepsCoordinatesThatAreUnmappedOrLeaveTheImage) {
    CSwirlParams params;
    params.m_radius = 1000;
    params.m_angle = 100;
    const Rgba kept = PixelAtMemoryRow(CSwirl().Run(Coordinates(), params), 155, 60);
    // The turned position is near column 100 and row 132; that row lies above the picture, so the
    // row alone falls back to 60.
    EXPECT_EQ(kept, (Rgba{100, 60, 0, 255}));
    params.m_mapX = false;
    // Ten pixels right of the centre the turn is nearly a quarter: row 70 is read, while the
    // unmapped column stays 90.
    EXPECT_EQ(PixelAtMemoryRow(CSwirl().Run(Coordinates(), params), 90, 60), (Rgba{90, 70, 0, 255}));
}

// The swirl read by hand, in memory rows: a quarter turn of 1.570796325 across the radius, and a turn per step of the
// angle of pi/200 in single precision. On this square each case puts a source position within 1e-5 of a whole pixel.
TEST(Swirl, ReadsTheNearestPixelOfTheExactTurn) {
    constexpr int kSide = 400;
    const CDIBPtr image = PaintImage(kSide, kSide, PixelFormat::BGR24, [](int x, int y) {
        const int row = kSide - 1 - y;
        // Coordinates up to 399 do not fit in a byte, so blue carries what is left over: column
        // 300 and row 10 become 44, 10 and 1.
        return UnitColor{x % 256 / 255.0, row % 256 / 255.0, (x / 256 + 2 * (row / 256)) / 255.0};
    });
    const auto pixelOf = [](int x, int row) { return Rgba{x % 256, row % 256, x / 256 + 2 * (row / 256), 255}; };
    const struct { int angle, falloff, radius; } cases[] = {{200, 3, 1000}, {-200, 2, 700}, {150, 1, 700}};
    for (const auto& [angle, falloff, radius] : cases) {
        CSwirlParams params;
        params.m_angle = angle;
        params.m_falloff = falloff;
        params.m_radius = radius;
        const CDIBPtr result = CSwirl().Run(image, params);
        const double center = std::trunc(500 * 0.001f * kSide);
        const double rim = std::hypot(kSide, kSide) * radius * 0.001;
        const int rimWhole = static_cast<int>(rim);
        for (int row = 0; row < kSide; ++row) {
            for (int x = 0; x < kSide; ++x) {
                const int dx = x - static_cast<int>(center), dy = row - static_cast<int>(center);
                const double d = std::sqrt(dx * dx + dy * dy);
                Rgba expected = pixelOf(x, row);
                // The smallest rim in these cases is about 396 pixels and the farthest corner is
                // 283 from the centre, so the whole square is turned.
                if (!(std::abs(dx) >= rimWhole && std::abs(dy) >= rimWhole) && d < rim) {
                    const double turn = std::pow(std::cos(d / rim * 1.5707963249999999), falloff) * std::abs(angle) *
                                        0.015707963705062868;
                    const double theta = std::atan2(dy, dx) + (angle > 0 ? turn : -turn);
                    double sx = std::cos(theta) * d + center + 0.5, sy = std::sin(theta) * d + center + 0.5;
                    // Each coordinate falls back on its own, after the 0.5 for rounding has been
                    // added.
                    if (sx < 0 || sx >= kSide) sx = x;
                    if (sy < 0 || sy >= kSide) sy = row;
                    expected = pixelOf(static_cast<int>(sx), static_cast<int>(sy));
                }
                ASSERT_EQ(PixelAtMemoryRow(result, x, row), expected) << angle << ' ' << x << ", " << row;
            }
        }
    }
}

TEST(Bulge, SwellsOrPinchesInsideTheRim) {
    CBulgeParams params;
    params.m_radius = 250;
    for (const Interpolation interpolation : {Interpolation::Nearest, Interpolation::Bilinear}) {
        params.m_interpolation = interpolation;
        for (const int amount : {200, -200}) {
            params.m_amount = amount;
            const auto source = [&](Point offset) {
                const double share = std::abs(offset) / 50;
                if (share >= 1.0) return offset;
                // The two curves undo each other: half way to the rim, a positive amount reads at
                // 1/3 of the radius and enlarges, a negative one reads at about 0.66 and shrinks.
                return std::polar(50 * (amount > 0 ? (std::pow(4, share) - 1) / 3 : std::log2(3 * share + 1) / 2),
                                  std::arg(offset));
            };
            ExpectMapping<CBulge>(params, source, -0.5);
        }
    }
}

TEST(Ripple, MovesPixelsAlongTheirRadius) {
    CRippleParams params;
    params.m_amplitude = 20;
    params.m_wavelength = 50;
    params.m_keepEdge = false;
    ExpectMapping<CRipple>(params, [](Point offset) {
        // At an offset of 2 pi the sine is 1 and the pixel 8 farther out is read. The sine turns
        // negative only beyond 4 pi, about 12.6, so the length never drops below 0, which
        // std::polar requires.
        return (std::abs(offset) + 8 * std::sin(std::abs(offset) / 4)) * std::polar(1.0, std::arg(offset));
    });
}

TEST(RadialWaves, StretchEachRadiusByItsAngle) {
    CRadialWavesParams params;
    params.m_amplitude = 1500;
    params.m_wavelength = 493;
    params.m_keepEdge = false;
    ExpectMapping<CRadialWaves>(params,
                                [](Point offset) { return offset * (1 + 0.15 * std::sin(7 * std::arg(offset))); });
}

// Where radial waves read for pixel (x, y), written out as the effect is defined: single precision except for the
// distance and the displacement.
std::pair<int, int> RadialWavesSource(const CRadialWavesParams& params, int x, int y) {
    const float cx = static_cast<float>(params.m_centerX) * 0.001f * kWidth;
    const float cy = static_cast<float>(params.m_centerY) * 0.001f * kHeight;
    const float diagonal = std::sqrt(static_cast<float>(kWidth * kWidth + kHeight * kHeight));
    const float amplitude = static_cast<float>(params.m_amplitude) * 0.0001f * diagonal;
    const float lobes = 500.0f - static_cast<float>(params.m_wavelength);
    const double d = std::sqrt((x - static_cast<double>(cx)) * (x - static_cast<double>(cx)) +
                               (y - static_cast<double>(cy)) * (y - static_cast<double>(cy)));
    const float theta = std::atan2(static_cast<float>(y) - cy, static_cast<float>(x) - cx);
    const float s = std::sin(lobes * theta);
    // Mathematically the diagonal cancels, leaving 0.15 * s * d for an amplitude of 1500. The
    // order of the operations still matters, because rounding can decide which pixel is read.
    const double e = amplitude * s * d / diagonal;
    double sx = std::cos(theta) * (d + e) + cx + 0.5;
    double sy = std::sin(theta) * (d + e) + cy + 0.5;
    // The negated form would also send a NaN to the pixel's own column.
    if (!(sx >= 0 && sx < kWidth)) sx = x;
    if (!(sy >= 0 && sy < kHeight)) sy = y;
    return {static_cast<int>(sx), static_cast<int>(sy)};
}

TEST(RadialWaves, ReadTheNearestPixelOfTheExactMapping) {
    struct Setting {
        int centerX, centerY, amplitude, wavelength;
    };
    // The wavelengths give 500 minus their value as lobes: 7, 20, 30, 3 and 200. The fourth
    // centre, at column 0 and row 120, is a corner just past the last row.
    for (const Setting setting : {Setting{500, 500, 1500, 493},
                                  {317, 650, 2300, 480},
                                  {730, 250, -1200, 470},
                                  {0, 1000, 3000, 497},
                                  {555, 444, 700, 300}}) {
        CRadialWavesParams params;
        params.m_centerX = setting.centerX;
        params.m_centerY = setting.centerY;
        params.m_amplitude = setting.amplitude;
        params.m_wavelength = setting.wavelength;
        const CDIBPtr result = CRadialWaves().Run(Coordinates(), params);
        ASSERT_TRUE(result);
        int misread = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const auto [sx, sy] = RadialWavesSource(params, x, y);
                const Rgba pixel = PixelAtMemoryRow(result, x, y);
                misread += pixel[0] != sx || pixel[1] != sy;
            }
        }
        EXPECT_EQ(misread, 0) << setting.centerX << ", " << setting.amplitude;
    }
}

TEST(Waves, ShadeTheColorsAndNotAlpha) {
    // On a flat colour displacement is invisible, so only the shading can change a sample.
    const CDIBPtr src = FlatImage(kWidth, kHeight, PixelFormat::BGRA32, {0.4, 0.4, 0.0, 0.2});
    CRippleParams ripple;
    ripple.m_shading = 50;
    // Red and green go from 102 to 60; blue is 0 already and stays there, and alpha keeps its 51.
    EXPECT_EQ(PixelAtMemoryRow(CRipple().Run(src, ripple), 88, 60), (Rgba{60, 60, 0, 51}));  // 50 sin(1) is 42.
    CRadialWavesParams radial;
    radial.m_shading = 90;
    radial.m_wavelength = 499;
    // The pixel is 30 right of and 40 below the centre, so 50 away, and the sine of its angle is
    // -0.8: 90 becomes 72, scaled by 50 / 200 to 18. The negative sine brightens blue from 0.
    const int shade = static_cast<int>(72 * 50 / kDiagonal);
    EXPECT_NEAR(PixelAtMemoryRow(CRadialWaves().Run(src, radial), 110, 20)[2], shade, 1);
}

TEST(Shear, SlidesRowsOrColumnsAboutThePivot) {
    CShearParams params;
    EXPECT_TRUE(SameImage(CShear().Run(Coordinates(), params), Coordinates()));
    params.m_amount = 100;
    params.m_pivot = 250;
    params.m_interpolation = Interpolation::Nearest;
    // The row that stays in place is 90, a quarter down from the top; in the vertical case it is
    // column 120, a quarter in from the right. Row 60 reads 9 columns to the left.
    ExpectMapping<CShear>(
        params, [](Point offset) { return offset + 0.3 * (offset.imag() - 30); }, -0.5);
    params.m_vertical = true;
    ExpectMapping<CShear>(
        params, [](Point offset) { return offset + Point(0, 0.3 * (offset.real() - 40)); }, -0.5);
}

TEST(Distortions, SurviveExtremeSettings) {
    // Negating, adding or scaling such values in int would overflow. The test asks only that an
    // image comes back, not what it shows.
    for (const int extreme : {INT_MIN, INT_MAX}) {
        CBulgeParams bulge;
        bulge.m_radius = bulge.m_amount = bulge.m_centerX = extreme;
        EXPECT_TRUE(CBulge().Run(Coordinates(), bulge));
        CRadialWavesParams waves;
        waves.m_amplitude = waves.m_wavelength = waves.m_shading = waves.m_centerY = extreme;
        EXPECT_TRUE(CRadialWaves().Run(Coordinates(), waves));
        CWeaveParams weave;
        weave.m_strandWidth = weave.m_gapWidth = extreme;
        EXPECT_TRUE(CWeave().Run(Coordinates(), weave));
    }
}

TEST(AntialiasAroundCircle, BlendsOnePixelOfRim) {
    CAntialiasAroundCircleParams params;
    params.m_fillColor = RGB(0, 0, 100);
    const CDIBPtr result = CAntialiasAroundCircle().Run(FlatImage(210, 100, PixelFormat::BGR24, {1, 0, 0}), params);
    EXPECT_EQ(PixelAtMemoryRow(result, 105 + 47, 50), (Rgba{255, 0, 0, 255}));
    // On the rim 157 of 255 is about 0.62 of the picture, and 38 of 100 is the remaining 0.38 of
    // the fill.
    EXPECT_EQ(PixelAtMemoryRow(result, 105 + 48, 50), (Rgba{157, 0, 38, 255}));
    EXPECT_EQ(PixelAtMemoryRow(result, 105 + 49, 50), (Rgba{0, 0, 100, 255}));
}

TEST(ScatteredTiles, EqualsLayingThemPixelByPixel) {
    CScatteredTilesParams params;
    params.m_tileWidth = 710;   // 14 pixels.
    params.m_tileHeight = 460;  // 9 pixels.
    params.m_maxShift = 210;    // 12 pixels.
    params.m_seed = 42;
    params.m_fillColor = kFill;
    const CDIBPtr src = Coordinates();
    const CDIBPtr expected = FlatImage(kWidth, kHeight, PixelFormat::BGR24, {1 / 255.0, 2 / 255.0, 250 / 255.0});
    platform::RuntimeRandom random(42);
    // The loop order is part of the expectation: tiles draw their random numbers from the bottom
    // row up and from left to right, and later tiles cover earlier ones.
    for (int bottom = 0; bottom < kHeight; bottom += 9) {
        for (int left = 0; left < kWidth; left += 14) {
            // One draw shifts a tile equally in both directions. The divisor is 2730, so a draw of
            // 0 gives -6 and one of 32760 gives 6.
            const int shift = random.Next() / (32767 / 12) - 6;
            for (int y = bottom; y < std::min(bottom + 9, kHeight); ++y) {
                for (int x = left; x < std::min(left + 14, kWidth); ++x) {
                    if (!PtInRect(src->GetRect(), {x + shift, y + shift})) continue;
                    // Columns 0 and 13 and rows 0 and 8 are the first and last of a 14 x 9 tile; a
                    // tile cut off by the border can lack its far sides.
                    const bool outline = (x - left) % 13 == 0 || (y - bottom) % 8 == 0;
                    // The target row is turned to count from the top. Reading from src keeps
                    // earlier tiles out of later ones.
                    SetPixelAt(expected, x + shift, kHeight - 1 - y - shift,
                               outline ? kFillPixel : PixelAtMemoryRow(src, x, y));
                }
            }
        }
    }
    EXPECT_TRUE(SameImage(CScatteredTiles().Run(src, params), expected));
}

TEST(Weave, DarkensStrandsWhereTheyDive) {
    constexpr int kStrand = 12;
    constexpr int kPeriod = kStrand + 4;
    // The sides of the even and of the odd strands.
    const std::vector<int> sides[] = {{12, 32, 44, 64, 76, 96}, {16, 28, 48, 60, 80, 92}};
    // Even strands are on top from 12 to 32 and 44 to 64, odd ones up to 16 and from 28 to 48; at
    // these sides they go under and darken. At the side itself 255 - 204 = 51 remains, 3 pixels
    // away it is 237, and from 6 on there is no shade.
    const auto shaded = [&](int position, int parity) {
        int distance = INT_MAX;
        for (const int side : sides[parity]) distance = std::min(distance, std::abs(side - position));
        return distance < 6 ? 255 - static_cast<int>(204 * std::pow(0.3, 4.0 * distance / 6)) : 255;
    };
    CWeaveParams params;
    params.m_gapWidth = 70;  // 3 pixels, made even.
    const CDIBPtr white = FlatImage(kWidth, kHeight, PixelFormat::BGR24, {1, 1, 1});
    const CDIBPtr result = CWeave().Run(white, params);
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 90; ++x) {
            int expected = y % kPeriod < kStrand ? shaded(x, y / kPeriod % 2) : 0;
            // A column strand shows in the gaps between row strands and at crossings where the two
            // indices have an even sum. Its parity is reversed because it is on top just where the
            // row strand is not.
            if (x % kPeriod < kStrand && (y % kPeriod >= kStrand || (x / kPeriod + y / kPeriod) % 2 == 0)) {
                expected = shaded(y, 1 - x / kPeriod % 2);
            }
            ASSERT_EQ(PixelAtMemoryRow(result, x, y)[0], expected) << x << ", " << y;
        }
    }
    params.m_strandWidth = 1;
    EXPECT_TRUE(SameImage(CWeave().Run(white, params), CreateDIBLike(*white)));
}

}  // namespace
}  // namespace ovk
