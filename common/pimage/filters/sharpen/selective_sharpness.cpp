/*
 * Turns the masks of a recipe's detail adjustments into a sharpening amount for each pixel. The
 * constructor gathers the active groups and, if there are any, lets PlaceMasks work out once which
 * mask column and row lie under each pixel of the area. GetAmounts and DrawOverlay find their
 * samples through those tables by way of ForEachCovered. Both are const and write only to the
 * caller's buffers, so bands can call them side by side.
 */
#include "common/pimage/filters/sharpen/selective_sharpness.h"

#include <algorithm>

#include "common/pimage/image/blend/blend_pixel.h"
#include "common/pimage/image/pixel_layout.h"

namespace ovk {
namespace {

using platform::Saturate;

constexpr double kMaskUnit = 1.0 / 255;
constexpr double kOverlayOpacity = 150.0 / 255;
constexpr std::int64_t kAmountPerSharpness = 3;

}  // namespace

SelectiveSharpness::SelectiveSharpness(const CUnsharpMaskParams& params, const SharpenArea& area)
    : m_amount(params.m_amount) {
    const CDevelopParams* const recipe = params.m_developParams;
    if (!recipe) return;
    for (const CSelectiveAdjustmentGroup* group : recipe->DetailGroups()) {
        if (group->IsActive()) m_groups.push_back(CollectValues(*group, &SelectiveAdjustment::Sharpness));
    }
    // Without groups the tables stay empty and no overlay is fetched, so DrawOverlay returns at
    // once.
    if (!IsActive()) return;
    if (params.m_showDetailMask) {
        m_overlay = recipe->GetDetailMask(recipe->DetailBrushes.Active, recipe->DetailGradients.Active,
                                          recipe->DetailRadialGradients.Active);
    }
    PlaceMasks(params, area);
}

void SelectiveSharpness::PlaceMasks(const CUnsharpMaskParams& params, const SharpenArea& area) {
    const auto [mask, scale, origin] =
        PlaceDetailMasks(*params.m_developParams, params.m_region, params.m_imageSize.cx);
    const auto inside = [](std::int64_t position, int size) {
        return std::max(std::min(Saturate(position), size - 1), 0);
    };

    // Columns start at the area's place in the result, rows at 0, because an area has no row
    // offset in the result.
    for (int x = area.resultX; x < area.resultX + area.width; ++x) {
        const std::int64_t offset = platform::SaturateRoundEven(static_cast<float>(x * scale));
        m_maskColumns.push_back(inside(origin.x + offset, mask.cx));
    }
    for (int row = 0; row < area.height; ++row) {
        const std::int64_t offset = Saturate(row * scale);
        m_maskRows.push_back(std::max(inside(origin.y + offset, mask.cy) - 1, 0));
    }
}

template <class Visit>
void SelectiveSharpness::ForEachCovered(const CDIB& mask, int row, Visit visit) const {
    // A mask of another depth counts as covering nothing.
    if (mask.GetBitCount() != 8) return;
    // The positions were made for the first mask; nothing obliges the others to be as large.
    const BYTE* const samples = mask.GetRow(std::min(m_maskRows[row], mask.GetHeight() - 1));
    const int lastColumn = mask.GetWidth() - 1;
    for (std::size_t x = 0; x < m_maskColumns.size(); ++x) {
        if (const BYTE sample = samples[std::min(m_maskColumns[x], lastColumn)]) visit(x, sample);
    }
}

void SelectiveSharpness::GetAmounts(int row, std::span<double> sums, std::span<int> amounts) const {
    std::ranges::fill(sums, 0.0);
    for (const SelectiveMaskList<int>& group : m_groups) {
        for (int index = 0; index < group.Count(); ++index) {
            const double sharpness = group.m_pValues[index];
            ForEachCovered(*group.m_pMasks[index], row,
                           [&](std::size_t x, BYTE sample) { sums[x] += sharpness * (sample * kMaskUnit); });
        }
    }
    // Uncovered pixels get an amount too, and the lower bound keeps it from being 0, which
    // LumaResponse does not accept. With m_amount 50, a sharpness of 20 under a sample of 255
    // gives 20 * 3 + 50 = 110; a sharpness of -20 gives -10, which becomes 1.
    std::ranges::transform(sums, amounts.begin(), [&](double sum) {
        return std::clamp(Saturate(Saturate(sum) * kAmountPerSharpness + m_amount), kLeastAmount, kMostAmount);
    });
}

void SelectiveSharpness::DrawOverlay(int row, BYTE* pixels, int pixelBytes) const {
    if (!m_overlay.mask) return;
    ForEachCovered(*m_overlay.mask, row, [&](std::size_t x, BYTE sample) {
        BlendPixel8(pixels + x * pixelBytes, m_overlay.bgr.data(), Saturate(sample * kOverlayOpacity),
                    LayerBlendMode::Normal, layout::BGR24::kChannels);
    });
}

}  // namespace ovk
