// Where a recipe's blur changes from copying to three taps and from three taps to boxes, against a plain reading of
// its two passes at one radius for the whole image.
#include <cmath>

#include "common/pimage/d2d/cpu/variable_blur.h"
#include "common/pimage/develop/settings/develop_params.h"
#include "tests/common/pimage/d2d/cpu/box_mean.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// The largest radius tested, 2 / 0.6 = 3.33, needs a box of 9 pixels, so even the 12 rows leave
// some boxes uncut.
constexpr int kWidth = 20, kHeight = 12;

// The outer taps are averaged as integers, which drops a half, and the weighted sum is truncated
// too. For 11, 20, 14 and r = 1 the mean is 12 and the result 12 x 0.5 + 20 x 0.5 = 16.
int ThreeTaps(int before, int center, int after, float r) {
    const float q = r / 2;
    return static_cast<int>(static_cast<float>((before + after) >> 1) * q + static_cast<float>(center) * (1 - q));
}

// Left to right; `out` holds the row as it is while the pass runs over it.
void RowPass(const std::vector<Rgba>& in, std::vector<Rgba>& out, bool inPlace, float r) {
    const int n = std::ssize(in);
    for (int x = 0; x < n; ++x) {
        for (int c = 0; c < 3; ++c) {
            // Only rows are copied at such radii; ColumnPass still mixes its three taps at 0.005.
            if (r < 0.01f) {
                out[x][c] = in[x][c];
            } else if (r >= 2.0f || x == 0 || x == n - 1) {
                // The ends lack a neighbour and come here at any radius from 0.01 up. A fractional
                // radius blends the boxes of the whole radii around it: 1.3 takes 0.7 of the box
                // of radius 1 and 0.3 of that of radius 2.
                const int whole = static_cast<int>(std::ceil(r));
                const int outer = BoxMean(in, x, whole, c);
                const float f = static_cast<float>(whole) - r;
                out[x][c] = static_cast<int>(static_cast<float>(BoxMean(in, x, whole - 1, c) - outer) * f +
                                             static_cast<float>(outer));
            } else {
                out[x][c] = ThreeTaps((inPlace ? out : in)[x - 1][c], in[x][c], in[x + 1][c], r);
            }
        }
    }
}

// From the bottom row up, in place.
void ColumnPass(std::vector<Rgba>& line, float r) {
    // The boxes are averaged over the column as it was before the pass, whereas the three taps
    // read a line[y - 1] that has already been changed.
    const std::vector<Rgba> before = line;
    const int n = std::ssize(line);
    for (int y = 0; y < n; ++y) {
        for (int c = 0; c < 3; ++c) {
            // Columns leave the three taps slightly earlier than rows: at a radius of 1.995 the
            // rows still mix while the columns already average boxes.
            if (-r < -1.99f || y == 0 || y == n - 1) {
                // One box of the nearest whole radius, without the blending that rows do: 3.33
                // averages over a radius of 3.
                line[y][c] = BoxMean(before, y, static_cast<int>(std::nearbyint(r)), c);
            } else {
                line[y][c] = ThreeTaps(line[y - 1][c], line[y][c], line[y + 1][c], r);
            }
        }
    }
}

CDIBPtr Reference(const CDIBPtr& source, float r) {
    const CDIBPtr image = CDIBFactory::CloneDIB(source);
    for (int iteration = 0; iteration < 2; ++iteration) {
        for (int y = 0; y < kHeight; ++y) {
            std::vector<Rgba> in;
            for (int x = 0; x < kWidth; ++x) in.push_back(PixelAt(image, x, y));
            std::vector<Rgba> out = in;
            // Only the first row pass takes its left neighbour from the unchanged row; the second
            // takes the one just blurred.
            RowPass(in, out, iteration > 0, r);
            for (int x = 0; x < kWidth; ++x) SetPixelAt(image, x, y, out[x]);
        }
        for (int x = 0; x < kWidth; ++x) {
            std::vector<Rgba> line;
            // The column is turned over here and back again when it is stored, so index 0 in
            // ColumnPass is the bottom row.
            for (int y = kHeight - 1; y >= 0; --y) line.push_back(PixelAt(image, x, y));
            ColumnPass(line, r);
            for (int i = 0; i < kHeight; ++i) SetPixelAt(image, x, kHeight - 1 - i, line[i]);
        }
    }
    return image;
}

TEST(RecipeBlurRadius, CopiesBelowAHundredthMixesThreeTapsBelowTwoAndAveragesBoxesAbove) {
    // With a sharpness of -10 over the whole image the radius is 10 x 0.2 / scale.
    const double scales[] = {400, 202, 198, 133, 2.5, 1.0076, 1.0025, 1.0, 0.9975, 0.6};
    CDevelopParams recipe;
    recipe.Sharpening.Amount = 0;
    SelectiveAdjustment& adjustment = recipe.DetailBrushes.Adjustments[0];
    recipe.DetailBrushes.Active = adjustment.Active = adjustment.Enabled = 1;
    adjustment.Mask = FlatImage(kWidth, kHeight, PixelFormat::Gray8, {1, 1, 1, 1});
    adjustment.Sharpness = -10;
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr source = NoiseImage(kWidth, kHeight, format, 9);
        // The scales lie in pairs around the limits: 202 and 198 give radii of 0.0099 and 0.0101,
        // 1.0076 and 1.0025 give 1.985 and 1.995, and 1.0 and 0.9975 give 2 and 2.005.
        for (const double scale : scales) {
            CVariableBlurParams params;
            params.developParams = &recipe;
            params.imageSize = {kWidth, kHeight};
            params.m_renderScale = static_cast<float>(scale);
            // The division is done in double and rounded to float before the multiplication by 10.
            // At scale 1 this has to give exactly 2, where rows change to boxes; a value just
            // below would select three taps.
            const float r = 10.0f * static_cast<float>(1.0 / params.m_renderScale * 0.2);
            if (scale == 1.0) {
                ASSERT_EQ(r, 2.0f);
            }
            const CDIBPtr result = CVariableBlur().Run(source, params);
            ASSERT_TRUE(result);
            const CDIBPtr expected = Reference(source, r);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        ASSERT_EQ(PixelAt(result, x, y)[c], PixelAt(expected, x, y)[c])
                            << testing::PrintToString(format) << ", radius " << r << " at " << x << ", " << y;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
