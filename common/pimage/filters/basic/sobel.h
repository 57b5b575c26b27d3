#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

// The larger of the horizontal and vertical Sobel responses of each channel, inside a black frame. Takes any record.
class CSobel final : public ImageFilter<> {
public:
    CSobel() : ImageFilter({.type = FilterType::Sobel, .nameId = 8167, .split = Split::OutputRows}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CFilterParams& params) override;
};

}  // namespace ovk
