#include "common/pimage/d2d/nlm/nlm_level.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/pimage/image/dib_factory.h"
#include "platform/rect.h"
#include "tests/support/test_planes.h"

namespace ovk {
namespace {

using namespace test;

// Visits every patch of every pair, and scatters what it contributes.
class BruteForce {
public:
    BruteForce(const CDIBPtr& plane, const NLMLevelSettings& settings)
        : m_settings(settings), m_bounds(plane->GetRect()), m_shift(plane->GetBitCount() - 8) {
        for (int y = 0; y < m_bounds.bottom; ++y) {
            for (int x = 0; x < m_bounds.right; ++x) m_cells.push_back({PlaneAt(plane, x, y)});
        }
        for (int dy = -4; dy <= 0; ++dy) {
            for (int dx = -4; dx <= (dy < 0 ? 4 : -1); ++dx) {
                if (std::hypot(dx, dy) <= settings.searchRadius) Scatter(dx, dy);
            }
        }
    }

    std::int64_t Result(int x, int y) {
        const Cell& cell = At(x, y);
        const std::int64_t mean = (cell.value + cell.sum + cell.count / 2) / cell.count;
        const auto level = static_cast<float>(mean >> m_shift);
        const float t =
            m_settings.curve == BlendCurve::Luma ? level * (1 / 255.0f) : std::abs(level - 127.5f) * (1 / 127.5f);
        float blend = m_settings.blend;
        if (m_settings.curve != BlendCurve::Constant) blend = std::min((1.5f - 0.9f * (t * t * t)) * blend, 1.0f);
        return blend == 1.0f ? mean
                             : cell.value + static_cast<int>(blend * static_cast<float>(mean - cell.value) + 0.5f);
    }

private:
    struct Cell {
        std::int64_t value, sum = 0, count = 1;
    };

    Cell& At(int x, int y) {
        return m_cells[std::clamp(y, 0, m_bounds.bottom - 1) * m_bounds.right + std::clamp(x, 0, m_bounds.right - 1)];
    }

    bool IsSimilar(int centerX, int centerY, int dx, int dy) {
        const int radius = m_settings.patchRadius;
        std::int64_t distance = 0;
        for (int y = centerY - radius; y <= centerY + radius; ++y) {
            std::int64_t row = 0;
            for (int x = centerX - radius; x <= centerX + radius; ++x) {
                const std::int64_t difference = At(x, y).value - At(x + dx, y + dy).value;
                if (PtInRect(m_bounds, {x, y})) row += difference * difference >> (radius > 0 ? m_shift : 0);
            }
            distance += m_shift == 0 ? std::min<std::int64_t>(row, 65535) : row;
        }
        return distance < std::lround(m_settings.strength * 2040 * std::pow(2 * radius + 1, 2));
    }

    void Scatter(int dx, int dy) {
        const int block = m_settings.blockMode ? std::max(m_settings.patchRadius - 1, 0) : 0;
        const int side = 2 * block + 1;
        // Without a block around it, every pixel is a centre.
        const int step = block > 0 ? m_settings.blockStep : 1;
        for (int centerY = 0; centerY < m_bounds.bottom; centerY += step) {
            for (int centerX = 0; centerX < m_bounds.right; centerX += step) {
                if (!IsSimilar(centerX, centerY, dx, dy)) continue;
                for (int at = 0; at < side * side; ++at) {
                    const int x = centerX - block + at % side, y = centerY - block + at / side;
                    if (!PtInRect(m_bounds, {x, y}) || !PtInRect(m_bounds, {x + dx, y + dy})) continue;
                    Cell &first = At(x, y), &second = At(x + dx, y + dy);
                    first.sum += second.value;
                    second.sum += first.value;
                    ++first.count;
                    ++second.count;
                }
            }
        }
    }

    NLMLevelSettings m_settings;
    RECT m_bounds;
    int m_shift;
    std::vector<Cell> m_cells;
};

// A spread at which about half of all patches are similar, and a few outliers.
CDIBPtr HalfSimilarPlane(SIZE size, PixelFormat format) {
    const CDIBPtr noise = NoiseImage(size.cx, size.cy, format);
    return PaintPlane(size, noise, [&](int x, int y) {
        if ((x * 7 + y * 13) % 211 == 5) return std::int64_t{MaxSample(noise)};
        return PlaneAt(noise, x, y) % (format == PixelFormat::Gray8 ? 110 : 1760) + MaxSample(noise) / 16;
    });
}

TEST(NLMLevel, EqualsBruteForceAcrossTilesAndAtBorders) {
    const NLMLevelSettings cases[] = {
        {1.0f, 0.75f, 4.0f, 2, true, 1, BlendCurve::Luma},    {1.0f, 0.7f, 2.5f, 1, true, 1, BlendCurve::Chroma},
        {1.0f, 1.0f, 2.0f, 3, true, 2, BlendCurve::Constant}, {1.0f, 0.8f, 2.0f, 2, false, 1, BlendCurve::Luma},
        {1.0f, 0.9f, 2.0f, 1, true, 2, BlendCurve::Constant}, {0.5f, 0.5f, 3.0f, 0, false, 1, BlendCurve::Constant}};
    for (const PixelFormat format : kPlaneFormats) {
        for (const NLMLevelSettings& settings : cases) {
            for (const SIZE size : {SIZE{1, 1}, SIZE{2, 3}, SIZE{9, 66}, SIZE{258, 7}}) {
                const CDIBPtr plane = HalfSimilarPlane(size, format);
                BruteForce reference(plane, settings);
                const CDIBPtr expected = PaintPlane(size, plane, [&](int x, int y) { return reference.Result(x, y); });
                EXPECT_TRUE(size.cx < 9 || !SameImage(plane, expected));
                ASSERT_TRUE(NLMDenoiseLevel(plane, settings));
                EXPECT_TRUE(SameImage(plane, expected)) << "patch " << settings.patchRadius << ", width " << size.cx;
            }
        }
    }
}

// At a strength of 3/16 the threshold of 3 x 3 patches, 3/16 x 2040 x 9 = 3442.5, rounds to 3443: a patch sum of
// 3442 is similar, one of 3443 is not. At 0.18748 it is 0.18748 x 2040 x 9 = 3442.13, which rounds down to 3442: a
// sum of 3441 is similar, one of 3442 is not. In a single row searched at radius 1, the patch sum of two neighbours
// is the sum of the squared steps within a pixel of the pair: 51^2 + 29^2 = 3442 for both pairs of the first row, and
// 57^2 + 13^2 + 5^2 = 3443 for the middle pair of the second, whose outer pairs are similar. The steps of the third
// row, 10, 50, -29 and 51, give its pairs 10^2 + 50^2 = 2600, 10^2 + 50^2 + 29^2 = 3441, 50^2 + 29^2 + 51^2 = 5942
// and 29^2 + 51^2 = 3442. A sample takes the mean of itself and its similar neighbours, rounded to nearest.
TEST(NLMLevel, RoundsThePatchThresholdToNearest) {
    const struct {
        float strength;
        std::vector<std::int64_t> samples, expected;
    } cases[] = {
        {3 / 16.0f, {100, 151, 122}, {126, 124, 137}},
        {3 / 16.0f, {10, 67, 80, 85}, {39, 39, 83, 83}},
        {0.18748f, {100, 110, 160, 131, 182}, {105, 123, 135, 131, 182}},
    };
    const CDIBPtr model = CreateDIB(1, 1, PixelFormat::Gray8);
    for (const auto& c : cases) {
        const int width = static_cast<int>(c.samples.size());
        const CDIBPtr plane = PaintPlane({width, 1}, model, [&](int x, int) { return c.samples[x]; });
        ASSERT_TRUE(NLMDenoiseLevel(plane, {c.strength, 1.0f, 1.0f, 1, false, 1, BlendCurve::Constant}));
        std::vector<std::int64_t> filtered;
        for (int x = 0; x < width; ++x) filtered.push_back(PlaneAt(plane, x, 0));
        EXPECT_EQ(filtered, c.expected) << "row of " << width;
    }
}

// A flat white plane makes every pair similar, and so fills the counts and sums the most.
TEST(NLMLevel, SearchesNoFurtherThan32Pixels) {
    constexpr SIZE kSize{72, 70};
    const auto filtered = [&](const CDIBPtr& plane, float radius) {
        const CDIBPtr copy = CDIBFactory::CloneDIB(plane);
        EXPECT_TRUE(NLMDenoiseLevel(copy, {1.0f, 1.0f, radius, 2, true, 1, BlendCurve::Constant}));
        return copy;
    };
    for (const PixelFormat format : kPlaneFormats) {
        SCOPED_TRACE(testing::PrintToString(format));
        const CDIBPtr model = NoiseImage(1, 1, format);
        const CDIBPtr white = PaintPlane(kSize, model, [&](int, int) { return MaxSample(model); });
        EXPECT_TRUE(SameImage(filtered(white, 32.0f), white));
        const CDIBPtr plane = HalfSimilarPlane(kSize, format), widest = filtered(plane, 32.0f);
        EXPECT_TRUE(SameImage(filtered(plane, 40.0f), widest));
        EXPECT_FALSE(SameImage(filtered(plane, 31.0f), widest));
    }
}

}  // namespace
}  // namespace ovk
