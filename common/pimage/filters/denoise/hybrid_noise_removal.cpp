#include "common/pimage/filters/denoise/hybrid_noise_removal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "common/pimage/filters/denoise/hybrid_median.h"
#include "common/pimage/filters/denoise/planes.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/image/ycbcr.h"

namespace ovk {
namespace {

const FilterRegistration<CHybridNoiseRemoval> registration;

struct HybridStage {
    int radius;
    int threshold;
};
// From the narrowest to the widest, which has the last word.
using HybridStages = std::array<HybridStage, 4>;

HybridStages StagesFor(int windowSize, double strength, int sampleScale) {
    const std::int64_t base = std::int64_t{platform::Saturate(strength * 100 + 0.5)} * sampleScale;
    return {{{1, platform::Saturate(base * 10)},
             {windowSize / 9, platform::Saturate(base * 2)},
             {windowSize / 5, platform::Saturate(base / 2)},
             {windowSize / 2, platform::Saturate(base / 3)}}};
}

// How many rows to either side of its own a row's stages read.
int ReachOf(const HybridStages& stages) {
    return std::ranges::max(stages, {}, &HybridStage::radius).radius;
}

// A plane seen one row at a time: `rowAt(y)` gives the first sample of row y.
template <class Sample, class RowAt>
void ApplyStage(const RowAt& rowAt, SIZE size, int y, HybridStage stage, Sample* medians, Sample* __restrict out) {
    const int outer = stage.radius;
    if (outer == 0 || stage.threshold <= 1 || y < outer || y >= size.cy - outer) return;
    const int inner = (outer + 1) / 2;
    const Sample* const original = rowAt(y);
    HybridMedianRow<Sample>({rowAt(y - outer), rowAt(y - inner), original, rowAt(y + inner), rowAt(y + outer)}, inner,
                            outer, size.cx, medians);

    const auto largestChange = platform::Saturate<Sample>(stage.threshold - 1);
    for (int x = outer; x < size.cx - outer; ++x) {
        const Sample median = medians[x];
        const Sample kept = out[x];
        const Sample change = std::max(median, original[x]) - std::min(median, original[x]);
        out[x] = change != 0 && change <= largestChange ? median : kept;
    }
}

// Row y of a plane after every stage.
template <class Sample, class RowAt>
void DenoiseRow(const RowAt& rowAt, SIZE size, int y, const HybridStages& stages, Sample* medians, Sample* out) {
    std::copy_n(rowAt(y), size.cx, out);
    for (const HybridStage& stage : stages) ApplyStage<Sample>(rowAt, size, y, stage, medians, out);
}

// A band of colour rows also converts the rows within reach above and below it, so it is made a few windows high.
int LeastBandFor(int reach) {
    constexpr std::int64_t kWindowsPerBand = 4;
    return platform::Saturate(kWindowsPerBand * (2 * std::int64_t{reach} + 1));
}

template <class Plane>
CDIBPtr DenoisePlane(const CDIBPtr& plane, const HybridStages& stages, Progress progress) {
    const CDIBPtr result = CreateDIBLike(*plane);
    if (!result) return {};
    const ConstRows<Plane> from(*plane);
    const Rows<Plane> to(*result);
    const SIZE size{from.Width(), from.Height()};
    const auto rowAt = [&](int y) { return from.Row(y); };
    const bool done = ParallelBands(size.cy, progress, [&](int begin, int end) {
        std::vector<typename Plane::Sample> medians(size.cx);
        for (int y = begin; y < end; ++y) DenoiseRow(rowAt, size, y, stages, medians.data(), to.Row(y));
    });
    return done ? result : CDIBPtr();
}

// Y, Cb and Cr.
constexpr int kPlanes = 3;

// Y, Cb and Cr of the rows that the stages can reach, converted once each. Row y lies in slot y modulo the ring's
// length, which is no more than the image's height.
template <class Layout>
class YCbCrRing {
public:
    using Sample = typename Layout::Sample;

    YCbCrRing(ConstRows<Layout> image, int reach, int firstRow)
        : m_image(image),
          m_length(static_cast<int>(std::min<std::int64_t>(2 * std::int64_t{reach} + 1, image.Height()))),
          m_reach(reach),
          m_nextRow(std::max(firstRow - reach, 0)),
          m_samples(static_cast<std::size_t>(kPlanes) * m_length * image.Width()) {}

    // Makes the rows that row y's stages read ready.
    void Reach(int y) {
        const auto last = static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + m_reach, m_image.Height() - 1));
        for (; m_nextRow <= last; ++m_nextRow) {
            Converter::ConvertRow(m_image.Row(m_nextRow), Row(0, m_nextRow), Row(1, m_nextRow), Row(2, m_nextRow),
                                  m_image.Width(), Layout::kChannels);
        }
    }

    Sample* Row(int plane, int y) {
        const auto slot = static_cast<std::size_t>(plane * m_length + y % m_length);
        return m_samples.data() + slot * m_image.Width();
    }

private:
    using Converter = std::conditional_t<Layout::kBits == 8, CRGBToYCbCr, CRGBToYCbCr16>;

    ConstRows<Layout> m_image;
    int m_length;
    int m_reach;
    int m_nextRow;
    std::vector<Sample> m_samples;
};

// Writes the colours of Y, Cb and Cr rows and the alpha of `in` into `out`.
template <class Layout>
void JoinRow(const typename Layout::Sample* const* planes, const typename Layout::Sample* in,
             typename Layout::Sample* out, int width) {
    if constexpr (Layout::kBits == 8) {
        CYCbCrToRGB::ConvertRow(planes[0], planes[1], planes[2], out, width, Layout::kChannels);
    } else {
        CYCbCrToRGB::ConvertRow16(planes[0], planes[1], planes[2], out, width, Layout::kChannels);
    }
    for (int x = 0; Layout::kHasAlpha && x < width; ++x) {
        out[x * Layout::kChannels + Layout::kAlpha] = in[x * Layout::kChannels + Layout::kAlpha];
    }
}

// One pass over the rows: each band converts the rows that its stages reach into a ring, filters Y with the luma
// stages and Cb and Cr with the chroma stages, and joins the three rows straight into the result.
template <class Layout>
CDIBPtr DenoiseColor(const CDIBPtr& image, const HybridStages& luma, const HybridStages& chroma, Progress progress) {
    using Sample = typename Layout::Sample;
    const CDIBPtr result = CreateDIBLike(*image);
    if (!result) return {};
    const ConstRows<Layout> from(*image);
    const Rows<Layout> to(*result);
    const SIZE size{from.Width(), from.Height()};
    const int reach = std::max(ReachOf(luma), ReachOf(chroma));
    const bool done = ParallelBands(
        size.cy, progress,
        [&](int begin, int end) {
            YCbCrRing<Layout> ring(from, reach, begin);
            std::vector<Sample> medians(size.cx);
            std::vector<Sample> filtered(static_cast<std::size_t>(kPlanes) * size.cx);
            std::array<Sample*, kPlanes> rows{};
            for (int plane = 0; plane < kPlanes; ++plane) {
                rows[plane] = filtered.data() + static_cast<std::size_t>(plane) * size.cx;
            }
            for (int y = begin; y < end; ++y) {
                ring.Reach(y);
                for (int plane = 0; plane < kPlanes; ++plane) {
                    const auto rowAt = [&](int row) { return ring.Row(plane, row); };
                    DenoiseRow(rowAt, size, y, plane == 0 ? luma : chroma, medians.data(), rows[plane]);
                }
                JoinRow<Layout>(rows.data(), from.Row(y), to.Row(y), size.cx);
            }
        },
        LeastBandFor(reach));
    return done ? result : CDIBPtr();
}

}  // namespace

CHybridNoiseRemoval::CHybridNoiseRemoval()
    : ImageFilter({.type = FilterType::HybridNoiseRemoval,
                   .nameId = 8154,
                   .formats = {PixelFormat::BGR24, PixelFormat::RGBA64},
                   .supportsAlpha = false,
                   .split = Split::SourceBands}) {}

int CHybridNoiseRemoval::GetBandOverlap(int, const CFilterParams& params) const {
    // Even without a window, the narrowest median reads one row to either side.
    const auto* record = dynamic_cast<const CHybridNoiseRemovalParams*>(&params);
    return (record ? std::max(record->m_windowSize, 0) : 0) / 2 + 1;
}

CDIBPtr CHybridNoiseRemoval::Filter(const CDIBPtr& src, CHybridNoiseRemovalParams& params) {
    if (params.m_windowSize < 0) return {};
    const PixelFormat format = LayoutFormatOfDepth(src->GetBitCount());
    return WithLayout<layout::Gray8, layout::Gray16, layout::BGR24, layout::RGBA64>(format, [&]<class Layout>(Layout) {
        constexpr int kScale = kSampleScale<Layout>;
        const HybridStages luma = StagesFor(params.m_windowSize, params.m_lumaThreshold, kScale);
        if constexpr (Layout::kIsGray) {
            return DenoisePlane<Layout>(src, luma, params.PercentProgress());
        } else {
            const HybridStages chroma = StagesFor(params.m_windowSize, params.m_chromaThreshold, kScale);
            return DenoiseColor<Layout>(src, luma, chroma, params.PercentProgress());
        }
    });
}

}  // namespace ovk
