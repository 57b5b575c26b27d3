// Red-eye correction pixel by pixel, against a plain reading of its discs, its weights and its tables.
#include <cmath>

#include "common/pimage/develop/corrections/red_eye/red_eye.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

struct Hsl {
    double h;  // 0 for a grey.
    double s;
    double l;
};

Hsl ToHsl(const Rgba& pixel, double max) {
    const double r = pixel[0] / max;
    const double g = pixel[1] / max;
    const double b = pixel[2] / max;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double l = (high + low) / 2;
    if (high == low) return {0, 0, l};
    const double range = high - low;
    const double s = l <= 0.5 ? range / (high + low) : range / (2 - high - low);
    double h = high == r ? (g - b) / range : high == g ? 2 + (b - r) / range : 4 + (r - g) / range;
    h /= 6;
    return {h <= 0 ? h + 1 : h, s, l};
}

std::array<double, 3> ToRgb(const Hsl& colour) {
    if (colour.s == 0) return {colour.l, colour.l, colour.l};
    const double high = colour.l <= 0.5 ? colour.l * (1 + colour.s) : colour.l + colour.s - colour.l * colour.s;
    const double low = 2 * colour.l - high;
    const auto channel = [&](double hue) {
        hue -= std::floor(hue);
        if (hue < 1.0 / 6) return low + (high - low) * 6 * hue;
        if (hue < 0.5) return high;
        if (hue < 2.0 / 3) return low + (high - low) * (2.0 / 3 - hue) * 6;
        return low;
    };
    return {channel(colour.h + 1.0 / 3), channel(colour.h), channel(colour.h - 1.0 / 3)};
}

struct Eye {
    double x;
    double y;
    double size;
    double darkening;
};

struct Disc {
    int cx;
    int cy;
    double radius;
    double darkening;
};

// The square about an eye on the marked image, its edges scaled to the image corrected when that differs, and the disc
// within it: the centre is the integer half of each pair of edges.
Disc DiscOf(const Eye& eye, SIZE marked, SIZE corrected) {
    const int r = static_cast<int>(std::sqrt(double(marked.cx) * marked.cx + double(marked.cy) * marked.cy) * eye.size);
    int left = static_cast<int>(marked.cx * eye.x - r);
    int top = static_cast<int>(marked.cy * eye.y - r);
    int right = static_cast<int>(marked.cx * eye.x + r);
    int bottom = static_cast<int>(marked.cy * eye.y + r);
    if (corrected.cx != marked.cx || corrected.cy != marked.cy) {
        const double across = static_cast<double>(corrected.cx) / marked.cx;
        const double down = static_cast<double>(corrected.cy) / marked.cy;
        left = static_cast<int>(left * across);
        right = static_cast<int>(right * across);
        top = static_cast<int>(top * down);
        bottom = static_cast<int>(bottom * down);
    }
    return {(left + right) / 2, (top + bottom) / 2, (right - left) * 0.5, eye.darkening};
}

// A table index that single and double precision agree on: an exact end, or a product clear of whole numbers.
bool ClearIndex(double unit, int max) {
    return unit == 0 || unit == 1 || std::abs(unit * max - std::round(unit * max)) > 1e-4;
}

// What becomes of a pixel at column x and vertical coordinate y; nothing if it lies in no disc.
std::optional<std::array<double, 3>> Expected(const Rgba& pixel, double max, int x, int y,
                                              std::span<const Disc> discs) {
    const auto unit = [](double value) { return std::clamp(value, 0.0, 1.0); };
    bool inside = false;
    double a = 0;
    double k = 0;
    for (const Disc& disc : discs) {
        const double d = std::hypot(x - disc.cx, y - disc.cy);
        if (!(d < disc.radius)) continue;
        const double dn = d / disc.radius;
        inside = true;
        a = unit(a + unit(2 * (1 - dn)));
        k = unit(k + unit((0.7 - dn) * 2.857) * disc.darkening);
    }
    if (!inside) return std::nullopt;
    const Hsl colour = ToHsl(pixel, max);
    const auto index = [&](double value) { return std::clamp(static_cast<int>(value * max), 0, int(max)) / max; };
    const double hue = index(colour.h);
    const double redness = std::max(std::exp(-12.5 * (hue - 1) * (hue - 1)), std::exp(-200 * hue * hue));
    const double w = unit(3.5 * index(colour.s) * redness);
    const double lightness = index(colour.l);
    const double v = w * (1 - lightness * lightness) * a;
    const Hsl toned{colour.h, colour.s * (1 - w * a), (1 - v) * colour.l + (1 - k) * colour.l * v};
    std::array<double, 3> rgb = ToRgb(toned);
    for (double& channel : rgb) channel *= max;
    return rgb;
}

// The last eye lies partly left of the image. Scaled up, the edges of every square add up to an odd sum on both axes;
// scaled down, those of the second and the last do. Stretched, the two axes take factors far apart.
TEST(RedEyeWeights, FadeFromTheCentreOfEachDiscAndAddUpWhereDiscsMeet) {
    const SIZE marked{90, 64};
    const Eye eyes[] = {
        {0.33, 0.41, 0.117, 0.6}, {0.45, 0.45, 0.09, 0.9}, {0.8, 0.3, 0.05, 0.0}, {-0.04, 0.9, 0.06, 0.5}};
    const std::array<double, 3> colours[] = {
        {1, 0, 0}, {0.85, 0.21, 0.31}, {0.52, 0.049, 0.11}, {0.905, 0.5, 0.1}, {0.998, 0.61, 0.6}, {0.35, 0.36, 0.4},
    };
    const struct {
        const char* name;
        SIZE full;  // Zero: as marked.
    } placements[] = {{"as marked", {}}, {"scaled up", {117, 83}}, {"scaled down", {67, 48}}, {"stretched", {135, 40}}};
    CRedEyeParams params;
    for (const Eye& eye : eyes) {
        params.eyePositions.push_back({eye.x, eye.y});
        params.eyeSizes.push_back(eye.size);
        params.darkeningAmounts.push_back(eye.darkening);
    }
    for (const auto& placement : placements) {
        const SIZE size = placement.full.cx > 0 ? placement.full : marked;
        std::vector<Disc> discs;
        for (const Eye& eye : eyes) discs.push_back(DiscOf(eye, marked, size));
        for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
            for (const auto& colour : colours) {
                const CDIBPtr image = FlatImage(size.cx, size.cy, format, {colour[0], colour[1], colour[2], 1});
                const int max = MaxSample(image);
                const Rgba pixel = PixelAt(image, 0, 0);
                const Hsl hsl = ToHsl(pixel, max);
                ASSERT_TRUE(ClearIndex(hsl.h, max) && ClearIndex(hsl.s, max) && ClearIndex(hsl.l, max))
                    << testing::PrintToString(pixel) << ": " << hsl.h * max << ", " << hsl.s * max << ", "
                    << hsl.l * max;

                CRedEyeParams run = params;
                const CDIBPtr result =
                    CDevelopRedEye({.imageSize = marked, .fullSize = placement.full, .region = image->GetRect()})
                        .Run(image, run);
                ASSERT_TRUE(result);
                for (int i = 0; i < size.cx * size.cy; ++i) {
                    const int x = i % size.cx;
                    const int y = i / size.cx;
                    const Rgba out = PixelAt(result, x, y);
                    const auto expected = Expected(pixel, max, x, y + 1, discs);
                    for (int c = 0; c < 3; ++c) {
                        ASSERT_NEAR(out[c], expected ? (*expected)[c] : pixel[c], expected ? 1 : 0)
                            << placement.name << ", " << testing::PrintToString(format) << " "
                            << testing::PrintToString(pixel) << " at " << x << ", " << y << ", " << c;
                    }
                    ASSERT_EQ(out[3], pixel[3]);
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
