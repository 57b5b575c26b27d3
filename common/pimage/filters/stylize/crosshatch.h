#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// Convolves with a fixed 5 x 5 pattern; a frame of two pixels stays as it is. Takes any record.
class CCrosshatch final : public ImageFilter<> {
public:
    CCrosshatch()
        : ImageFilter({.type = FilterType::Crosshatch, .nameId = 8144, .split = Split::SourceBands, .bandOverlap = 3}) {
    }

private:
    CDIBPtr Filter(const CDIBPtr& src, CFilterParams& params) override;
};

}  // namespace ovk
