/*
 * Compares CoreDetailLevel with a plain integer formula, Cored, for every sample of a plane that
 * counts upward, over a grid of thresholds and blends.
 */
#include <cmath>
#include <cstdlib>

#include "common/pimage/filters/denoise/level_filters.h"
#include "tests/support/test_planes.h"

namespace ovk {
namespace {

using namespace test;

// Soft coring of one sample written out: details below the threshold shrink to d^2 / thr, rounded, toward the offset.
std::int64_t Cored(std::int64_t v, double threshold, double blend, bool deep) {
    const std::int64_t offset = deep ? 32767 : 127;
    // A threshold of 0.4 rounds to 0, so the comparison below returns every sample unchanged
    // before anything is divided by thr; 26.4 rounds to 26, or 6656 in 16 bits.
    const std::int64_t thr = static_cast<std::int64_t>(threshold + 0.5) * (deep ? 256 : 1);
    const std::int64_t d = v - offset;
    if (std::abs(d) >= thr) return v;
    const std::int64_t shrunk = (d * d + thr / 2) / thr;
    const std::int64_t c = d < 0 ? offset - shrunk : offset + shrunk;
    // The blend is cut off, not rounded: v = 177 with a threshold of 100 and a blend of 0.5 gives
    // c = 152 and then 164.5, stored as 164.
    return static_cast<std::int64_t>(std::trunc(blend * static_cast<double>(c) + (1 - blend) * static_cast<double>(v)));
}

TEST(LevelFilters, CoringRoundsTheShrunkDetailOfEverySample) {
    for (const PixelFormat format : kPlaneFormats) {
        const bool deep = format == PixelFormat::Gray16;
        // Every 8-bit sample, and the 16-bit ones within 8192 of the offset.
        const SIZE size{256, deep ? 64 : 1};
        // With 64 rows of 256 samples the values run from 24575 to 40958.
        const std::int64_t first = deep ? 32767 - 8192 : 0;
        const CDIBPtr model = CreateDIB(1, 1, format);
        const CDIBPtr original =
            PaintPlane(size, model, [&](int x, int row) { return first + std::int64_t{row} * 256 + x; });
        for (const double threshold : {0.4, 3.0, 7.5, 26.4, 37.4, 100.5, 200.0}) {
            for (const double blend : {1.0, 0.6, 0.25}) {
                // CoreDetailLevel overwrites its argument, so each setting starts from a fresh
                // clone.
                const CDIBPtr level = CDIBFactory::CloneDIB(original);
                ASSERT_TRUE(CoreDetailLevel(level, threshold, blend));
                for (int row = 0; row < size.cy; ++row) {
                    for (int x = 0; x < size.cx; ++x) {
                        const std::int64_t v = first + std::int64_t{row} * 256 + x;
                        ASSERT_EQ(PixelAtMemoryRow(level, x, row)[0], Cored(v, threshold, blend, deep))
                            << "threshold " << threshold << " blend " << blend << " at " << v;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ovk
