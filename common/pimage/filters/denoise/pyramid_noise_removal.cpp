/*
 * Denoises a plane by splitting it into detail levels and a coarse remainder, then rebuilding it
 * from the coarsest level up. At each step the detail is cored, the level above is added into it,
 * and the sum may be smoothed before it becomes the base for the next finer level. Colour images
 * go through the same path as three separate planes. Before that, the settings are multiplied by
 * the user's amounts and shifted to suit the image scale.
 */
#include "common/pimage/filters/denoise/pyramid_noise_removal.h"

#include <algorithm>

#include "common/pimage/filters/denoise/image_pyramid.h"
#include "common/pimage/filters/denoise/level_filters.h"
#include "common/pimage/filters/denoise/planes.h"
#include "common/pimage/filters/framework/filter_registry.h"

namespace ovk {
namespace {

const FilterRegistration<CPyramidNoiseRemoval> registration;

// Below this scale the filter returns its source. From here to 0.375 the records move down two
// levels, from there to 0.75 one level, and above that they stay in place.
constexpr double kLeastScale = 0.125;
constexpr double kLeastScaleForHalf = 0.375;
constexpr double kLeastScaleForFull = 0.75;

bool Smooths(const NoiseLevelParams& level) {
    return level.m_smoothWidth > 0.0 && level.m_blend > 0.0;
}

bool IsActive(const NoiseLevelParams& level) {
    return level.m_coreThreshold > 0.0 || Smooths(level) || level.m_medianBlend > 0.0;
}

// Leaves the blend, pass count and radius alone. The median weight is capped at 1, a full
// replacement.
void Amplify(NoiseLevelParams& level, double amount, double medianFactor) {
    level.m_coreThreshold *= amount;
    level.m_smoothWidth *= amount;
    level.m_medianBlend = std::min(level.m_medianBlend * medianFactor, 1.0);
}

// In a reduced image the finest levels are gone, and the others have moved down.
NoiseLevels AtScale(NoiseLevels levels, double scale) {
    double factor = scale;
    if (scale < kLeastScaleForHalf) {
        // The right side is built completely before it is assigned, so it still reads the
        // unshifted records.
        levels = {levels[2], levels[3], {}, levels[3]};
        factor = 8 * scale;
    } else if (scale < kLeastScaleForFull) {
        levels = {levels[1], levels[2], levels[3], {}};
        // At scale 0.5 the first slot takes the second record, and thresholds, widths and median
        // weights are doubled.
        factor = 4 * scale;
    }
    for (NoiseLevelParams& level : levels) Amplify(level, factor, factor);
    return levels;
}

NoiseLevels LumaLevels(const CPyramidNoiseRemovalParams& params) {
    NoiseLevels levels = params.m_lumaLevels;
    // Works on a copy, so the caller's parameters keep their values. AtScale comes last and
    // multiplies on top of these factors.
    for (NoiseLevelParams& level : levels) {
        level.m_blend *= params.m_lumaStrength;
        Amplify(level, params.m_lumaAmount, params.m_lumaStrength);
    }
    return AtScale(levels, params.m_scale);
}

NoiseLevels ChromaLevels(const CPyramidNoiseRemovalParams& params) {
    NoiseLevels levels = params.m_chromaLevels;
    for (NoiseLevelParams& level : levels) {
        level.m_coreThreshold *= params.m_chromaAmount;
        level.m_smoothWidth *= params.m_chromaAmount;
        // Zero passes stay zero, so a switched-off level is not turned on. Otherwise the product
        // is cut to a whole number and one is added: 2 passes give 3 at amount 1, and 1 at amount
        // 0.4.
        if (level.m_passes != 0) {
            level.m_passes = platform::Saturate(std::trunc(level.m_passes * params.m_chromaAmount) + 1);
        }
    }
    return AtScale(levels, params.m_scale);
}

// Runs a record's passes on a reconstructed level, whose pixels it may use up.
CDIBPtr RefineLevel(CDIBPtr current, const NoiseLevelParams& level, bool mayTakeMedian, Progress progress) {
    const bool takesMedian = mayTakeMedian && level.m_medianBlend > 0.0;
    // A pass count of zero also suppresses the median, not just the smoothing.
    if (!current || level.m_passes <= 0 || !(takesMedian || Smooths(level))) return current;
    // The filters alternate between two buffers, and after each swap `current` holds the newest
    // result. If this allocation fails, the first filter rejects the empty destination and the
    // level fails.
    CDIBPtr spare = CreateDIBLike(*current);
    if (takesMedian) {
        if (!PyramidLevelMedianBlend(current, spare, level.m_medianBlend, progress)) return {};
        std::swap(current, spare);
    }
    for (int pass = 0; pass < level.m_passes && Smooths(level); ++pass) {
        if (!SmoothPyramidLevel(current, spare, level.m_blend, level.m_smoothWidth, level.m_smoothRadius, progress)) {
            return {};
        }
        std::swap(current, spare);
    }
    return current;
}

}  // namespace

CDIBPtr PyramidDenoisePlane(const CDIBPtr& plane, std::span<const NoiseLevelParams> levels, Progress progress,
                            bool inPlace) {
    if (!IsPlane(plane)) return {};
    // This also covers an empty span, so reading levels[0] below is valid.
    if (std::ranges::none_of(levels, IsActive)) return plane;

    const int count = static_cast<int>(levels.size());
    // The finest median runs on the full plane before the split, which is why the loop withholds
    // it from level 0.
    const CDIBPtr working = MedianBlendedPlane(plane, levels[0].m_medianBlend, progress.Part(0.0, 0.0), inPlace);
    CImagePyramid pyramid;
    // One level more than there are records, to hold the coarse remainder. Four records need four
    // reductions: a side of 9 goes 9, 5, 3, 2, 1, whereas 8 reaches 1 too early and fails.
    if (!pyramid.BuildLaplacian(working, count + 1, EqualPart(progress, 0, count))) return {};

    const Progress collapsing = progress.Part(1.0 / count, 1.0);
    for (int index = count - 1; index >= 0; --index) {
        const NoiseLevelParams& level = levels[index];
        const Progress point = EqualPart(collapsing, count - 1 - index, count).Part(0.0, 0.0);
        // Coring must precede CollapseTop, which adds the coarser level into this one; afterwards
        // it no longer holds pure detail.
        CoreDetailLevel(pyramid.GetLevel(index), level.m_coreThreshold, level.m_blend);
        const CDIBPtr refined = RefineLevel(pyramid.CollapseTop(point), level, index != 0, point);
        if (!refined) return {};
        // Needed because an odd number of filter steps leaves the result in the spare image. For
        // the same reason the returned plane may differ from the input even with `inPlace`.
        pyramid.ReplaceTop(refined);
    }
    return pyramid.GetLevel(0);
}

CDIBPtr PyramidDenoiseColor(const CDIBPtr& source, const NoiseLevels& luma, const NoiseLevels& chroma,
                            Progress progress, bool inPlace) {
    if (!source) return {};
    return FilterYCbCr(source, inPlace ? source : CreateDIBLike(*source), progress,
                       [&](const CDIBPtr& plane, bool isLuma, Progress part) {
                           // The split planes are temporary, so they may always be used up; the
                           // caller's `inPlace` decides just where the merged result goes.
                           return PyramidDenoisePlane(plane, isLuma ? luma : chroma, part, true);
                       });
}

CPyramidNoiseRemoval::CPyramidNoiseRemoval() : ImageFilter({.type = FilterType::PyramidNoiseRemoval, .nameId = 8159}) {}

CDIBPtr CPyramidNoiseRemoval::Filter(const CDIBPtr& src, CPyramidNoiseRemovalParams& params) {
    if (params.m_scale < kLeastScale) return src;
    const Progress progress = params.PercentProgress();
    if (IsPlane(src)) return PyramidDenoisePlane(src, LumaLevels(params), progress, params.m_allowInPlace);
    // Colour is handled at 24 and 64 bits; other depths come back unchanged.
    if (src->GetBitCount() != 24 && src->GetBitCount() != 64) return src;
    return PyramidDenoiseColor(src, LumaLevels(params), ChromaLevels(params), progress, params.m_allowInPlace);
}

}  // namespace ovk
