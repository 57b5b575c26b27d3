/*
 * Measures brightness, fills Gaussian curves, marks clipped colours, densifies polylines and
 * reports what the processor offers. The routines are independent and keep no state between calls.
 * A brightness request goes from the entry point for its depth to AverageBrightness, which checks
 * the formats and chooses which pixels count, and then to MeanBrightness, which adds up the rows
 * in parallel.
 */
#include "common/pimage/filters/framework/filter_utilities.h"

#include <array>
#include <atomic>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"
#include "platform/parallel.h"
#include "platform/rect.h"

namespace ovk {
namespace {

constexpr int kNoBrightness = -1;

// Both divisions drop their remainder: a pixel of 10, 10 and 12 counts as 32 / 3 = 10. A fourth
// sample, if the layout has one, plays no part.
template <class Layout, class Selector>
int MeanBrightness(ConstRows<Layout> rows, Selector isSelected) {
    std::atomic<std::int64_t> total = 0;
    std::atomic<std::int64_t> pixels = 0;
    ParallelRows(rows.Height(), [&](int y) {
        // Each row sums into locals and touches the shared atomics once, at its end, so threads
        // seldom contend for them.
        std::int64_t sum = 0;
        int count = 0;
        for (int x = 0; x < rows.Width(); ++x) {
            if (!isSelected(x, y)) continue;
            const auto* const pixel = rows.Pixel(x, y);
            sum += (pixel[0] + pixel[1] + pixel[2]) / 3;
            ++count;
        }
        total += sum;
        pixels += count;
    });
    // A mask that selects nothing gives 0 here instead of a division by zero; -1 is kept for input
    // that does not fit.
    return pixels > 0 ? static_cast<int>(total / pixels) : 0;
}

template <class Layout>
int AverageBrightness(const CDIBPtr& dib, const CDIBPtr& mask) {
    if (!dib || dib->GetFormat() != Layout::kFormat) return kNoBrightness;
    const ConstRows<Layout> rows(*dib);
    if (!mask) return MeanBrightness(rows, [](int, int) { return true; });
    // The mask is read at the image's own coordinates, so it must cover the whole image.
    if (!RectContains(mask->GetRect(), dib->GetRect())) return kNoBrightness;

    // Stays -1 if the mask's depth is not that of a grey layout.
    int mean = kNoBrightness;
    WithGrayLayout(LayoutFormatOfDepth(mask->GetBitCount()), [&]<class Gray>(Gray) {
        const ConstRows<Gray> selection(*mask);
        mean = MeanBrightness(rows, [&](int x, int y) { return *selection.Pixel(x, y) != 0; });
    });
    return mean;
}

}  // namespace

int AverageBrightness24(const CDIBPtr& dib, const CDIBPtr& mask) {
    return AverageBrightness<layout::BGR24>(dib, mask);
}

int AverageBrightness64(const CDIBPtr& dib, const CDIBPtr& mask) {
    return AverageBrightness<layout::RGBA64>(dib, mask);
}

// With sigma 0, every index other than the centre gets exp(-infinity) = 0 and so just `offset`.
void FillGaussianCurve(float center, float offset, float amplitude, float sigma, std::span<float> curve) {
    const float twiceVariance = 2.0f * sigma * sigma;
    for (std::size_t index = 0; index < curve.size(); ++index) {
        const float distance = static_cast<float>(index) - center;
        // Without a width the curve is a spike, not 0 / 0.
        const float height = distance == 0.0f ? 1.0f : std::exp(-(distance * distance) / twiceVariance);
        curve[index] = amplitude * height + offset;
    }
}

// With target 255 and limits 0 and 255, the colour (255, 120, 40) has one high sample, so the
// share is 1/3 and the result (255, 80, 27). With three clipped samples the share is 1 and the old
// colour is gone.
void BlendTowardByThreshold(int& a, int& b, int& c, int target, int low, int high) {
    const int highs = (a >= high) + (b >= high) + (c >= high);
    // Low samples count only if none is high, so (255, 0, 0) is treated as one high sample, not as
    // three clipped ones.
    const int clipped = highs > 0 ? highs : (a <= low) + (b <= low) + (c <= low);
    if (clipped == 0) return;

    const float share = static_cast<float>(clipped) / 3.0f;
    const auto blend = [share](int value, int toward) {
        return platform::SaturateRound(static_cast<float>(value) * (1.0f - share) + static_cast<float>(toward) * share);
    };
    a = blend(a, highs > 0 ? target : 0);
    b = blend(b, highs > 0 ? 0 : target);
    c = blend(c, 0);
}

void DensifyPolyline(std::vector<POINT>& points) {
    // Squared, so that a diagonal neighbour, at 1 + 1 = 2, still counts as touching.
    constexpr double kTouchingSquared = 2.0;
    std::vector<POINT> dense;
    for (std::size_t index = 0; index < points.size(); ++index) {
        const POINT from = points[index];
        dense.push_back(from);
        if (index + 1 == points.size()) break;

        // Converted before subtracting, so that coordinates far apart cannot overflow an integer.
        const double dx = static_cast<double>(points[index + 1].x) - from.x;
        const double dy = static_cast<double>(points[index + 1].y) - from.y;
        const double squared = dx * dx + dy * dy;
        if (squared <= kTouchingSquared) continue;
        const double distance = std::sqrt(squared);
        for (double step = 1.0; step <= distance; ++step) {
            // The offset is cut toward zero before the start is added, so a line rounds the same
            // way in both directions from its start: an offset of -0.7 stays at the start, as 0.7
            // does.
            dense.push_back({platform::Saturate(from.x + std::trunc(step * dx / distance)),
                             platform::Saturate(from.y + std::trunc(step * dy / distance))});
        }
    }
    points = std::move(dense);
}

int GetMaxThreads() {
    return platform::ProcessorCount();
}

bool HasCPUFeature([[maybe_unused]] CPUFeature feature) {
#if defined(__x86_64__) || defined(__i386__)
    constexpr unsigned kBasic = 1;
    constexpr unsigned kExtended = 0x80000001;
    struct Flag {
        unsigned leaf;
        unsigned ecx;
        unsigned edx;
    };
    // In the order of CPUFeature.
    static constexpr std::array<Flag, 13> kFlags{{
        {kBasic, 0, bit_MMX},
        {kBasic, 0, bit_SSE},
        {kBasic, 0, bit_SSE2},
        {kBasic, bit_SSE3, 0},
        {kBasic, bit_SSSE3, 0},
        {kBasic, bit_SSE4_1, 0},
        {kBasic, bit_SSE4_2, 0},
        {kExtended, bit_SSE4a, 0},
        {kBasic, bit_AVX, 0},
        {kExtended, bit_XOP, 0},
        {kBasic, bit_FMA, 0},
        {kExtended, bit_FMA4, 0},
        {kExtended, 0, bit_LM},
    }};
    // A negative value becomes a huge index, so one comparison rejects values on either side of
    // the table.
    const auto index = static_cast<std::size_t>(feature);
    if (index >= kFlags.size()) return false;
    const Flag& flag = kFlags[index];
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid answers 0 if the processor lacks the leaf. An entry's unused register has mask 0
    // and adds nothing to the test.
    return __get_cpuid(flag.leaf, &eax, &ebx, &ecx, &edx) && ((ecx & flag.ecx) || (edx & flag.edx));
#else
    return false;
#endif
}

}  // namespace ovk
