#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CCropParams : FilterParams<CCropParams> {
    RECT m_cropRect;      // Top-down. It must have pixels and lie inside the source.
    RECT m_reservedRect;  // Travels with the record; the filter does not read it.

    auto Compared() const { return std::tie(m_cropRect, m_reservedRect); }
};

// Copies a rectangle of an image of any format. A destination in the record must have the rectangle's size and the
// source's depth.
class CCrop final : public ImageFilter<CCropParams> {
public:
    CCrop();

private:
    CDIBPtr Filter(const CDIBPtr& src, CCropParams& params) override;
};

// Runs CCrop with an otherwise default record.
CDIBPtr CropDIB(const CDIBPtr& src, const RECT& rect);

}  // namespace ovk
