/*
 * Compares CVariableBlur with a slow reference that sums every box directly, both for a mask with
 * an amount and for a develop recipe whose adjustments set the radius. BlurLine blurs one row or
 * column by the rules of its pass, and Reference sends the image through it in four sweeps, asking
 * a callback for the radius at each pixel. The RecipeBlur fixture holds a recipe and the
 * parameters that point to it; its tests paint masks into the recipe and vary scale, cropping and
 * overlay.
 */
#include "common/pimage/d2d/cpu/variable_blur.h"

#include <cmath>

#include "common/pimage/develop/settings/develop_params.h"
#include "tests/common/pimage/d2d/cpu/box_mean.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

// A mask treats rows and columns alike, while a recipe has different limits and rounding for each.
enum class Pass { Mask, RecipeRow, RecipeColumn };

// `out` starts as a copy, so alpha and the pixels passed over keep their values. Boxes are
// averaged over `in`; `inPlace` matters only to the three taps, whose earlier neighbour is then
// already blurred.
std::vector<Rgba> BlurLine(const std::vector<Rgba>& in, const std::vector<float>& radii, Pass pass, bool inPlace) {
    std::vector<Rgba> out = in;
    for (int i = 0; i < std::ssize(in); ++i) {
        const float r = radii[i];
        // A radius of 0 or less, as positive sharpness gives, leaves the pixel alone. Radii below
        // 0.01 are skipped in recipe rows only.
        if (r <= 0 || (pass == Pass::RecipeRow && r < 0.01f)) continue;
        // At 1.995 a recipe's row still mixes three taps and its column averages a box. Under a
        // mask there are boxes at every radius.
        const bool small = (pass == Pass::RecipeRow && r < 2) || (pass == Pass::RecipeColumn && r <= 1.99f);
        for (int c = 0; c < 3; ++c) {
            // The first and last pixels have a neighbour on one side only, so they take a box even
            // at a small radius.
            if (small && i > 0 && i + 1 < std::ssize(in)) {
                const int mean = ((inPlace ? out : in)[i - 1][c] + in[i + 1][c]) / 2;
                out[i][c] = static_cast<int>(mean * (r / 2) + in[i][c] * (1 - r / 2));
            } else if (pass == Pass::RecipeColumn) {
                // One box of the nearest whole radius; in the default rounding mode halves go to
                // the even number, so 2.5 gives 2.
                out[i][c] = BoxMean(in, i, std::lrint(r), c);
            } else {
                // The two boxes are weighted by distance: 2.25 takes three quarters of the box of
                // radius 2 and one quarter of that of radius 3. At a whole radius the inner box
                // has weight 0.
                const int whole = static_cast<int>(std::ceil(r));
                const int outer = BoxMean(in, i, whole, c);
                out[i][c] = static_cast<int>((BoxMean(in, i, whole - 1, c) - outer) * (whole - r) + outer);
            }
        }
    }
    return out;
}

// Two iterations by direct sums. `radiusAt` counts rows from the top; columns are walked from the bottom.
CDIBPtr Reference(const CDIBPtr& source, bool recipe, const std::function<float(int x, int y)>& radiusAt) {
    const CDIBPtr image = CDIBFactory::CloneDIB(source);
    const SIZE size = image->GetSize();
    // Even sweeps are rows and odd ones columns, so four sweeps make two iterations.
    for (int sweep = 0; sweep < 4; ++sweep) {
        const bool rows = sweep % 2 == 0;
        const Pass pass = !recipe ? Pass::Mask : rows ? Pass::RecipeRow : Pass::RecipeColumn;
        for (int line = 0; line < (rows ? size.cy : size.cx); ++line) {
            // Turns a place along the line into image coordinates; in a column of 31 pixels, 0 is
            // y = 30. Pixels, radii and results all go through it, so they stay matched and return
            // to where they came from.
            const auto at = [&](int i) { return rows ? POINT{i, line} : POINT{line, size.cy - 1 - i}; };
            std::vector<Rgba> pixels;
            std::vector<float> radii;
            for (int i = 0; i < (rows ? size.cx : size.cy); ++i) {
                pixels.push_back(PixelAt(image, at(i).x, at(i).y));
                radii.push_back(radiusAt(at(i).x, at(i).y));
            }
            pixels = BlurLine(pixels, radii, pass, sweep > 0);
            for (int i = 0; i < std::ssize(pixels); ++i) SetPixelAt(image, at(i).x, at(i).y, pixels[i]);
        }
    }
    return image;
}

// Random levels, but 0 along the top and the left.
CDIBPtr PatchyMask(int width, int height) {
    const CDIBPtr noise = NoiseImage(width, height, PixelFormat::Gray8, 7);
    return PaintImage(width, height, PixelFormat::Gray8, [&](int x, int y) {
        return UnitColor{x < 35 || y < 3 ? 0.0 : PixelAt(noise, x, y)[0] / 255.0, 0, 0, 1};
    });
}

TEST(VariableBlur, ByMaskEqualsDirectSums) {
    CVariableBlurParams params;
    params.mask = PatchyMask(75, 31);
    for (const PixelFormat format :
         {PixelFormat::Gray8, PixelFormat::Gray16, PixelFormat::BGR24, PixelFormat::RGBA64}) {
        // An amount of -3 gives no positive radius and has to leave the source as it is. At 1e6
        // even mask level 1 gives a radius of about 1372, far beyond both ends of a line.
        for (const float amount : {-3.0f, 2.0f, 50.0f, 1e6f}) {
            params.amount = amount;
            const CDIBPtr source = NoiseImage(75, 31, format);
            const CDIBPtr expected = Reference(source, false, [&](int x, int y) {
                // Level 255 and an amount of 2 give a radius of 0.7. The order of the float
                // operations counts, as another last bit in the radius can change a truncated
                // sample.
                return PixelAt(params.mask, x, y)[0] * (amount * 0.7f / 2) * 0.003921569f;
            });
            EXPECT_TRUE(SameImage(CVariableBlur().Run(source, params), expected)) << amount;
        }
    }
}

TEST(VariableBlur, RefusesWhatItCannotBlur) {
    const auto blurs = [](SIZE size, PixelFormat format, const CDIBPtr& mask, int iterations = 1) {
        CVariableBlurParams params;
        params.mask = mask;
        params.iterations = iterations;
        return !CVariableBlur().Apply(CreateDIB(size.cx, size.cy, format), params).IsNull();
    };
    const auto mask = CDIBFactory::GetGrayDIB;
    // A width of 65535 passes and 65536 fails, although the mask fits in both cases.
    EXPECT_TRUE(blurs({65535, 1}, PixelFormat::RGBA64, mask(65535, 1)));
    EXPECT_FALSE(blurs({65536, 1}, PixelFormat::RGBA64, mask(65536, 1)));
    // Refused in turn are a missing mask, one of another size, zero iterations, a 16-bit mask and
    // a BGRA32 source.
    EXPECT_FALSE(blurs({4, 4}, PixelFormat::BGR24, {}));
    EXPECT_FALSE(blurs({4, 4}, PixelFormat::BGR24, mask(4, 3)));
    EXPECT_FALSE(blurs({4, 4}, PixelFormat::BGR24, mask(4, 4), 0));
    EXPECT_FALSE(blurs({4, 4}, PixelFormat::BGR24, CreateDIB(4, 4, PixelFormat::Gray16)));
    EXPECT_FALSE(blurs({4, 4}, PixelFormat::BGRA32, mask(4, 4)));
}

class RecipeBlur : public testing::Test {
protected:
    RecipeBlur() {
        m_recipe.Sharpening.Amount = 0;
        // The parameters hold a pointer, so whatever a test changes in m_recipe counts in its next
        // call of Blurred.
        m_params.developParams = &m_recipe;
        m_params.imageSize = {80, 40};
    }

    // Uses the group's first adjustment, so a second call on the same group replaces the first.
    // Negative sharpness blurs. The adjustment is returned for further settings, such as
    // MaskSelected.
    static SelectiveAdjustment& Paint(CSelectiveAdjustmentGroup& group, const CDIBPtr& mask, int sharpness) {
        SelectiveAdjustment& adjustment = group.Adjustments[0];
        group.Active = adjustment.Active = adjustment.Enabled = 1;
        adjustment.Mask = mask;
        adjustment.Sharpness = sharpness;
        return adjustment;
    }

    static CDIBPtr FullMask() { return FlatImage(80, 40, PixelFormat::Gray8, {1, 1, 1, 1}); }
    CDIBPtr Blurred(const CDIBPtr& source) { return CVariableBlur().Run(source, m_params); }

    CDevelopParams m_recipe;
    CVariableBlurParams m_params;
};

TEST_F(RecipeBlur, EqualsDirectSumsUnderMasksOfHalfTheSize) {
    const CDIBPtr soft = NoiseImage(40, 20, PixelFormat::Gray8, 3);
    const CDIBPtr sharp = NoiseImage(40, 20, PixelFormat::Gray8, 4);
    Paint(m_recipe.DetailBrushes, soft, -90);
    Paint(m_recipe.DetailRadialGradients, sharp, 25);
    m_recipe.Sharpening.Amount = 30;
    m_params.m_renderScale = 2.0f;
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr source = NoiseImage(80, 40, format);
        const CDIBPtr expected = Reference(source, true, [&](int x, int y) {
            const auto level = [&](const CDIBPtr& mask) { return PixelAt(mask, x / 2, y / 2)[0]; };
            // The contributions add up before the sign is turned. Where `soft` is 255 and `sharp`
            // 0, -90 + 10 gives a radius of 8; where it is the other way round, 25 + 10 gives -3.5
            // and no blur. The factor 0.1 is 0.2 divided by the render scale of 2.
            return -(-90.0f * level(soft) / 255 + 25.0f * level(sharp) / 255 + 30 * 0.33333334f) * 0.1f;
        });
        EXPECT_TRUE(SameImage(Blurred(source), expected));
    }
}

TEST_F(RecipeBlur, NeedsAMaskAndKeepsGrayGray) {
    // A recipe with no mask painted gives no image, not a copy of the source.
    EXPECT_FALSE(Blurred(SceneImage(80, 40, PixelFormat::BGR24)));
    Paint(m_recipe.DetailGradients, FullMask(), -40);
    for (const PixelFormat format : {PixelFormat::Gray8, PixelFormat::Gray16}) {
        const CDIBPtr source = SceneImage(80, 40, format);
        EXPECT_LE(MaxDifference(Blurred(source), Reference(source, true, [](int, int) { return 8.0f; })), 1);
    }
}

TEST_F(RecipeBlur, RendersTheOutputRectangleWholeOrFails) {
    const CDIBPtr mask = PatchyMask(80, 40);
    Paint(m_recipe.DetailBrushes, mask, -40);
    const CDIBPtr source = NoiseImage(60, 30, PixelFormat::BGR24);
    m_params.sourceRect = {10, 5, 70, 35};
    // Counted from the picture's corner, as sourceRect is: less (10, 5) it is the window from (20,
    // 3) to (56, 23) of the source.
    m_recipe.DetailBrushes.OutputRect = {30, 8, 66, 28};
    m_recipe.DetailBrushes.MaskRect = {30, 8, 65, 27};
    // The reference sees only the window, so the boxes are cut at its edges and pixels just
    // outside have no share in the result.
    const CDIBPtr expected = Reference(Window(source, {20, 3, 56, 23}), true, [&](int x, int y) {
        return 40.0f * PixelAt(mask, 30 + x, 8 + y)[0] / 255 * 0.2f;
    });
    EXPECT_TRUE(SameImage(Blurred(source), expected));

    m_recipe.DetailBrushes.OutputRect = {10, 0, 20, 10};
    m_recipe.DetailBrushes.MaskRect = {};
    // Pixel (4, 0) lies at (14, 5) in the picture, where PatchyMask is 0, so it keeps its value.
    // The rectangle starts above the source part, at 0 against 5, and still gives an image.
    EXPECT_EQ(PixelAt(Blurred(source), 4, 0), PixelAt(source, 4, 0));
    // The first two pass the sides of the part by one pixel, 9 against 10 and 71 against 70. The
    // third ends at 5, where the part begins, and the top of the last is so low that taking 5 from
    // it would overflow.
    for (const RECT outside : {RECT{9, 8, 20, 20}, RECT{60, 8, 71, 20}, RECT{20, 0, 30, 5}, RECT{20, INT_MIN, 30, 9}}) {
        m_recipe.DetailBrushes.OutputRect = outside;
        EXPECT_FALSE(Blurred(source));
    }
}

// A part of the picture reads each mask where it lies over the picture: a pixel counted from the picture's top over
// the mask pixel at the same place, or at half that place under a mask of half the size.
TEST_F(RecipeBlur, APartReadsTheMasksUnderItself) {
    const CDIBPtr source = NoiseImage(60, 30, PixelFormat::BGR24);
    m_params.sourceRect = {10, 6, 70, 36};
    for (const int shrink : {1, 2}) {
        const CDIBPtr mask = NoiseImage(80 / shrink, 40 / shrink, PixelFormat::Gray8, 5);
        Paint(m_recipe.DetailBrushes, mask, -40);
        const CDIBPtr expected = Reference(source, true, [&](int x, int y) {
            // Under the half-size mask, pixel (3, 1) of the part is (13, 7) in the picture and
            // reads mask pixel (6, 3).
            return 40.0f * PixelAt(mask, (10 + x) / shrink, (6 + y) / shrink)[0] / 255 * 0.2f;
        });
        EXPECT_TRUE(SameImage(Blurred(source), expected)) << "masks of 1 / " << shrink;
    }
}

TEST_F(RecipeBlur, ShowsTheSelectedMaskOnceAtEitherDepth) {
    Paint(m_recipe.DetailBrushes, FullMask(), 10).MaskSelected = 1;
    // The color is taken from the tuning brushes although the selected mask belongs to the detail
    // brushes.
    m_recipe.TuningBrushes.OverlayColor = RGB(255, 0, 51);
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr black = FlatImage(80, 40, format, {0, 0, 0, 1});
        m_params.showMask = false;
        EXPECT_TRUE(SameImage(Blurred(black), black));
        m_params.showMask = true;
        // Over black the overlay counts 150 / 255, so 255 and 51 become 150 and 30. Laid on twice,
        // it would bring red to about 212.
        const CDIBPtr expected = FlatImage(80, 40, format, {150 / 255.0, 0, 30 / 255.0, 1});
        EXPECT_LE(MaxDifference(Blurred(black), expected), 1);
    }
}

}  // namespace
}  // namespace ovk
