// The vignette correction pixel by pixel, against a plain reading of its mask, its profile and its tone curves.
#include <cmath>
#include <set>

#include "common/pimage/develop/corrections/lens/vignette_correction.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// The mask's levels by distance from the corner, before dithering.
std::vector<int> Profile(int radius, SIZE full, int amplitude) {
    const int hx = full.cx / 2;
    const int hy = full.cy / 2;
    const double corner = std::sqrt(double(hx) * hx + double(hy) * hy);
    const int length = static_cast<int>(corner + 0.5);
    // The integer division comes first, so radius 7 counts as 3. For 16 x 25 the length is 14 and
    // 3 * 0.01 * 2 * 14 = 0.84 truncates to 0; the clamp lifts it to 1, which keeps the width
    // below from being zero and the exponent from dividing by it.
    const int sigma = std::clamp(static_cast<int>(radius / 2 * 0.01 * 2 * length), 1, length);
    const float width = static_cast<float>(sigma) * 0.25f;
    std::vector<int> levels(length);
    for (int i = 0; i < length; ++i) {
        // Index 0 is the corner and holds the full amplitude; the level falls toward the centre.
        const float level = static_cast<float>(amplitude) * std::exp(-float(i * i) / (2 * width * width));
        levels[i] = static_cast<int>(level + 0.5f);
    }
    return levels;
}

// Where a pixel of the full frame reads the profile; `row` counts memory rows, from the bottom.
int ProfileIndex(SIZE full, int x, int row) {
    const int hx = full.cx / 2;
    const int hy = full.cy / 2;
    const double corner = std::sqrt(double(hx) * hx + double(hy) * hy);
    // Rows above the middle fold onto those below: with hy = 8, row 12 reads mask row 4.
    const int maskRow = hy - std::abs(row - hy);
    // Each half-row position is written to its column and the mirrored one, in order; the later write stands.
    const int column = std::max(x <= full.cx / 2 ? x : -1, full.cx - 1 - x <= full.cx / 2 ? full.cx - 1 - x : -1);
    // The middle column is already 1 away, so for 23 x 17 column 0 is 12 away, not 11. The corner
    // pixel then lies at about 14.4, beyond the corner distance of 13.6, and the negative
    // difference truncates to index 0.
    const double dx = full.cx / 2 + 1 - column;
    const double dy = hy - maskRow;
    const int length = static_cast<int>(corner + 0.5);
    return std::clamp(static_cast<int>(corner - std::sqrt(dx * dx + dy * dy)), 0, length - 1);
}

// The levels that dithering may leave at a profile index: its own, or the next one toward the centre.
std::set<int> DitheredLevels(const std::vector<int>& profile, int index) {
    std::set<int> levels{profile[index]};
    // A run of equal levels is skipped: in a profile of 9, 9, 7, 4, index 0 allows 9 and 7. Where
    // nothing different follows, only the pixel's own level remains.
    for (std::size_t i = index + 1; i < profile.size(); ++i) {
        if (profile[i] != profile[index]) {
            levels.insert(profile[i]);
            break;
        }
    }
    return levels;
}

int CurveEntry(int level, int input, int scale, int max, bool brighten) {
    // Level 0 gives k = 1 in both directions, which leaves the tone as it was. Level 255 gives
    // about 2.99 when brightening and 1/256 when darkening.
    const double k = brighten ? 2 * (level / 256.0) + 1 : (256.0 - level) / 256;
    const double t = static_cast<double>(input) * scale / max;
    // Subtracting 1 before the gain and adding it after keeps black fixed: for t = 0 the logarithm
    // is taken of 1 and the tone is 0. The factor in the next line equals 1 / ln 500, so for k = 1
    // the logarithm and the cube root undo the power.
    const double linear = (std::pow(500, t * t * t) - 1) * 0.9999999999999999 * k * k * k + 1;
    const double tone = std::cbrt(std::log(linear) * 0.1609111924940025);
    // Brightening can push the tone past 1: a full input at level 255 gives about 1.15, which has
    // to stop at max.
    return std::clamp(static_cast<int>(tone * max + 0.5), 0, max);
}

int Corrected16(int level, int sample, int max, bool brighten) {
    // A 16-bit sample is read from a curve of 256 entries: the high byte picks the entry and the
    // low byte blends toward the next one. Sample 4736 is entry 18, halfway to 19. The last entry
    // has no successor, so samples from 65280 up share its value.
    const int high = sample >> 8;
    const int below = CurveEntry(level, high, 256, max, brighten);
    const int above = CurveEntry(level, std::min(high + 1, 255), 256, max, brighten);
    // Halves go to the even number in the default rounding mode: a step of 3 at low byte 128 is
    // 1.5 and adds 2, and a step of 5 is 2.5 and also adds 2.
    return below + static_cast<int>(std::nearbyint(static_cast<float>((above - below) * (sample & 255)) / 256));
}

CVignetteCorrectionParams Vignette(int radius, int strength, bool gainMode, int maxValue = 65535) {
    CVignetteCorrectionParams params;
    params.radius = radius;
    params.strength = strength;
    params.gainMode = gainMode;
    params.maxValue = maxValue;
    return params;
}

Rgba SampleAt(int x, int y, int max) {
    return {(x * 37 + y * 11 + 5) * 131 % (max + 1), (x * 13 + y * 29) * 257 % (max + 1),
            (200 + x * 7 + y * 3) * 61 % (max + 1), (x + y) * 997 % (max + 1)};
}

CDIBPtr Samples(SIZE size, PixelFormat format) {
    const CDIBPtr image = CreateDIB(size.cx, size.cy, format);
    for (int y = 0; y < size.cy; ++y) {
        // The range follows the image and not a case's maxValue, so a case with a lower limit also
        // gets samples above it.
        for (int x = 0; x < size.cx; ++x) SetPixelAt(image, x, y, SampleAt(x, y, MaxSample(image)));
    }
    return image;
}

TEST(VignetteProfile, AGainGrowsAlongTheGaussianFromTheCentreToEachCorner) {
    const struct {
        SIZE size;
        int radius;
        int strength;
        int maxValue;
    } cases[] = {{{23, 17}, 50, 100, 65535},
                 {{40, 9}, 20, 37, 65535},
                 {{31, 30}, 100, -64, 65535},
                 {{16, 25}, 7, 80, 50000},
                 {{50, 12}, 60, 100, 65535}};
    for (const auto& [size, radius, strength, maxValue] : cases) {
        const CDIBPtr image = Samples(size, PixelFormat::RGBA64);
        auto params = Vignette(radius, strength, true, maxValue);
        const CDIBPtr result = CVignetteCorrection().Run(image, params);
        ASSERT_TRUE(result);
        // The mask is finer in this mode, with 256 steps to a level: strength 100 gives 255 * 256
        // = 65280, and -64 gives 162 * 256 = 41472.
        const int amplitude = (static_cast<int>(2.56 * std::abs(strength)) - 1) * 256;
        const std::vector<int> profile = Profile(radius, size, amplitude);
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                // At the full amplitude of 65280 the gain is about 3.32. Negative strengths divide
                // by the same gain, and the product is capped at maxValue before it is truncated.
                // All four samples are scaled, the fourth included.
                const double gain = 1 + profile[ProfileIndex(size, x, size.cy - 1 - y)] * 3.5511363636363635e-5;
                const double factor = strength > 0 ? gain : 1 / gain;
                for (int c = 0; c < 4; ++c) {
                    const int expected = static_cast<int>(std::min(PixelAt(image, x, y)[c] * factor, 1.0 * maxValue));
                    ASSERT_EQ(PixelAt(result, x, y)[c], expected)
                        << size.cx << " x " << size.cy << ", " << radius << ", " << strength << " at " << x << ", " << y
                        << ", " << c;
                }
            }
        }
    }
}

TEST(VignetteProfile, AMaskLevelPicksItsToneCurveAtEachDepth) {
    const struct {
        PixelFormat format;
        SIZE size;
        int radius;
        int strength;
        int maxValue;
    } cases[] = {{PixelFormat::BGR24, {41, 29}, 50, 100, 0},
                 {PixelFormat::BGR24, {30, 44}, 80, -70, 0},
                 {PixelFormat::RGBA64, {37, 26}, 50, 90, 65535},
                 {PixelFormat::RGBA64, {28, 21}, 30, -100, 65535},
                 {PixelFormat::RGBA64, {33, 19}, 64, 45, 60000}};
    for (const auto& [format, size, radius, strength, maxValue] : cases) {
        const bool deep = format == PixelFormat::RGBA64;
        const CDIBPtr image = Samples(size, format);
        auto params = Vignette(radius, strength, false, maxValue);
        const CDIBPtr result = CVignetteCorrection().Run(image, params);
        ASSERT_TRUE(result);
        // Here the level is the number of a tone curve, so the amplitude stays below 256: strength
        // 45 gives 115 - 1 = 114.
        const std::vector<int> profile = Profile(radius, size, static_cast<int>(2.56 * std::abs(strength)) - 1);
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                const std::set<int> levels = DitheredLevels(profile, ProfileIndex(size, x, size.cy - 1 - y));
                const Rgba in = PixelAt(image, x, y);
                const Rgba out = PixelAt(result, x, y);
                // One level has to explain every channel of the pixel. Testing the channels apart
                // would accept a pixel whose colours came from different curves.
                const bool fits = std::ranges::any_of(levels, [&](int level) {
                    for (int c = 0; c < (deep ? 4 : 3); ++c) {
                        const int expected = deep ? Corrected16(level, in[c], maxValue, strength > 0)
                                                  : CurveEntry(level, in[c], 1, 255, strength > 0);
                        if (out[c] != expected) return false;
                    }
                    return true;
                });
                ASSERT_TRUE(fits) << size.cx << " x " << size.cy << ", " << strength << " at " << x << ", " << y << ": "
                                  << testing::PrintToString(out) << " from " << testing::PrintToString(in)
                                  << " at levels " << testing::PrintToString(levels);
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
