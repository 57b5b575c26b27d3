/*
 * Denoises one plane by splitting it into a Laplacian pyramid, filtering the coarsest level first
 * and adding each finer level's detail to a picture that is already denoised. The luma and chroma
 * entries differ only in how they set the patches, and both go through DenoisePlane, which adds
 * the blend and the search radius. If the settings ask for nothing, the same handle comes back,
 * and DenoisePlane relies on this to tell whether the detail view must copy.
 */
#include "common/pimage/d2d/nlm/nlm_plane.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "common/pimage/d2d/nlm/nlm_level.h"
#include "common/pimage/filters/denoise/image_pyramid.h"
#include "common/pimage/filters/denoise/level_filters.h"
#include "common/pimage/filters/denoise/planes.h"
#include "common/pimage/image/dib_factory.h"
#include "common/pimage/image/parallel_rows.h"

namespace ovk {
namespace {

constexpr int kMostLevels = 4;
constexpr float kStrengthPerLevel = 0.15f;
constexpr float kCoarseBlendGain = 1.2f;
constexpr int kDetailViewLevels = 3;
constexpr int kDetailViewGain = 5;

int LevelCount(const CDIB& plane) {
    const auto side = static_cast<unsigned>(std::min(plane.GetWidth(), plane.GetHeight()));
    return std::clamp(static_cast<int>(std::bit_width(side)) - 1, 1, kMostLevels);
}

// The square comes before the fade and the cap last: a strength of 0.5 becomes 0.25 at level 0 and
// 0.0375 at level 1, while 2 becomes 1 and 0.6.
NLMLevelSettings AtLevel(NLMLevelSettings settings, int level) {
    const float fade = std::pow(kStrengthPerLevel, static_cast<float>(level));
    settings.strength = std::min(fade * (settings.strength * settings.strength), 1.0f);
    if (level > 0) settings.blend = std::min(kCoarseBlendGain * settings.blend, 1.0f);
    return settings;
}

// From coarse to fine, each level being denoised as a whole picture before the next one's detail is added to it.
CDIBPtr PyramidNLMGray(const CDIBPtr& plane, const NLMLevelSettings& settings, float median, Progress progress,
                       bool inPlace) {
    if (!IsPlane(plane)) return {};
    const bool takesMedian = median > 0.0f;
    if (!(settings.strength > 0.0f && settings.blend > 0.0f) && !takesMedian) return plane;

    const int levels = LevelCount(*plane);
    int stage = 0;
    // Must be called in the order of the work: the median if there is one, the build, then one
    // part per level, even where the filter is skipped.
    const auto nextPart = [&] { return EqualPart(progress, stage++, takesMedian + 1 + levels); };
    const CDIBPtr working = MedianBlendedPlane(plane, median, takesMedian ? nextPart() : Progress(), inPlace);
    CImagePyramid pyramid;
    if (!pyramid.BuildLaplacian(working, levels, nextPart())) return {};

    for (int level = levels - 1; level >= 0; --level) {
        const NLMLevelSettings here = AtLevel(settings, level);
        const Progress part = nextPart();
        if (here.strength > 0.0f && !NLMDenoiseLevel(pyramid.GetLevel(level), here, part)) return {};
        if (level > 0 && !pyramid.CollapseTop()) return {};
    }
    return working;
}

// The radius stays at 2 up to a strength of 0.25 and reaches 4 at 1.
float SearchRadius(float strength) {
    return std::max(2.0f, 4.0f * std::sqrt(strength));
}

CDIBPtr DenoisePlane(const CDIBPtr& plane, const PlaneSettings& settings, NLMLevelSettings patches, Progress progress,
                     bool inPlace) {
    patches.blend = settings.blend;
    patches.searchRadius = SearchRadius(settings.strength);
    const CDIBPtr denoised = PyramidNLMGray(plane, patches, settings.median, progress, inPlace);
    if (!denoised || !settings.showDetail) return denoised;
    // If the same handle came back, it is still the caller's plane, so the view may overwrite it
    // only when `inPlace` allows.
    return ShowPyramidDetail(denoised, true, progress, inPlace || denoised != plane);
}

// A gain of 0 sets the whole level to its offset, which means no detail. With 5, a sample 10 above
// the offset ends 50 above it, or at the limit of the range.
void AmplifyLevel(const CDIBPtr& level, int gain) {
    WithPlaneLayout(level, [&]<class Layout>(Layout) {
        const Rows<Layout> rows(*level);
        ParallelRows(rows.Height(), [&](int y) {
            for (auto& sample : rows[y]) {
                sample = Layout::Clamp((sample - kDetailOffset<Layout>)*gain + kDetailOffset<Layout>);
            }
        });
    });
}

}  // namespace

CDIBPtr DenoiseGray(const CDIBPtr& plane, const PlaneSettings& settings, Progress progress, bool inPlace) {
    return DenoisePlane(plane, settings,
                        {.strength = settings.strength, .patchRadius = 2, .blockMode = true, .curve = BlendCurve::Luma},
                        progress, inPlace);
}

// AtLevel squares the strength, so doubling it here counts fourfold: 0.3 gives 0.36 at level 0,
// against 0.09 for luma. The search radius still follows the undoubled value.
CDIBPtr DenoiseChromaPlane(const CDIBPtr& plane, const PlaneSettings& settings, Progress progress, bool inPlace) {
    return DenoisePlane(plane, settings,
                        {.strength = 2.0f * settings.strength, .patchRadius = 1, .curve = BlendCurve::Chroma}, progress,
                        inPlace);
}

CDIBPtr ShowPyramidDetail(const CDIBPtr& plane, bool amplify, Progress progress, bool inPlace) {
    const Progress whole(progress.Callback(), progress.Context());
    CImagePyramid pyramid;
    if (!pyramid.BuildLaplacian(inPlace ? plane : CDIBFactory::CloneDIB(plane), kDetailViewLevels, whole)) return {};
    // The coarsest level holds the picture's base, so it has to be flattened too if only mid-grey
    // is to remain behind the finest detail.
    for (int level = 0; level < kDetailViewLevels; ++level) {
        if (!whole.Report(1, 1)) return {};
        AmplifyLevel(pyramid.GetLevel(level), amplify && level == 0 ? kDetailViewGain : 0);
    }
    return pyramid.Collapse(whole);
}

}  // namespace ovk
