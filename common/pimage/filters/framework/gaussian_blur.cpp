/*
 * Blurs an image through Direct2D if it has alpha to keep, and otherwise, or if that yields
 * nothing, on the CPU with a tent-shaped kernel that approximates a Gaussian. The CPU path turns
 * the parameters into a Tent, picks the precision, convolves the columns from the source into a
 * new image, and then blurs the rows of that image in place, so the column pass must finish first.
 * Both passes hand their pixels to TentLanes, whose running sums make the work per sample
 * independent of the radius. Bands share only the images; each has its own sums and buffers.
 */
#include "common/pimage/filters/framework/gaussian_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/pimage/filters/framework/alpha.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/filters/framework/filter_rows.h"

namespace ovk {
namespace {

// Builds one filter to ask for its type, so the table's key is the type that the constructor below
// gives.
const FilterRegistration<CGaussianBlur> registration;

constexpr float kHalfWidthPerRadius = 0.75f;
constexpr float kDeviationPerRadius = 0.33333334f;
// Beyond this half-width single precision no longer holds a running sum's slope exactly, and the sum drifts.
constexpr int kWidestSinglePrecisionTent = 255;

// Many lines advance together, one in each lane, so that the sums vectorise and memory is read along its rows.
constexpr int kMaxLanes = 1024;
constexpr int kLeastColumnsPerBand = 256;
constexpr int kRowsAtOnce = 16;

// How a weighted sum becomes a sample.
enum class Quotient { Truncated, ReciprocalTruncated, ReciprocalRounded, IntegerRounded };

// The kernel halfWidth + lift - |m| over |m| <= halfWidth.
struct Tent {
    int halfWidth;
    float lift;
    bool normalizeEdges;
};

// A radius of 4, if under the cap, gives the box kernel half-width 3 + 1 = 4 and weights 1 2 3 4 3
// 2 1. Otherwise the width is sqrt(9 + 1) = 3.162, hence half-width 3, lift 0.162 and a centre
// weight of 3.162. The half-width is at least 1, so at radius 0 only the centre has weight and the
// image is unchanged.
Tent TentFor(const CGaussianBlurParams& params) {
    const float radius = std::min(params.radius, CGaussianBlur::kMaxRadius);
    if (params.boxKernel) {
        return {platform::SaturateRound(radius * kHalfWidthPerRadius) + 1, 0.0f, params.normalizeEdges};
    }
    // A sampled tent of whole width w has variance (w * w - 1) / 6. Adding 1 under the root
    // cancels that -1, so the deviation is about 0.306 * radius even for small radii. The lift
    // carries the fraction of the width, so the blur grows smoothly with the radius instead of in
    // whole pixels.
    const float width = std::sqrt(radius * radius * (kHalfWidthPerRadius * kHalfWidthPerRadius) + 1.0f);
    const float whole = std::floor(width);
    return {static_cast<int>(whole), width - whole, params.normalizeEdges};
}

// Convolves up to kMaxLanes lines with second-order running sums. In double precision, sums without a lift are exact.
template <class Sample, class Real>
class TentLanes {
public:
    // The weight is the sum of the kernel: half-width 3 and lift 0.5 give 7 * 0.5 + 9 = 12.5.
    // `lanes` must not exceed kMaxLanes, the size of the arrays.
    TentLanes(const Tent& tent, Quotient quotient, int lanes)
        : m_tent(tent),
          m_quotient(quotient),
          m_lanes(lanes),
          m_weight(static_cast<Real>(2 * tent.halfWidth + 1) * tent.lift +
                   static_cast<Real>(tent.halfWidth * tent.halfWidth)) {}

    // `input(i)` and `output(i)` give the lanes' samples at position i of `length`; the two must not overlap.
    template <class Input, class Output>
    void Convolve(int length, Input input, Output output) {
        const int reach = m_tent.halfWidth;
        // Positions beyond either end read the end sample, as if the line went on with it.
        const auto at = [&](int position) -> const Sample* { return input(std::clamp(position, 0, length - 1)); };
        Start(at(0));
        // These 2 * reach + 1 steps bring the sums to where they would stand at position -1 with
        // the first sample repeated to its left. On a flat line of value v the sum then is v *
        // m_weight and the slope 0.
        for (int position = -2 * reach - 1; position < 0; ++position) {
            WarmUp(at(position + reach), at(0), position >= -reach ? 2 : 0);
        }
        for (int position = 0; position < length; ++position) {
            Advance(at(position + reach), at(position), at(position - reach), at(position - reach - 1));
            // A position of the line has at most halfWidth kernel positions beyond either end, so
            // what is cut off stays on one flank of the tent and the centre always remains in the
            // divisor.
            const int before = WeightOutside(reach - position);
            const int after = WeightOutside(position + reach + 1 - length);
            if (before + after > 0) RemoveEdges(at(0), before, at(length - 1), after);
            Store(before + after > 0 ? m_trimmed : m_sum, m_weight - static_cast<Real>(before + after),
                  output(position));
        }
    }

private:
    using Lanes = std::array<Real, kMaxLanes>;

    // These start values stand in for the terms that WarmUp leaves out. With half-width 1, no lift
    // and a first sample of 1, the sum runs 1, 0, 0, 1 and the slope -1, 0, 1, 0.
    void Start(const Sample* first) {
        for (int lane = 0; lane < m_lanes; ++lane) {
            m_sum[lane] = first[lane];
            m_slope[lane] = -m_sum[lane];
        }
    }

    void WarmUp(const Sample* entering, const Sample* first, int firstWeight) {
        const Real lift = m_tent.lift;
        for (int lane = 0; lane < m_lanes; ++lane) {
            const Real value = entering[lane];
            m_sum[lane] += lift * value + m_slope[lane];
            m_slope[lane] = m_slope[lane] + value - static_cast<Real>(firstWeight * first[lane]);
        }
    }

    void Advance(const Sample* __restrict entering, const Sample* __restrict center, const Sample* __restrict last,
                 const Sample* __restrict leaving) {
        const Real lift = m_tent.lift;
        for (int lane = 0; lane < m_lanes; ++lane) {
            const Real value = entering[lane];
            m_sum[lane] = m_sum[lane] + (lift * value + m_slope[lane]) - lift * leaving[lane];
            m_slope[lane] = m_slope[lane] + value + static_cast<Real>(last[lane] - 2 * center[lane]);
        }
    }

    // The whole part of the weight of the tent's outermost `positions`, if they are to be left out.
    int WeightOutside(int positions) const {
        // From the outside in, the weights are lift, 1 + lift, 2 + lift and so on: three positions
        // without a lift weigh 0 + 1 + 2 = 3. The fraction dropped here stays in both the sum and
        // the divisor, so a flat area keeps its value.
        if (!m_tent.normalizeEdges || positions <= 0) return 0;
        return static_cast<int>(static_cast<Real>(positions * (positions - 1) / 2) +
                                static_cast<Real>(positions) * m_tent.lift);
    }

    // Positions outside the line hold repeated end samples, so taking those off at their weight
    // leaves the real ones. The result goes to m_trimmed because the next Advance needs the full
    // m_sum.
    void RemoveEdges(const Sample* first, double firstWeight, const Sample* last, double lastWeight) {
        for (int lane = 0; lane < m_lanes; ++lane) {
            m_trimmed[lane] = m_sum[lane] - static_cast<Real>(first[lane] * firstWeight + last[lane] * lastWeight);
        }
    }

    void Store(const Lanes& sums, Real weight, Sample* __restrict out) const {
        const auto store = [&, lanes = m_lanes](auto quotient) {
            for (int lane = 0; lane < lanes; ++lane) out[lane] = platform::Saturate<Sample>(quotient(sums[lane]));
        };
        if (m_quotient == Quotient::Truncated || m_quotient == Quotient::IntegerRounded) {
            // Half the divisor, rounded down, makes the division round to nearest: with weight 16,
            // a sum of 24 becomes 32 / 16 = 2.
            const Real bias = m_quotient == Quotient::IntegerRounded ? std::floor(weight / 2) : 0;
            store([=](Real sum) { return (sum + bias) / weight; });
        } else {
            // Multiplying by the reciprocal is not the same as dividing: in double precision 49 *
            // (1 / 49) falls just short of 1, which matters when the fraction is then cut off.
            // Merging the two branches would change pixels.
            const Real bias = m_quotient == Quotient::ReciprocalRounded ? 0.5 : 0;
            store([=, reciprocal = 1 / weight](Real sum) { return sum * reciprocal + bias; });
        }
    }

    const Tent m_tent;
    const Quotient m_quotient;
    const int m_lanes;
    const Real m_weight;
    // The change that the next position brings to the sum, apart from the lift's share.
    Lanes m_slope;
    Lanes m_sum;
    Lanes m_trimmed;
};

template <class Real, class Layout>
bool BlurColumns(ConstRows<Layout> src, Rows<Layout> dst, const Tent& tent, Quotient quotient, Progress progress) {
    // Every channel of every column is a lane of its own: 341 columns of BGR24 fill 1023 of the
    // 1024 lanes.
    constexpr int kColumnsAtOnce = kMaxLanes / Layout::kChannels;
    const auto blurBand = [&](int begin, int end) {
        for (int x = begin; x < end; x += kColumnsAtOnce) {
            const int lanes = std::min(kColumnsAtOnce, end - x) * Layout::kChannels;
            TentLanes<typename Layout::Sample, Real>(tent, quotient, lanes)
                .Convolve(
                    src.Height(), [&](int y) { return src.Pixel(x, y); }, [&](int y) { return dst.Pixel(x, y); });
        }
    };
    return ParallelBands(src.Width(), progress, blurBand, kLeastColumnsPerBand);
}

// In place. A few rows at a time are turned on their side, so that their pixels of one column are the lanes.
template <class Real, class Layout>
bool BlurRows(Rows<Layout> image, const Tent& tent, Quotient quotient, Progress progress) {
    using Sample = typename Layout::Sample;
    // One position of the turned buffers holds the pixels of one column from 16 rows, which is 48
    // samples for BGR24.
    constexpr std::size_t kLanes = kRowsAtOnce * Layout::kChannels;
    constexpr std::size_t kPixelBytes = sizeof(Sample) * Layout::kChannels;
    const int width = image.Width();
    const auto blurBand = [&](int begin, int end) {
        std::vector<Sample> turned(kLanes * width);
        std::vector<Sample> blurred(turned.size());
        for (int y = begin; y < end; y += kRowsAtOnce) {
            // The last row fills up a short group.
            std::array<Sample*, kRowsAtOnce> rows;
            // In a band of 20 rows the second group holds rows 16 to 19 and then row 19 twelve
            // more times; the copies write back equal results. Stopping at the band's end also
            // keeps this thread off rows that another one is changing.
            for (int row = 0; row < kRowsAtOnce; ++row) rows[row] = image.Row(std::min(y + row, end - 1));
            // Visits lanes and pixels in the same order for both copies, so each blurred pixel
            // returns to the place it was read from.
            const auto pairPixels = [rows, width](Sample* lane, auto copy) {
                for (std::ptrdiff_t x = 0; x < width; ++x) {
                    for (Sample* row : rows) {
                        copy(lane, row + x * Layout::kChannels);
                        lane += Layout::kChannels;
                    }
                }
            };
            pairPixels(turned.data(), [](Sample* lane, const Sample* pixel) { std::memcpy(lane, pixel, kPixelBytes); });
            TentLanes<Sample, Real>(tent, quotient, kLanes)
                .Convolve(
                    width, [&](int x) { return &turned[x * kLanes]; }, [&](int x) { return &blurred[x * kLanes]; });
            pairPixels(blurred.data(),
                       [](const Sample* lane, Sample* pixel) { std::memcpy(pixel, lane, kPixelBytes); });
        }
    };
    return ParallelBands(image.Height(), progress, blurBand, 4 * kRowsAtOnce);
}

// For the vertical and the horizontal pass.
std::array<Quotient, 2> QuotientsFor(const CGaussianBlurParams& params, bool gray, bool strips) {
    // The order of the tests matters: the box kernel overrides the image's layout, and grey
    // overrides strips.
    if (params.boxKernel) return {Quotient::IntegerRounded, Quotient::IntegerRounded};
    if (gray) return {Quotient::Truncated, Quotient::Truncated};
    if (strips) return {Quotient::ReciprocalTruncated, Quotient::Truncated};
    return {Quotient::ReciprocalRounded, Quotient::ReciprocalRounded};
}

template <class Real, class Layout>
bool BlurBothWays(const CDIB& src, const CDIB& dst, const Tent& tent, const CGaussianBlurParams& params) {
    const auto quotients = QuotientsFor(params, Layout::kIsGray, src.HasStrips() || dst.HasStrips());
    const Progress progress = params.PercentProgress().Truncating();
    // An image of 3000 by 1000 pixels gives the vertical pass the first 0.75 of the progress
    // range.
    const double columnShare = src.GetWidth() / (static_cast<double>(src.GetWidth()) + src.GetHeight());
    const Rows<Layout> out(dst);
    // The row pass reads what the column pass wrote, already reduced to whole samples, and does
    // not start if the first pass was cancelled.
    return BlurColumns<Real>(ConstRows<Layout>(src), out, tent, quotients[0], progress.Part(0.0, columnShare)) &&
           BlurRows<Real>(out, tent, quotients[1], progress.Part(columnShare, 1.0));
}

CDIBPtr BlurOnCPU(const CDIB& src, const CGaussianBlurParams& params) {
    const CDIBPtr dst = CreateDIBLike(src);
    if (!dst) return {};
    const Tent tent = TentFor(params);
    // With 16-bit samples and half-width 255, the slope plus an entering sample reaches at most
    // 256 * 65535 = 16776960, just below 2^24, up to which a float holds every integer. One step
    // wider could pass it.
    const bool needsDouble = params.boxKernel || tent.halfWidth > kWidestSinglePrecisionTent;
    const bool done = WithAnyLayout(LayoutFormatOfDepth(src.GetBitCount()), [&]<class Layout>(Layout) {
        return needsDouble ? BlurBothWays<double, Layout>(src, *dst, tent, params)
                           : BlurBothWays<float, Layout>(src, *dst, tent, params);
    });
    return done ? dst : CDIBPtr();
}

}  // namespace

CGaussianBlur::CGaussianBlur()
    : ImageFilter({.type = FilterType::GaussianBlur,
                   .nameId = 8152,
                   .formats = {PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64, PixelFormat::Gray8,
                               PixelFormat::Gray16},
                   .alphaMode = AlphaMode::FilterPlane}) {}

// Pixels farther away than this do not affect a result computed on the CPU. It follows the capped
// radius.
int CGaussianBlur::Reach(const CGaussianBlurParams& params) {
    return TentFor(params).halfWidth;
}

// The deviation is a third of the radius, so radius 12 gives 4. The cap of TentFor is not applied
// here.
GaussianBlurEffect CGaussianBlur::MakeD2DEffect(const CGaussianBlurParams& params) {
    return {params.radius * kDeviationPerRadius};
}

CDIBPtr CGaussianBlur::Filter(const CDIBPtr& src, CGaussianBlurParams& params) {
    // Written as a negation so that NaN is refused along with negative radii.
    if (!(params.radius >= 0.0f)) return {};
    // Such an image skips Direct2D. The CPU passes blur its alpha like any other channel, and
    // SetAlphaOpaque then overwrites it, so it must come after them.
    const bool dropsAlpha = src->GetFormat() == PixelFormat::RGBA64 && !params.gpuFor64Bit;
    if (src->HasAlpha() && !dropsAlpha) {
        // An empty answer from Direct2D is not an error here; the CPU takes over.
        if (CDIBPtr drawn = RunDirect2DEffect(src, src->GetSize(), MakeD2DEffect(params))) return drawn;
    }
    CDIBPtr blurred = BlurOnCPU(*src, params);
    if (dropsAlpha) SetAlphaOpaque(blurred);
    return blurred;
}

}  // namespace ovk
