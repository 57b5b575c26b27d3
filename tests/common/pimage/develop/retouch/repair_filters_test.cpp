/*
 * Checks the retouching filters and their helpers on small images whose results can be worked out
 * by hand: gains around a gamma curve, clipping of shifted rectangles, texture taken from a
 * picture and added to a base, discs filled from their rim, healing and brush stamps. A shared
 * contract suite first runs the filters with the parameters set here. The tests after it pin
 * pixels, rectangles and the inputs that must be refused. HealDiagonal serves both the suite and
 * the test of a failing blend.
 */
#include <climits>
#include <cmath>

#include "common/pimage/develop/retouch/gamma_gains.h"
#include "common/pimage/develop/retouch/outside_in.h"
#include "common/pimage/develop/retouch/patch_placement.h"
#include "common/pimage/develop/retouch/repair_brush.h"
#include "common/pimage/develop/retouch/stroke_mask.h"
#include "common/pimage/develop/retouch/texture.h"
#include "tests/support/filter_contract.h"

namespace ovk {
namespace {

using namespace test;

constexpr PixelFormat k24 = PixelFormat::BGR24;
constexpr PixelFormat k64 = PixelFormat::RGBA64;

std::vector<POINT> Diagonal(SIZE size) {
    std::vector<POINT> points;
    for (int at = 0; at < std::min(size.cx, size.cy); ++at) points.push_back({at, at});
    return points;
}

// The offset points a quarter to the right and a quarter up, {10, -7} for a 40 by 30 image, so
// part of the shifted area falls outside the image and has to be clipped.
void HealDiagonal(CRepairBrushParams& params, SIZE size) {
    params.m_feather = 2;
    params.m_brushSize = 8;
    params.m_mask = FlatImage(size.cx, size.cy, PixelFormat::Gray8, {0.5});
    params.m_rect = {0, 0, size.cx, size.cy};
    params.m_offset = {size.cx / 4, -size.cy / 4};
    params.m_points = Diagonal(size);
}

TEST_FILTER_CONTRACT(Retouch, Case<CExtractTexture>("ExtractTexture"), Case<CRepairBrush>("RepairBrush", HealDiagonal),
                     Case<CRepair>("Repair",
                                   [](auto& params, SIZE size) {
                                       // Texture and base take the size of the source because
                                       // CRepair refuses a base that differs from it, as
                                       // IsAddedToTheBase shows.
                                       params.m_texture = NoiseImage(size.cx, size.cy, k24, 2);
                                       params.m_base = NoiseImage(size.cx, size.cy, k24, 3);
                                   },
                                   {.formats = {k24, PixelFormat::Gray8}}),
                     Case<COutsideIn>("OutsideIn",
                                      [](auto& params, SIZE size) {
                                          params.m_brushSize = 9;
                                          params.m_points = Diagonal(size);
                                      },
                                      {.reportsProgress = false}),
                     Case<COutsideIn>("CentralDisc", [](auto& params, SIZE) { params.m_alongStroke = false; },
                                      {.formats = {k24}}));

CDIBPtr OnePixel(PixelFormat format, Rgba pixel) {
    const CDIBPtr image = CreateDIB(1, 1, format);
    SetPixelAt(image, 0, 0, pixel);
    return image;
}

TEST(GammaWithGains, FollowsThePowerLawAndClamps) {
    const CDIBPtr linear = OnePixel(k64, {32768, 40000, 40000, 65535});
    linear->AddFlags(DIBFlags::Demosaiced);
    const auto encode = [](double value) {
        return static_cast<int>(std::lround(std::pow(value / 65535, 1 / 1.8) * 65535));
    };
    // The gain acts on the linear sample before the power law: 40000 * 0.5 is encoded as 20000,
    // while 40000 * 2 exceeds the range and stops at 65535.
    const CDIBPtr image = GammaEncodeWithGains(linear, {1.0, 0.5, 2.0, 1.0});
    EXPECT_EQ(PixelAt(image, 0, 0), (Rgba{encode(32768), encode(20000), 65535, 65535}));
    EXPECT_TRUE(image->HasFlags(DIBFlags::Demosaiced));

    // Decoding works in place and multiplies by its gains, so 2.0 undoes the 0.5 above. The third
    // channel was clamped and stays at 65535, and a negative gain ends at 0. One level of
    // difference is allowed for rounding to 16 bits twice.
    ASSERT_TRUE(GammaDecodeWithGains(image, {1.0, 2.0, 2.0, -1.0}));
    EXPECT_LE(MaxDifference(image, OnePixel(k64, {32768, 40000, 65535, 0})), 1);

    EXPECT_FALSE(GammaEncodeWithGains(OnePixel(k24, {}), {}));
    EXPECT_FALSE(GammaDecodeWithGains(OnePixel(PixelFormat::BGRA32, {}), {}));
}

TEST(ClipOffsetRect, LeavesOutTheLastRowAndColumn) {
    // The first shift is added and the second subtracted: {10, 10, 30, 60} becomes {-5, 15, 15,
    // 65}. The usable area ends at 99 by 49 in a 100 by 50 image, so 5 columns go on the left,
    // which cutOff reports; the cut at the bottom is not part of it.
    const auto patch = ClipOffsetRect({10, 10, 30, 60}, {0, 5}, {15, 0}, {100, 50});
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->rect, (RECT{0, 15, 15, 49}));
    EXPECT_EQ(patch->cutOff, (POINT{5, 0}));
    EXPECT_FALSE(ClipOffsetRect({10, 10, 30, 30}, {0, 0}, {0, 30}, {100, 50}));
    // The left edge moves to 99, the column that is left out, so nothing remains.
    EXPECT_FALSE(ClipOffsetRect({10, 10, 30, 30}, {89, 0}, {0, 0}, {100, 50}));
}

TEST(Texture, IsTheBrightnessAroundMidGray) {
    const auto extract = [](PixelFormat format, Rgba pixel, int level) {
        CExtractTextureParams params;
        params.m_level = level;
        return PixelAt(CExtractTexture().Run(OnePixel(format, pixel), params), 0, 0);
    };
    // A brightness of 20 on top of the 8-bit middle of 128 gives 148. The level is subtracted, so
    // INT_MIN below must saturate at white instead of overflowing.
    EXPECT_EQ(extract(k24, {30, 20, 10}, 0), (Rgba{148, 148, 148, 255}));
    EXPECT_EQ(extract(k24, {250, 250, 250}, INT_MIN), (Rgba{255, 255, 255, 255}));
    // The samples add up to 602, a third of which is 200 without its fraction; 200 - 250 + 32768 =
    // 32718. The fourth sample passes through.
    EXPECT_EQ(extract(k64, {300, 200, 102, 7}, 250), (Rgba{32718, 32718, 32718, 7}));
}

TEST(Texture, IsAddedToTheBase) {
    CRepairParams params;
    const auto repair = [&](PixelFormat format, int texture) {
        params.m_base = OnePixel(format, {0, 100, 200});
        params.m_texture = OnePixel(format, {texture, texture, texture});
        return PixelAt(CRepair().Run(OnePixel(format, {1, 2, 3, 255}), params), 0, 0);
    };
    EXPECT_EQ(repair(k64, 32768), (Rgba{0, 100, 200, 255}));
    // The texture counts as its distance from the middle: 138 - 128 adds 10, and 0 below subtracts
    // 128, which leaves 72 of 200 and clamps the other two at 0. The source colours 1, 2, 3 do not
    // show in the result.
    EXPECT_EQ(repair(k24, 138), (Rgba{10, 110, 210, 255}));
    EXPECT_EQ(repair(k24, 0), (Rgba{0, 0, 72, 255}));

    // The lambda holds params by reference, so the 1 by 1 k24 images of its last call are still
    // set. The source then differs first in size, then in format, and at last the base is gone.
    EXPECT_FALSE(CRepair().Run(CreateDIB(2, 1, k24), params));
    EXPECT_FALSE(CRepair().Run(CreateDIB(1, 1, k64), params));
    params.m_base.Release();
    EXPECT_FALSE(CRepair().Run(CreateDIB(1, 1, k24), params));
}

TEST(OutsideIn, FillsADiscFromTheRingAroundIt) {
    // Red is the distance from the centre and green the side. The centre lies one row above the stroke's point.
    const auto distance = [](int x, int y) { return std::hypot(x - 30, y - 19); };
    const CDIBPtr src = PaintImage(60, 50, k24, [&](int x, int y) {
        return UnitColor{distance(x, y) / 255, y < 19 ? 1.0 : 0.0};
    });
    COutsideInParams params;
    params.m_brushSize = 20;
    // The second point gets no disc of its own: the pixels around it lie further than 9 from the
    // centre and must equal the source.
    params.m_points = {{30, 20}, {45, 20}};
    params.m_rect = {10, 5, 55, 40};
    const CDIBPtr filled = COutsideIn().Run(src, params);
    ASSERT_EQ(filled->GetSize(), (SIZE{45, 35}));
    for (int y = 5; y < 40; ++y) {
        for (int x = 10; x < 55; ++x) {
            const Rgba pixel = PixelAt(filled, x - 10, y - 5);
            if (distance(x, y) > 9) {
                ASSERT_EQ(pixel, PixelAt(src, x, y));
            } else if (distance(x, y) < 5) {  // Further out, a few pixels lie between two rays.
                // A brush of 20 has a radius of 10, and red on that rim is 10, so the filled
                // middle must be about 10 too. Green shows that a pixel takes its colour from its
                // own side; row 19 is the border between the sides and is exempt.
                ASSERT_NEAR(pixel[0], 10, 1);
                ASSERT_TRUE(y == 19 || pixel[1] == PixelAt(src, x, y)[1]);
            }
        }
    }

    // Sizes that are negative, too small or huge leave the picture as it was, cut to m_rect,
    // whereas a stroke without points gives no image.
    for (const int brushSize : {-5, 1, INT_MAX}) {
        params.m_brushSize = brushSize;
        EXPECT_TRUE(SameImage(COutsideIn().Run(src, params), Window(src, params.m_rect))) << brushSize;
    }
    params.m_points.clear();
    EXPECT_FALSE(COutsideIn().Run(src, params));
}

TEST(OutsideIn, CentralDiscTakesTheMeanOfTheCorners) {
    const CDIBPtr flat = FlatImage(20, 20, k24, {0.2, 0.4, 0.6});
    const CDIBPtr spotted = CDIBFactory::CloneDIB(flat);
    // The spot lies inside the disc and away from the corners, so it must vanish without tinting
    // the fill.
    SetPixelAt(spotted, 3, 10, {255, 0, 0});
    COutsideInParams params;
    params.m_alongStroke = false;
    EXPECT_TRUE(SameImage(COutsideIn().Run(spotted, params), flat));
}

TEST(RepairBrush, ClipsBothRectanglesAlike) {
    const auto rects = [](RECT rect, POINT offset) {
        CRepairBrushParams params;
        params.m_rect = rect;
        params.m_offset = offset;
        // A missing result becomes two empty rectangles, which the last two cases expect.
        const auto found = CalcRepairRects(CreateDIB(100, 40, k24), params).value_or(RepairRects{});
        return std::vector{found.destination, found.source};
    };
    // The source would start at -5. The 5 columns cut there are cut from the destination too, so
    // both stay 15 wide and matched pixel for pixel.
    EXPECT_EQ(rects({10, 10, 30, 30}, {-15, 0}), (std::vector<RECT>{{15, 10, 30, 30}, {0, 10, 15, 30}}));
    // Here both stick out on the right, by 10 and by 15, and the larger cut counts for both.
    EXPECT_EQ(rects({90, 0, 110, 20}, {5, 30}), (std::vector<RECT>{{90, 0, 95, 10}, {95, 30, 100, 40}}));
    EXPECT_EQ(rects({10, 10, 30, 30}, {90, 0}), std::vector<RECT>(2));
    EXPECT_EQ(rects({10, 10, 30, 30}, {INT_MIN, INT_MAX}), std::vector<RECT>(2));
}

TEST(RepairBrush, AFailedBlendIsAFailure) {
    const CDIBPtr src = SceneImage(40, 30, k24);
    CRepairBrushParams params;
    HealDiagonal(params, src->GetSize());
    EXPECT_TRUE(HealRegion(CreateDIB(40, 30, k24), src, params));
    // The RGB555 destination cannot be blended into, and HealRegion has to pass that on.
    EXPECT_FALSE(HealRegion(CreateDIB(40, 30, PixelFormat::RGB555), src, params));
}

TEST(BrushStamp, IsASoftDiscThatIsMadeOnce) {
    BrushStampCache cache;
    const CDIBPtr stamp = MakeBrushStamp(cache, 20, 3, 16);
    // The feather is added on both sides: 20 + 2 * 3 = 26.
    ASSERT_EQ(stamp->GetSize(), (SIZE{26, 26}));
    EXPECT_EQ(PixelAt(stamp, 13, 13)[0], 65535);
    // This pixel lies half a pixel inside the nominal radius of 10, in the soft edge, hence the
    // wide tolerance.
    EXPECT_NEAR(PixelAt(stamp, 3, 12)[0], 22000, 6000);
    EXPECT_EQ(PixelAt(stamp, 0, 0)[0], 0);
    // Equal arguments return the same image from the cache, while another bit depth needs a stamp
    // of its own.
    EXPECT_EQ(MakeBrushStamp(cache, 20, 3, 16), stamp);
    EXPECT_EQ(MakeBrushStamp(cache, 20, 3, 8)->GetFormat(), PixelFormat::Gray8);
    EXPECT_FALSE(MakeBrushStamp(cache, INT_MAX, INT_MAX, 8));
}

}  // namespace
}  // namespace ovk
