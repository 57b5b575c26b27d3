/*
 * Supplies blur radii for runs of pixels, either from an 8-bit mask or from the sharpness in a
 * develop recipe. The constructors do the work needed once per image: one tabulates a radius for
 * each mask level, the other gathers the active adjustments and maps result columns and rows to
 * mask positions. Get then reads those tables and writes only to the caller's span.
 */
#include "common/pimage/d2d/cpu/blur_radii.h"

#include <algorithm>

namespace ovk {
namespace {

constexpr float kRadiusPerAmount = 0.7f;
constexpr float kSharpnessPerAmount = 0.33333334f;
constexpr double kRadiusPerSoftness = 0.2;

// The mask position of each of `count` pixels along one side.
std::vector<int> MaskPositions(int count, double scale, std::int64_t origin, int maskSide) {
    std::vector<int> positions(count);
    for (int pixel = 0; pixel < count; ++pixel) {
        // The origin is 64 bits wide, so the sum cannot overflow before it is saturated. With a
        // scale of 0.5, an origin of -8 and a side of 100, pixel 10 gives -3 and is held at 0, and
        // pixel 300 gives 142 and is held at 99.
        const int position = platform::Saturate(origin + platform::Saturate(pixel * scale));
        // Taking the minimum first and the maximum last makes an empty side yield 0 instead of -1.
        positions[pixel] = std::max(std::min(position, maskSide - 1), 0);
    }
    return positions;
}

}  // namespace

MaskRadii::MaskRadii(const CVariableBlurParams& params) : m_mask(*params.mask) {
    // A negative amount counts as no blur. The radius is divided among the iterations, which must
    // not be zero: an amount of 10 over 2 iterations gives 3.5.
    const float largest = std::max(params.amount, 0.0f) * kRadiusPerAmount / params.iterations;
    for (std::size_t level = 0; level < m_radiusOfLevel.size(); ++level) {
        m_radiusOfLevel[level] = level * largest * MaskWeight(1);
    }
}

void MaskRadii::Get(int x, int y, std::span<float> radii) const {
    // Mask and result are matched pixel for pixel without clamping, so the mask must cover the
    // whole run from x.
    const BYTE* level = m_mask.GetRow(y) + x;
    for (float& radius : radii) radius = m_radiusOfLevel[*level++];
}

DevelopRadii::DevelopRadii(const CVariableBlurParams& params, SIZE resultSize)
    : m_globalSharpness(params.developParams->Sharpening.Amount * kSharpnessPerAmount),
      m_radiusPerSoftness(static_cast<float>(1.0 / params.m_renderScale * kRadiusPerSoftness)),
      m_overlayColor(params.developParams->TuningBrushes.OverlayColor) {
    for (const CSelectiveAdjustmentGroup* group : params.developParams->DetailGroups()) {
        if (!group->IsActive()) continue;
        m_groups.push_back(CollectValues(*group, &SelectiveAdjustment::Sharpness));
        const int selected = group->FindFirstActiveAdjustment();
        // If several active groups have a selected adjustment, the last one supplies the overlay.
        if (params.showMask && selected >= 0) m_overlayMask = group->Adjustments[selected].Mask;
    }
    const MaskPlacement masks = PlaceDetailMasks(*params.developParams, params.sourceRect, params.imageSize.cx);
    m_maskColumns = MaskPositions(resultSize.cx, masks.scale, masks.origin.x, masks.size.cx);
    m_maskRows = MaskPositions(resultSize.cy, masks.scale, masks.origin.y, masks.size.cy);
}

void DevelopRadii::Get(int x, int y, std::span<float> radii) const {
    // The output doubles as the accumulator under a second name, which saves a buffer for each
    // run. It must be cleared first, since the caller's values are arbitrary.
    const std::span<float> localSharpness = radii;
    std::ranges::fill(localSharpness, 0.0f);
    for (const SelectiveMaskList<int>& group : m_groups) {
        for (int member = 0; member < group.Count(); ++member) {
            const auto sharpness = static_cast<float>(group.m_pValues[member]);
            // Contributions add up across groups and members, each weighted by its mask level: a
            // sharpness of -40 at level 51 adds -8.
            ForEachLevel(*group.m_pMasks[member], x, y, radii.size(),
                         [&](std::size_t index, BYTE level) { localSharpness[index] += sharpness * level / 255.0f; });
        }
    }
    // Only a negative total blurs. A global amount of 30 counts as 10, so with a local -40 the
    // total is -30; at a render scale of 0.5 the factor is 0.4 and the radius 12.
    std::ranges::transform(localSharpness, radii.begin(), [&](float local) {
        const float sharpness = local + m_globalSharpness;
        return sharpness < 0.0f ? -sharpness * m_radiusPerSoftness : 0.0f;
    });
}

}  // namespace ovk
