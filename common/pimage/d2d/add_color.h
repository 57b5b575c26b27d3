#pragma once

#include "common/pimage/d2d/effect_run.h"

namespace ovk {

struct CAddSolidColorParams : FilterParams<CAddSolidColorParams> {
    COLORREF m_color = 0;

    auto Compared() const { return std::tie(m_color); }
};

// Mixes three tenths of a colour into the image. Gives no image until CDirect2DManager::CreateInstance has been called.
class CAddColor final : public ImageFilter<CAddSolidColorParams> {
public:
    CAddColor();

    static ComPtr<ID2D1Effect> MakeD2DEffect(const ContextWrapperPtr& wrapper, const ComPtr<ID2D1Bitmap1>& source,
                                             const CAddSolidColorParams& params);

private:
    CDIBPtr Filter(const CDIBPtr& src, CAddSolidColorParams& params) override;
};

}  // namespace ovk
