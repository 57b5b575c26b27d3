#pragma once

#include <span>
#include <vector>

#include "common/pimage/develop/settings/develop_params.h"
#include "common/pimage/develop/settings/selective_masks.h"
#include "common/pimage/filters/sharpen/sharpen_area.h"
#include "common/pimage/filters/sharpen/unsharp_mask.h"

namespace ovk {

// The masks of a recipe's detail adjustments, laid over the area that is sharpened. Rows are the result's.
class SelectiveSharpness {
public:
    static constexpr int kLeastAmount = 1;
    static constexpr int kMostAmount = 900;

    SelectiveSharpness(const CUnsharpMaskParams& params, const SharpenArea& area);

    // Whether any detail group takes part. If not, the other members have no use.
    bool IsActive() const { return !m_groups.empty(); }
    // The amount for each pixel of the area's row. Both spans are as wide as the area; `sums` is scratch.
    void GetAmounts(int row, std::span<double> sums, std::span<int> amounts) const;
    // Tints the area's row of 8-bit colour pixels by the selected mask, if the record shows one.
    void DrawOverlay(int row, BYTE* pixels, int pixelBytes) const;

private:
    void PlaceMasks(const CUnsharpMaskParams& params, const SharpenArea& area);
    // Calls `visit(x, sample)` for each pixel of the area's row where `mask` is not 0.
    template <class Visit>
    void ForEachCovered(const CDIB& mask, int row, Visit visit) const;

    int m_amount;
    std::vector<SelectiveMaskList<int>> m_groups;
    MaskOverlay m_overlay;
    std::vector<int> m_maskColumns;
    std::vector<int> m_maskRows;
};

}  // namespace ovk
