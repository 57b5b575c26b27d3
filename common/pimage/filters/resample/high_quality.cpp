/*
 * Chooses a resampler by size and runs it. HighQualityResample checks the pair of images and
 * limits the sharpness, then ResampleAs sends tiny images to the separable Lanczos3, strong
 * reductions to a stretched Catmull-Rom average, and the rest to a cubic interpolation, which
 * RefineEdges improves in place when no side shrinks. The average and the interpolation work out
 * their column weights once and mix rows in parallel, and a pass that is stopped makes the result
 * false.
 */
#include "common/pimage/filters/resample/high_quality.h"

#include <vector>

#include "common/pimage/filters/resample/edge_refinement.h"
#include "common/pimage/filters/resample/separable.h"
#include "common/pimage/filters/resample/weighted_window.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"

namespace ovk {
namespace {

using namespace high_quality;

constexpr double kGreatestSharpness = 1.5;

// The cubic pass counts as one of this many shares of the work, the refinement as the rest.
constexpr int kProgressShares = 5;

constexpr int kCatmullRomSupport = 2;
// In source pixels. A reduction by more than 8 no longer widens the kernel, since 2 x 8 is 16.
constexpr double kWidestFootprint = 16;

// The Mitchell-Netravali cubic with B = 1 - 2C.
double CubicKernel(double x, double c) {
    // x must not be negative. c = 0 gives the B-spline piece 0.5 x^3 - x^2 + 2/3, and c = 0.5 the
    // Catmull-Rom piece 1.5 x^3 - 2.5 x^2 + 1.
    if (x < 1) return (2 * c + 0.5) * x * x * x - (3 * c + 1) * x * x + (2 * c + 2) / 3;
    return x < 2 ? -(4 * c + 1) / 6 * x * x * x + (3 * c + 1) * x * x - (4 * c + 2) * x + (4 * c + 4) / 3 : 0;
}

double CatmullRomKernel(double x) {
    // There is no cut-off at 2, where the second piece reaches 0, so the argument must stay within
    // 0 to 2.
    return x < 1 ? (1.5 * x - 2.5) * x * x + 1 : ((2.5 - 0.5 * x) * x - 4) * x + 2;
}

template <class Layout>
struct CubicTaps {
    CubicTaps(const AxisPosition& position, double sharpness) {
        for (int tap = 0; tap < kWindowSize; ++tap) {
            pixels[tap] = position.Neighbor(tap - kWindowCenter);
            weights[tap] = ToWeight<Layout>(CubicKernel(position.DistanceTo(tap - kWindowCenter), sharpness / 3));
        }
    }

    std::array<int, kWindowSize> pixels;
    std::array<Weight<Layout>, kWindowSize> weights;
};

template <class Layout>
typename Layout::Sample CubicSum(const CubicTaps<Layout>& columns, const CubicTaps<Layout>& rows, auto sample) {
    const auto sum = WeightedSum(columns.weights, rows.weights, sample);
    return Layout::Clamp(sum / (kUnitWeight<Layout> * kUnitWeight<Layout>));
}

// For enlargements and mild reductions. The weights are not normalised.
template <class Layout>
bool InterpolateCubic(ConstRows<Layout> src, Rows<Layout> dst, double sharpness, Progress progress) {
    std::vector<CubicTaps<Layout>> columns;
    for (int x = 0; x < dst.Width(); ++x)
        columns.emplace_back(AxisPosition::Of(x, src.Width(), dst.Width()), sharpness);

    return ParallelRows(dst.Height(), progress, [&](int y) {
        const CubicTaps<Layout> rows(AxisPosition::Of(y, src.Height(), dst.Height()), sharpness);
        std::array<const typename Layout::Sample*, kWindowSize> lines;
        std::ranges::transform(rows.pixels, lines.begin(), [&](int row) { return src.Row(row); });
        auto* out = dst.Row(y);
        for (const CubicTaps<Layout>& taps : columns) {
            for (int channel = 0; channel < Layout::kColorChannels; ++channel) {
                // Both arguments are tap numbers: the row picks one of the line pointers, the
                // column an entry of the taps.
                const auto sample = [&](int column, int row) {
                    return lines[row][taps.pixels[column] * Layout::kChannels + channel];
                };
                out[channel] = CubicSum<Layout>(taps, rows, sample);
            }
            if constexpr (Layout::kHasAlpha) out[Layout::kAlpha] = 0;
            out += Layout::kChannels;
        }
    });
}

// The run of source pixels under a Catmull-Rom kernel that is stretched to the scale.
struct Footprint {
    int first = 0;
    std::vector<float> weights;
    float weightSum = 0;
};

template <class Layout>
Footprint FootprintAt(double center, double radius, int srcSize) {
    constexpr int kEntries = kCatmullRomSupport * kTableSteps;
    static const KernelTable<Layout, kEntries> table(CatmullRomKernel);
    Footprint footprint;
    footprint.first = std::max(0, platform::Saturate(center - radius) + 1);
    const int last = std::min(srcSize - 1, platform::Saturate(center + radius));
    for (int pixel = footprint.first; pixel <= last; ++pixel) {
        const int entry = platform::Saturate(std::abs(pixel - center) * kEntries / radius);
        footprint.weights.push_back(static_cast<float>(table[entry]));
        footprint.weightSum += footprint.weights.back();
    }
    return footprint;
}

// Whether the weights, once normalised, centre on a point further from `center` than `radius`, so that a ramp comes
// out beyond the kernel's reach.
bool ReachesPast(const Footprint& footprint, double center, double radius) {
    // Weights of 1 and -0.9 on pixels 10 and 11 add up to 0.1 and centre on pixel 1, far from
    // either. The caller rules out a sum of 0 first.
    double moment = 0;
    for (std::size_t offset = 0; offset < footprint.weights.size(); ++offset)
        moment += static_cast<double>(footprint.first + offset) * footprint.weights[offset];
    return std::abs(moment / footprint.weightSum - center) > radius;
}

template <class Layout>
std::vector<Footprint> FootprintsOf(int srcSize, int dstSize) {
    // Twice the scale, so 3000 to 1000 pixels gives 6. A small source limits it to half its size
    // less 1, which is at least 3 for the 8 pixels a side that ResampleAs demands. On an axis that
    // grows it drops below 2.
    const double radius = std::min({2.0 * srcSize / dstSize, srcSize / 2.0 - 1, kWidestFootprint});
    std::vector<Footprint> footprints;
    footprints.reserve(dstSize);
    for (int index = 0; index < dstSize; ++index) {
        // Aligns the first pixels of both axes, with no half-pixel shift: going from 300 to 100,
        // pixel 1 centres on source pixel 3.
        const double center = static_cast<double>(index) * srcSize / dstSize;
        Footprint footprint = FootprintAt<Layout>(center, radius, srcSize);
        // On an axis that grows, the narrowed kernel can miss every pixel, so that its weights add up to 0, or catch
        // two whose weights nearly cancel, so that normalising them reaches beyond the kernel itself. Such a pixel
        // takes the kernel's own width, about a centre no further out than the last pixel.
        if (footprint.weightSum == 0 || ReachesPast(footprint, center, radius)) {
            footprint = FootprintAt<Layout>(std::min(center, srcSize - 1.0),
                                            std::max<double>(radius, kCatmullRomSupport), srcSize);
        }
        footprints.push_back(std::move(footprint));
    }
    return footprints;
}

template <class Layout>
void AveragePixel(ConstRows<Layout> src, const Footprint& columns, const Footprint& rows,
                  typename Layout::Sample* out) {
    std::array<float, Layout::kColorChannels> sums{};
    float totalWeight = 0;
    int y = rows.first;
    // Each source row is first reduced to one weighted colour, then the row colours are weighted
    // in turn.
    for (const float rowWeight : rows.weights) {
        std::array<float, Layout::kColorChannels> rowSums{};
        const auto* pixel = src.Pixel(columns.first, y++);
        for (const float weight : columns.weights) {
            for (int channel = 0; channel < Layout::kColorChannels; ++channel)
                rowSums[channel] += weight * pixel[channel];
            pixel += Layout::kChannels;
        }
        for (int channel = 0; channel < Layout::kColorChannels; ++channel)
            sums[channel] += rowWeight * rowSums[channel];
        // Ends up as the product of the two axes' weight sums, so dividing by it normalises both
        // at once.
        totalWeight += rowWeight * columns.weightSum;
    }
    for (int channel = 0; channel < Layout::kColorChannels; ++channel)
        out[channel] = Layout::Round(sums[channel] / totalWeight);
}

// For a reduction of either side to two thirds or less.
template <class Layout>
bool Reduce(ConstRows<Layout> src, Rows<Layout> dst, Progress progress) {
    // Both axes are worked out in full beforehand; the row calls then only read them.
    const std::vector<Footprint> columns = FootprintsOf<Layout>(src.Width(), dst.Width());
    const std::vector<Footprint> rows = FootprintsOf<Layout>(src.Height(), dst.Height());
    return ParallelRows(dst.Height(), progress, [&](int y) {
        for (int x = 0; x < dst.Width(); ++x) AveragePixel<Layout>(src, columns[x], rows[y], dst.Pixel(x, y));
    });
}

bool IsStrongReduction(std::int64_t srcSize, std::int64_t dstSize) {
    // 300 to 200 pixels counts, since 600 <= 600, and 300 to 201 does not. The 64-bit parameters
    // keep the products from overflowing.
    return 3 * dstSize <= 2 * srcSize;
}

template <class Layout>
bool ResampleAs(const CDIB& src, CDIB& dst, double sharpness, bool protectSkinTones, Progress progress) {
    const SIZE from = src.GetSize();
    const SIZE to = dst.GetSize();
    if (std::min({from.cx, from.cy, to.cx, to.cy}) < kHighQualityLeastSide) {
        return ResampleSeparable(src, dst, {.kernel = kLanczos3Kernel}, progress);
    }
    // One strongly reduced side is enough, so the other may even grow, the case that FootprintsOf
    // guards against.
    if (IsStrongReduction(from.cx, to.cx) || IsStrongReduction(from.cy, to.cy)) {
        return Reduce<Layout>(ConstRows<Layout>(src), Rows<Layout>(dst), progress);
    }
    // Of 100 rows, 50 cubic ones report 50 of 500, or 10%; 50 refined ones report 100 + 4 x 50 =
    // 300, or 60%.
    const auto reportCubic = [&](int done, int rows) { return progress.Report(done, kProgressShares * rows); };
    if (!InterpolateCubic<Layout>(ConstRows<Layout>(src), Rows<Layout>(dst), sharpness, Progress::To(reportCubic))) {
        return false;
    }
    // The refinement is for enlargements, so one shrinking side ends the work here.
    if (to.cx < from.cx || to.cy < from.cy) return true;
    const auto reportRefinement = [&](int done, int rows) {
        return progress.Report(rows + (kProgressShares - 1) * done, kProgressShares * rows);
    };
    return RefineEdges(src, dst, sharpness, protectSkinTones, Progress::To(reportRefinement));
}

}  // namespace

bool HighQualityResample(const CDIB& src, CDIB& dst, double sharpness, bool protectSkinTones, Progress progress) {
    // One layout is used for both images, so their depths have to match.
    if (src.GetBitCount() != dst.GetBitCount() || src.GetSize() == dst.GetSize()) return false;
    // NaN fails the comparison and becomes 0.
    sharpness = sharpness > 0 ? std::min(sharpness, kGreatestSharpness) : 0;
    return WithLayout<layout::BGR24, layout::RGBA64>(src.GetFormat(), [&]<class Layout>(Layout) {
        return ResampleAs<Layout>(src, dst, sharpness, protectSkinTones, progress);
    });
}

}  // namespace ovk
