#include "common/pimage/filters/denoise/hybrid_noise_removal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "common/pimage/filters/denoise/hybrid_median.h"
#include "common/pimage/filters/denoise/planes.h"
#include "common/pimage/filters/framework/filter_registry.h"
#include "common/pimage/image/parallel_rows.h"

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

template <class Layout, class Sample>
void ApplyStage(ConstRows<Layout> source, int y, HybridStage stage, Sample* medians, Sample* __restrict out) {
    const int outer = stage.radius;
    if (outer == 0 || stage.threshold <= 1 || y < outer || y >= source.Height() - outer) return;
    const int inner = (outer + 1) / 2;
    const Sample* const original = source.Row(y);
    HybridMedianRow<Sample>(
        {source.Row(y - outer), source.Row(y - inner), original, source.Row(y + inner), source.Row(y + outer)}, inner,
        outer, source.Width(), medians);

    const Sample largestChange = Layout::Clamp(stage.threshold - 1);
    for (int x = outer; x < source.Width() - outer; ++x) {
        const Sample median = medians[x];
        const Sample kept = out[x];
        const Sample change = std::max(median, original[x]) - std::min(median, original[x]);
        out[x] = change != 0 && change <= largestChange ? median : kept;
    }
}

CDIBPtr HybridDenoiseRows(const CDIBPtr& plane, int windowSize, double strength, Progress progress) {
    return WithPlaneLayout(plane, [&]<class Layout>(Layout) {
        const CDIBPtr result = CreateDIBLike(*plane);
        if (!result) return CDIBPtr();
        const HybridStages stages = StagesFor(windowSize, strength, kSampleScale<Layout>);
        const ConstRows<Layout> from(*plane);
        const Rows<Layout> to(*result);
        const bool done = ParallelBands(to.Height(), progress, [&](int begin, int end) {
            std::vector<typename Layout::Sample> medians(to.Width());
            for (int y = begin; y < end; ++y) {
                std::ranges::copy(from[y], to.Row(y));
                for (const HybridStage& stage : stages) ApplyStage<Layout>(from, y, stage, medians.data(), to.Row(y));
            }
        });
        return done ? result : CDIBPtr();
    });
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
    const auto denoise = [&](const CDIBPtr& plane, bool isLuma, Progress progress) {
        const double strength = isLuma ? params.m_lumaThreshold : params.m_chromaThreshold;
        return HybridDenoiseRows(plane, params.m_windowSize, strength, progress);
    };
    if (IsPlane(src)) return denoise(src, true, params.PercentProgress());
    if (src->GetBitCount() != 24 && src->GetBitCount() != 64) return {};
    return FilterYCbCr(src, CreateDIBLike(*src), params.PercentProgress(), denoise);
}

}  // namespace ovk
