#pragma once

#include "common/pimage/d2d/effect_run.h"

namespace ovk {

struct CPhotoEffectParams : FilterParams<CPhotoEffectParams> {
    int m_effectIndex = 0;  // 0 to 20; any other fails.

    auto Compared() const { return std::tie(m_effectIndex); }
};

// Gives a photograph one of the built-in looks. Gives no image until CDirect2DManager::CreateInstance has been called.
class CPhotoEffect final : public ImageFilter<CPhotoEffectParams> {
public:
    CPhotoEffect();

    static ComPtr<ID2D1Effect> MakeD2DEffect(const ContextWrapperPtr& wrapper, const ComPtr<ID2D1Bitmap1>& source,
                                             const CPhotoEffectParams& params);

private:
    CDIBPtr Filter(const CDIBPtr& src, CPhotoEffectParams& params) override;
};

}  // namespace ovk
