/*
 * Checks that exposure set globally, by a brush and by a gradient acts through its total, read
 * from a table of curves instead of being computed for each sample. The helpers rebuild that table
 * one entry at a time and blend neighbouring columns. The test renders a grey ramp in an 8-bit and
 * a 16-bit format and wants an exact match at each sample.
 */
#include <cmath>
#include <string>

#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

// The 8-bit level v / 256 at 2^(k / 16 - 8) times the exposure, in 256ths.
int MaskTableEntry(int v, int k) {
    double x = v / 256.0;
    const double g = std::exp2(-8 + k / 16.0);
    // Column 128 stands for 2^0, so the level passes unchanged.
    if (k != 128) x = std::cbrt(std::log(1 + (std::pow(500, x * x * x) - 1) * g * g * g) / std::log(500));
    return static_cast<int>(x * 256 + 0.5);
}

// The total exposure picks two neighbouring columns, 16 to a stop from -8 up, reflected below -8.
int LocallyExposed(int sample, double stops, int max) {
    const int shift = max == 255 ? 0 : 8;
    const double phi = std::abs(stops + 8) * 16;
    const int k = static_cast<int>(phi);
    const int v = sample >> shift;
    // Column 255 is the last, so there is no neighbour to blend with. Its entries can exceed 255,
    // and the limit to max keeps them in range.
    if (k >= 255) return std::min(MaskTableEntry(v, 255) << shift, max);
    const double low = MaskTableEntry(v, k) << shift;
    const double high = MaskTableEntry(v, k + 1) << shift;
    return std::clamp(static_cast<int>(low + (high - low) * (phi - k)), 0, max);
}

TEST(RgbCore, MaskedExposureInterpolatesItsTableByTheTotalOfItsStops) {
    struct Case {
        double global;
        double brush;  // Under a full mask.
        double gradient;
        int gradientMask;
    };
    // The first case totals 0.3 + 1.2 - 0.7 * 102 / 255 = 1.22 stops, which is 147.52 on the scale
    // and blends columns 147 and 148. The second, -9.3, reflects to 20.8, the place of -6.7 stops.
    // 8.2 lies past the last column, and 7.9 falls between 254 and 255.
    const Case cases[] = {{0.3, 1.2, -0.7, 102}, {-5, -4.3, 0, 0},    {3, 5.2, 0, 0},
                          {3, 4.9, 0, 0},        {0, -0.45, 0.9, 51}, {-1.1, 0.35, -2.5, 230}};
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr ramp = PaintImage(700, 1, format, [](int x, int) {
            const double t = x / 699.0;
            return UnitColor{t, t, t};
        });
        const int max = MaxSample(ramp);
        for (const Case& c : cases) {
            RenderRig rig;
            On(rig.params.Exposure).Exposure = c.global;
            Under(rig.params.TuningBrushes, FlatImage(7, 1, PixelFormat::Gray8, {1}), 3).Exposure = c.brush;
            Under(rig.params.TuningGradients, FlatImage(7, 1, PixelFormat::Gray8, {c.gradientMask / 255.0})).Exposure =
                c.gradient;
            const double stops = c.global + c.brush + c.gradient * c.gradientMask / 255.0;
            const CDIBPtr result = rig.Render(ramp);
            ASSERT_TRUE(result);
            for (int x = 0; x < ramp->GetWidth(); ++x) {
                const Rgba pixel = PixelAt(ramp, x, 0);
                const Rgba rendered = PixelAt(result, x, 0);
                for (int channel = 0; channel < 3; ++channel) {
                    ASSERT_EQ(rendered[channel], LocallyExposed(pixel[channel], stops, max))
                        << testing::PrintToString(format) << " " << stops << " stops, at " << x << " channel "
                        << channel;
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk::test
