// A heal, step by step: the detail of its source taken at the brightness under the hard mask, laid over the
// surroundings blurred by a fifth of the brush, and blended in through the feathered mask.
#include "common/pimage/develop/retouch/outside_in.h"
#include "common/pimage/develop/retouch/repair_brush.h"
#include "common/pimage/develop/retouch/tent_blur.h"
#include "common/pimage/develop/retouch/texture.h"
#include "common/pimage/filters/framework/filter_utilities.h"
#include "common/pimage/image/blend/blend_layer.h"
#include "common/pimage/image/convert/convert.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{80, 40};
constexpr RECT kRect{44, 8, 72, 32};
constexpr POINT kOffset{-40, 0};

// The source of the detail, left of x = 30, is black on one side of a hard edge and white on the other, or, when
// `textured`, a grainy mid-grey there: white clips the detail, so only grey shows how wide its blur is. The healed part
// is busy.
CDIBPtr EdgeAndBusyImage(PixelFormat format, bool textured) {
    return PaintImage(kSize.cx, kSize.cy, format, [textured](int x, int y) {
        if (x < 12) return UnitColor{0.02, 0.03, 0.01, 1};
        if (x < 30) {
            if (!textured) return UnitColor{0.97, 0.95, 0.99, 1};
            const double grain = ((x * 5 + y * 3) % 7 - 3) / 40.0;
            return UnitColor{0.5 + grain, 0.45 - grain / 2, 0.55 + grain, 1};
        }
        return UnitColor{(x * 7 % 23) / 23.0, (y * 5 % 17) / 17.0, ((x + y) % 11) / 11.0, 1};
    });
}

// Takes from `texture` the source's brightness blurred by three fifths of the brush, and gives it the level instead.
void RemoveCoarseDetail(const CDIBPtr& source, const CDIBPtr& texture, int level, int brushSize) {
    const CDIBPtr coarse = TentBlur(source, static_cast<float>(brushSize * 0.6));
    ASSERT_TRUE(coarse);
    const int max = MaxSample(texture);
    for (int y = 0; y < texture->GetHeight(); ++y) {
        for (int x = 0; x < texture->GetWidth(); ++x) {
            const Rgba blurred = PixelAt(coarse, x, y);
            const int shift = level - (blurred[0] + blurred[1] + blurred[2]) / 3;
            Rgba pixel = PixelAt(texture, x, y);
            for (int c = 0; c < 3; ++c) pixel[c] = std::clamp(pixel[c] + shift, 0, max);
            SetPixelAt(texture, x, y, pixel);
        }
    }
}

CDIBPtr HealedByHand(const CDIBPtr& image, const CRepairBrushParams& params) {
    const auto rects = CalcRepairRects(image, params);
    if (!rects) return {};
    const RECT d = rects->destination;
    const CDIBPtr mask = Window(params.m_mask, d);
    const CDIBPtr source = Window(image, rects->source);

    COutsideInParams fill;
    fill.m_brushSize = params.m_brushSize;
    fill.m_rect = d;
    fill.m_points = params.m_points;
    const CDIBPtr surroundings = COutsideIn().Run(image, fill);
    const CDIBPtr softMask = params.m_feather >= 1 ? TentBlur(mask, params.m_feather) : mask;
    const int level = image->Is16BitPerSample() ? AverageBrightness64(source, mask) : AverageBrightness24(source, mask);
    CExtractTextureParams extract;
    extract.m_level = level;
    CRepairParams repair;
    repair.m_texture = CExtractTexture().Run(source, extract);
    if (!repair.m_texture) return {};
    RemoveCoarseDetail(source, repair.m_texture, level, params.m_brushSize);
    repair.m_base = TentBlur(surroundings, static_cast<float>(params.m_brushSize * 0.2));
    const CDIBPtr patch = CRepair().Run(source, repair);
    const CDIBPtr coverage =
        ConvertPixelFormat(softMask, image->Is16BitPerSample() ? PixelFormat::Gray16 : PixelFormat::Gray8);
    const CDIBPtr healed = CDIBFactory::CloneDIB(image);
    if (!patch || !coverage ||
        !BlendLayer(healed, {}, patch, coverage, {.x = d.left, .y = d.top, .opacityPercent = 100}))
        return {};
    return healed;
}

TEST(HealSteps, TakeTheLevelUnderTheHardMaskAndTheRadiiAsSharesOfTheBrush) {
    // Brushes whose fifth and three fifths fall between whole pixels, with and without a feather; at 14 and 16 the
    // blurs' widths fall just short of a rounding.
    const struct { int brushSize, feather; } cases[] = {{13, 0}, {13, 3}, {17, 2}, {22, 4}, {19, 1}, {16, 2}, {14, 3}};
    for (const auto& [format, textured] : {std::pair{PixelFormat::BGR24, false},
                                           {PixelFormat::RGBA64, false},
                                           {PixelFormat::BGR24, true},
                                           {PixelFormat::RGBA64, true}}) {
        const CDIBPtr image = EdgeAndBusyImage(format, textured);
        for (const auto& [brushSize, feather] : cases) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(format) << (textured ? ", grey" : ", white")
                                            << ", brush " << brushSize << ", feather " << feather);
            CRepairBrushParams params;
            params.m_brushSize = brushSize;
            params.m_feather = feather;
            params.m_rect = kRect;
            params.m_offset = kOffset;
            // The mask's hard edge lies over the source's: a feather reaches across it, the hard mask does not.
            params.m_mask =
                PaintImage(kSize.cx, kSize.cy, format == PixelFormat::RGBA64 ? PixelFormat::Gray16 : PixelFormat::Gray8,
                           [](int x, int) { return UnitColor{x >= 52 && x < 66 ? 1.0 : 0.0}; });
            params.m_points = {{55, 20}, {56, 20}, {57, 20}, {58, 21}, {59, 22}, {60, 22}};
            const CDIBPtr expected = HealedByHand(image, params);
            ASSERT_TRUE(expected);
            const CDIBPtr healed = CDIBFactory::CloneDIB(image);
            ASSERT_TRUE(HealRegion(healed, image, params));
            EXPECT_TRUE(SameImage(healed, expected));
        }
    }
}

}  // namespace
}  // namespace ovk::test
