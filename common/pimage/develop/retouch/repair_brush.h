// Healing one stroke: the detail of a source patch, on the colours that surround the destination.
#pragma once

#include <optional>
#include <vector>

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// Positions are top-down pixels of the image. With m_allowInPlace the source itself is healed.
struct CRepairBrushParams : FilterParams<CRepairBrushParams> {
    int m_feather = 0;    // The radius by which the mask is blurred.
    int m_brushSize = 0;  // The diameter.
    CDIBPtr m_mask;       // Grey. It must cover what m_rect has of the image.
    POINT m_maskOrigin;   // Where the mask's top left pixel lies.
    RECT m_rect;          // What may change.
    POINT m_offset;       // From a pixel to the one whose detail it takes.
    std::vector<POINT> m_points;

    auto Compared() const { return std::tie(m_feather, m_brushSize, m_mask, m_maskOrigin, m_rect, m_offset, m_points); }
};

// Of one size, and inside the image.
struct RepairRects {
    RECT destination;
    RECT source;
};

// Nothing if no pixel of the record's rectangle has its source in the image.
std::optional<RepairRects> CalcRepairRects(const CDIBPtr& image, const CRepairBrushParams& params);

// Writes the healed stroke of `src`, which has 24 or 64 bits, into `work`, which may be the same image. False, with
// nothing written, on failure or cancellation or if there is nothing to repair.
bool HealRegion(const CDIBPtr& work, const CDIBPtr& src, const CRepairBrushParams& params);

class CRepairBrush final : public ImageFilter<CRepairBrushParams> {
public:
    CRepairBrush();

private:
    CDIBPtr Filter(const CDIBPtr& src, CRepairBrushParams& params) override;
};

}  // namespace ovk
