#pragma once

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

struct CSolarizeParams : FilterParams<CSolarizeParams> {
    int m_threshold = 0;         // 0 to 255. A pixel of just this brightness is never inverted.
    bool m_invertAbove = false;  // Inverts the brighter pixels instead of the darker ones.

    auto Compared() const { return std::tie(m_threshold, m_invertAbove); }
};

// Inverts the pixels on one side of a brightness.
class CSolarize final : public ImageFilter<CSolarizeParams> {
public:
    CSolarize() : ImageFilter({.type = FilterType::Solarize, .nameId = 8168, .split = Split::SourceBands}) {}

private:
    CDIBPtr Filter(const CDIBPtr& src, CSolarizeParams& params) override;
};

}  // namespace ovk
