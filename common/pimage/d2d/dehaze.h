#pragma once

#include <memory>

#include "common/pimage/filters/framework/image_filter.h"

namespace ovk {

class CD2DEffectRenderer;

struct CDehazeParams : FilterParams<CDehazeParams> {
    float m_amount = 0.0f;  // 0 to 1.

    auto Compared() const { return std::tie(m_amount); }
};

// Compensates for atmospheric haze, on a Direct2D device of its own that it keeps from run to run.
class CDehaze final : public ImageFilter<CDehazeParams> {
public:
    CDehaze();
    ~CDehaze() override;

private:
    CDIBPtr Filter(const CDIBPtr& src, CDehazeParams& params) override;

    std::unique_ptr<CD2DEffectRenderer> m_renderer;
};

}  // namespace ovk
