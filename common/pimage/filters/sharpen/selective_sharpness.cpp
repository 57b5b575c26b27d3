#include "common/pimage/filters/sharpen/selective_sharpness.h"

#include <algorithm>

#include "common/pimage/image/blend/blend_pixel.h"
#include "common/pimage/image/pixel_layout.h"
#include "platform/rect.h"

namespace ovk {
namespace {

using platform::Saturate;

constexpr double kMaskUnit = 1.0 / 255;
constexpr double kOverlayOpacity = 150.0 / 255;
constexpr std::int64_t kAmountPerSharpness = 3;

// The mask column and memory row of the result's first pixel.
POINT MaskOrigin(const RECT& maskRect, const RECT& region, SIZE mask, double scale) {
    const RECT clipped = IntersectRect(maskRect, {0, 0, mask.cx - 1, mask.cy - 1});
    if (!IsRectEmpty(clipped)) return {clipped.left, mask.cy - clipped.bottom - 1};
    if (IsRectEmpty(region)) return {};
    const std::int64_t below = std::int64_t{mask.cy} - Saturate(region.bottom * scale) - 1;
    return {Saturate(region.left * scale), std::max(Saturate(below), 0)};
}

}  // namespace

SelectiveSharpness::SelectiveSharpness(const CUnsharpMaskParams& params, const SharpenArea& area)
    : m_amount(params.m_amount) {
    const CDevelopParams* const recipe = params.m_developParams;
    if (!recipe) return;
    for (const CSelectiveAdjustmentGroup* group : recipe->DetailGroups()) {
        if (group->IsActive()) m_groups.push_back(CollectValues(*group, &SelectiveAdjustment::Sharpness));
    }
    if (!IsActive()) return;
    if (params.m_showDetailMask) {
        m_overlay = recipe->GetDetailMask(recipe->DetailBrushes.Active, recipe->DetailGradients.Active,
                                          recipe->DetailRadialGradients.Active);
    }
    PlaceMasks(params, area);
}

void SelectiveSharpness::PlaceMasks(const CUnsharpMaskParams& params, const SharpenArea& area) {
    const CDevelopParams& recipe = *params.m_developParams;
    const SIZE mask = GetFirstSelectiveMaskSize(AdjustmentFamily::Detail, recipe).value_or(SIZE{});
    const int imageWidth = params.m_imageSize.cx;
    const double scale = mask.cx != 0 && imageWidth != 0 ? static_cast<double>(mask.cx) / imageWidth : 1.0;
    const POINT origin = MaskOrigin(recipe.DetailBrushes.MaskRect, params.m_region, mask, scale);
    const auto inside = [](std::int64_t position, int size) {
        return std::max(std::min(Saturate(position), size - 1), 0);
    };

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
