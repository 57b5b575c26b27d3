// The two edge-preserving steps of the level images. Both compare a pixel with a box-blurred copy of its image.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

#include "common/pimage/develop/corrections/lighting/local_levels.h"
#include "common/pimage/develop/corrections/lighting/tuning_value.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/rows.h"

namespace ovk {
namespace {

using Plane = Rows<layout::Gray8>;
using ConstPlane = ConstRows<layout::Gray8>;

// The radius divided by this is the half width of the box in the weighted step; the rest of the
// radius is how far the boxes are shifted.
constexpr TuningValue kBoxDivisor{L"LocalLevels", L"MFac", 2, 1};
// A larger value samples the neighbourhood more densely, at the cost of more rows to sum.
constexpr TuningValue kSamplingDivisor{L"LocalLevels", L"DFac", 2, 1, 16};
constexpr int kUnitWeight = 4096;
// Columns are averaged in strips this wide, so one small array holds the running sums.
constexpr int kColumnBlock = 256;

// The part of a box that lies on a line of `length` samples.
class BoxWindow {
public:
    BoxWindow(int centre, int halfWidth, int length)
        : begin(std::max(centre - halfWidth, 0)), end(std::min(centre + halfWidth + 1, length)) {
        const int count = end - begin;
        // A whole window rounds, with an offset one above the usual; a cut one truncates. The half keeps the
        // product with the reciprocal off whole numbers.
        m_offset = (count == 2 * halfWidth + 1 ? halfWidth + 1 : 0) + 0.5;
        m_reciprocal = 1.0 / count;
    }

    BYTE Mean(int sum) const {
        // With halfWidth 1, a whole window of sum 4 gives 6.5 / 3, so 2; one cut to two samples
        // with sum 5 gives 5.5 / 2, also 2. With halfWidth 0, a sample of 255 would give 256,
        // hence the limit.
        return static_cast<BYTE>(std::min(static_cast<int>((sum + m_offset) * m_reciprocal), 255));
    }

    int begin;
    int end;

private:
    double m_offset;
    double m_reciprocal;
};

void BoxAverageLine8(std::span<const BYTE> input, std::span<const BoxWindow> windows, std::span<unsigned> sums,
                     std::span<BYTE> output) {
    // sums[i] is the total of the first i samples and sums[0] stays 0, so a window costs one
    // subtraction however wide it is. For 3, 5, 7, 9 the totals are 0, 3, 8, 15, 24, and samples 1
    // and 2 give 15 - 3 = 12.
    std::inclusive_scan(input.begin(), input.end(), sums.begin() + 1, std::plus(), 0u);
    std::ranges::transform(windows, output.begin(), [&](const BoxWindow& window) {
        return window.Mean(static_cast<int>(sums[window.end] - sums[window.begin]));
    });
}

void BoxAverageColumns(ConstPlane input, int halfWidth, int left, int count, Plane output) {
    std::array<int, kColumnBlock> sums{};
    int begin = 0;
    int end = 0;
    for (int y = 0; y < input.Height(); ++y) {
        const BoxWindow window(y, halfWidth, input.Height());
        // As the window slides down, a row is added once and subtracted at most once. Input and
        // output must be different images, because a leaving row is read again after the output
        // row at its place was written.
        for (; end < window.end; ++end)
            std::transform(&sums[0], &sums[0] + count, input.Pixel(left, end), &sums[0], std::plus());
        for (; begin < window.begin; ++begin) {
            std::transform(&sums[0], &sums[0] + count, input.Pixel(left, begin), &sums[0], std::minus());
        }
        std::transform(&sums[0], &sums[0] + count, output.Pixel(left, y), [&](int sum) { return window.Mean(sum); });
    }
}

// `scratch` has the input's size.
CDIBPtr BoxAverage(ConstPlane input, int halfWidth, Plane scratch) {
    const int width = input.Width();
    CDIBPtr box = CDIBFactory::GetGrayDIB(width, input.Height());
    if (!box) return {};
    std::vector<BoxWindow> windows;
    for (int x = 0; x < width; ++x) windows.emplace_back(x, halfWidth, width);
    // The column pass reads rows above and below its own, so this pass has to be finished before
    // that one starts.
    ParallelBands(input.Height(), [&](int begin, int end) {
        std::vector<unsigned> sums(width + 1);
        for (int y = begin; y < end; ++y) BoxAverageLine8(input[y], windows, sums, scratch[y]);
    });
    // A width of 600 gives three strips, the last one 88 columns wide.
    ParallelRows((width + kColumnBlock - 1) / kColumnBlock, [&](int block) {
        const int left = block * kColumnBlock;
        BoxAverageColumns(scratch, halfWidth, left, std::min(kColumnBlock, width - left), Plane(*box));
    });
    return box;
}

// For each pixel of row y, the box value `dx` and `dy` away; the edges repeat.
void ShiftedRow(ConstPlane box, int y, int dx, int dy, std::span<BYTE> shifted) {
    const std::span row = box[std::clamp(y + dy, 0, box.Height() - 1)];
    // Keeps a shift wider than the image within the row. For the row 1 2 3 4, dx = -2 gives 1 1 1
    // 2 and dx = 1 gives 2 3 4 4.
    const int outside = std::min(std::abs(dx), box.Width());
    if (dx < 0) {
        std::copy(row.begin(), row.end() - outside, std::fill_n(shifted.begin(), outside, row.front()));
    } else {
        std::fill_n(std::copy(row.begin() + outside, row.end(), shifted.begin()), outside, row.back());
    }
}

// Runs `filterBand(input, box, output, begin, end)` over all rows of a new image.
template <class FilterBand>
CDIBPtr RunStep(const CDIB& input, int boxHalfWidth, Progress progress, FilterBand filterBand) {
    const CDIBPtr output = CDIBFactory::GetGrayDIB(input.GetWidth(), input.GetHeight());
    // The output doubles as scratch space for the blur, so `filterBand` has to write its rows in
    // full and must not read them for input.
    const CDIBPtr box = output ? BoxAverage(ConstPlane(input), boxHalfWidth, Plane(*output)) : CDIBPtr();
    const bool done = box && ParallelBands(input.GetHeight(), progress, [&](int begin, int end) {
                          filterBand(ConstPlane(input), ConstPlane(*box), Plane(*output), begin, end);
                      });
    return done ? output : CDIBPtr();
}

// Limits the value to the range between a and b, given in either order, which yields the median of
// the three: 10 and 20 turn 5 into 10 and leave 15 alone.
BYTE Between(BYTE a, BYTE b, BYTE value) {
    return std::min(std::max(value, std::min(a, b)), std::max(a, b));
}

// In 4096ths.
struct RangeWeights {
    static constexpr int kLargestDifference = 255;

    // Index 255 stands for equal values; the entries on either side mirror each other.
    std::array<unsigned, 2 * kLargestDifference + 1> byDifference{};
    unsigned centre = 0;

    // The centre weight is read in tenths: 10 gives 4096. It applies to the pixel itself, apart
    // from the table of differences.
    RangeWeights(std::wstring_view section, const std::function<double(int distance)>& weight)
        : centre(platform::Saturate<unsigned>(TuningValue{section, L"10CenterWeight", 10, 0, 10000}.Read() * 409.6)) {
        for (int difference = -kLargestDifference; difference <= kLargestDifference; ++difference) {
            byDifference[difference + kLargestDifference] = platform::Saturate<unsigned>(weight(std::abs(difference)));
        }
    }
};

std::optional<RangeWeights> ReadRangeWeights(LevelsWeightMode mode) {
    switch (mode) {
        case LevelsWeightMode::Sigma: {
            const int sigma = TuningValue{L"Sigma", L"Sigma", 30}.Read();
            return RangeWeights(L"Sigma", [&](int distance) { return distance <= sigma ? 1 : 0; });
        }
        case LevelsWeightMode::GIWO: {
            const double divisor = TuningValue{L"GIWO", L"DivFac", 120, 1}.Read();
            const double exponent = TuningValue{L"GIWO", L"100000exp", 600000}.Read() * 1e-5;
            const double power = TuningValue{L"GIWO", L"100000pow", 100000}.Read() * 1e-5;
            return RangeWeights(L"GIWO", [&](int distance) {
                // Distance 0 is set apart to keep the full weight whatever the power. With divisor
                // 120, exponent 6 and power 1, a distance of 120 halves the base six times, which
                // leaves 4096 / 64 = 64.
                return kUnitWeight * (distance == 0 ? 1 : std::pow(std::pow(distance, power) / divisor + 1, -exponent));
            });
        }
        case LevelsWeightMode::SMCM: {
            const double base = TuningValue{L"SMCM", L"100000e", 271828, 100000}.Read() * 1e-5;
            const double width = TuningValue{L"SMCM", L"T", 35, 1}.Read();
            return RangeWeights(L"SMCM", [&](int distance) {
                // The weight falls with the squared distance. Where the distance equals the width
                // it is 4096 / base, about 1507 for a base of 2.71828.
                return kUnitWeight * std::pow(base, -distance * distance / (width * width));
            });
        }
        default:
            // LevelsWeightedStep returns an empty pointer for such a mode.
            return std::nullopt;
    }
}

// The weighted mean of each pixel of a row and its neighbours.
class WeightedMean {
public:
    explicit WeightedMean(const RangeWeights& weights) : m_centre(std::int64_t{weights.centre} << 32) {
        for (int difference = -kReach; difference <= kReach; ++difference) {
            m_terms[difference + kReach] =
                weights.byDifference[difference + kReach] * ((std::int64_t{1} << 32) + difference);
        }
    }

    // `neighbours` holds one row like `input` for each neighbour.
    void Apply(std::span<const BYTE> input, std::span<const BYTE> neighbours, std::span<BYTE> output) const {
        const std::size_t width = input.size();
        for (std::size_t x = 0; x < width; ++x) {
            const BYTE value = input[x];
            // Shifts the start of the table so that a neighbour's value indexes it directly:
            // terms[n] is the entry for the difference n - value.
            const std::int64_t* terms = m_terms.data() + kReach - value;
            std::int64_t total = m_centre;
            for (std::size_t at = x; at < neighbours.size(); at += width) total += terms[neighbours[at]];

            // A negative lower sum borrows from the upper half, so it is taken off as a signed
            // number before the shift. Value 100 and one neighbour of 97, both weighing 4096, give
            // differences of -12288 and a weight of 8192; the output is (819200 - 12288 + 4096) /
            // 8192 = 99.
            const auto differences = static_cast<std::int32_t>(total);
            const auto weight = static_cast<std::uint32_t>((total - differences) >> 32);
            // The weight is 0 if the centre has none and no neighbour counts; keeping the value
            // avoids a division by 0. The arithmetic is unsigned: a negative sum of differences
            // wraps, and adding weight * value brings it back.
            output[x] = weight == 0 ? value : static_cast<BYTE>((weight * value + differences + weight / 2) / weight);
        }
    }

private:
    static constexpr int kReach = RangeWeights::kLargestDifference;

    // One addition serves two sums: of the weights in the upper half, of the weighted differences in the lower.
    std::int64_t m_centre;
    // The lower half has to hold its sum as a signed 32-bit number. With weights up to 4096 a term
    // adds at most 4096 * 255, so 2056 neighbours fit.
    std::array<std::int64_t, 2 * kReach + 1> m_terms{};
};

}  // namespace

// On each of four lines through a pixel, takes the median of the pixel and the box means on either
// side. A value on a slope lies between the two and stays, while a peak is cut to the higher one:
// means of 40 and 90 keep 70 but turn 120 into 90.
CDIBPtr LevelsMedianStep(const CDIB& input, int radius, Progress progress) {
    // The shifted boxes end at the radius: for radius 5 the half width is 2 and the shift 3, so a
    // box spans distances 1 to 5.
    const int reach = radius - radius / 2;
    return RunStep(
        input, radius / 2, progress, [&](ConstPlane values, ConstPlane box, Plane output, int begin, int end) {
            constexpr POINT kLines[] = {{0, 1}, {1, 0}, {1, 1}, {-1, 1}};
            std::vector<std::vector<BYTE>> medians(std::size(kLines), std::vector<BYTE>(values.Width()));
            std::vector<BYTE> opposite(values.Width());
            // The result replaces `first`. The pointer is a copy, so a call moves it along the row
            // without affecting the next call.
            const auto limit = [](std::vector<BYTE>& first, const std::vector<BYTE>& second, const BYTE* value) {
                std::ranges::transform(first, second, first.begin(),
                                       [&](BYTE a, BYTE b) { return Between(a, b, *value++); });
            };
            for (int y = begin; y < end; ++y) {
                for (std::size_t line = 0; line < medians.size(); ++line) {
                    ShiftedRow(box, y, kLines[line].x * reach, kLines[line].y * reach, medians[line]);
                    ShiftedRow(box, y, -kLines[line].x * reach, -kLines[line].y * reach, opposite);
                    limit(medians[line], opposite, values.Row(y));
                }
                // The lines merge by the same rule. If two results lie on the same side of the
                // pixel, the nearer one wins: 90 and 100 give 100 for a value of 120.
                limit(medians[0], medians[1], values.Row(y));
                limit(medians[2], medians[3], values.Row(y));
                limit(medians[0], medians[2], values.Row(y));
                std::ranges::copy(medians[0], output.Row(y));
            }
        });
}

// Averages a pixel with box means taken on a grid around it, weighted by how much they differ from
// the pixel's own, unblurred value.
CDIBPtr LevelsWeightedStep(const CDIB& input, int radius, LevelsWeightMode mode, Progress progress) {
    const std::optional<RangeWeights> weights = ReadRangeWeights(mode);
    if (!weights) return {};
    const int boxHalfWidth = radius / kBoxDivisor.Read();
    const int reach = radius - boxHalfWidth;
    // Radius 10 with both divisors at 2 gives a half width of 5, a reach of 5 and a step of 11 / 2
    // = 5, so nine offsets. The minimum of 1 keeps the loops below moving when the division gives
    // 0.
    const int step = std::max((2 * reach + 1) / kSamplingDivisor.Read(), 1);
    std::vector<POINT> offsets;
    for (int dy = -reach; dy <= reach; dy += step) {
        for (int dx = -reach; dx <= reach; dx += step) offsets.push_back({dx, dy});
    }
    const WeightedMean mean(*weights);
    const auto filterBand = [&](ConstPlane values, ConstPlane box, Plane output, int begin, int end) {
        const std::size_t width = values.Width();
        // Holds one shifted row after another, the layout Apply steps through by the width. A band
        // has its own buffer, while the weights are shared and only read.
        std::vector<BYTE> neighbours(offsets.size() * width);
        for (int y = begin; y < end; ++y) {
            for (std::size_t i = 0; i < offsets.size(); ++i) {
                ShiftedRow(box, y, offsets[i].x, offsets[i].y, std::span(neighbours).subspan(i * width, width));
            }
            mean.Apply(values[y], neighbours, output[y]);
        }
    };
    return RunStep(input, boxHalfWidth, progress, filterBand);
}

}  // namespace ovk
