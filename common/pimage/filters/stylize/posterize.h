#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CPosterizeParams : FilterParams<CPosterizeParams> {
    int m_levelCount = 255;  // 2 to 255. Steps are a little wider than even, so high counts give fewer levels.

    auto Compared() const { return std::tie(m_levelCount); }
};

// Reduces each colour to a few levels.
class CPosterize final : public ImageFilter<CPosterizeParams> {
public:
    CPosterize() : ImageFilter({.type = FilterType::Posterize, .nameId = 8158, .split = Split::SourceBands}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CPosterizeParams& params) override;
};

}  // namespace ovk
