#pragma once

#include "common/pimage/d2d/direct2d_context_wrapper.h"
#include "common/pimage/image/pixel_format.h"

namespace ovk {

// A Direct2D device of its own and one effect, kept to render image after image. If the device cannot be made, every
// call fails.
class CD2DEffectRenderer {
public:
    using RegisterFunction = HRESULT (*)(ID2D1Factory1& factory);

    explicit CD2DEffectRenderer(bool require16Bit);

    bool SetInputDIB(const CDIBPtr& src);
    ContextWrapperPtr GetContextWrapper() const { return m_wrapper; }
    void SetEffect(ComPtr<ID2D1Effect> effect) { m_effect = std::move(effect); }
    ComPtr<ID2D1Effect> GetEffect() const { return m_effect; }
    // The input drawn through the effect; empty without either.
    CDIBPtr Render();

    // Uploads the source, and answers the effect, which is registered and created if there is none yet. Null on
    // failure.
    ComPtr<ID2D1Effect> Prepare(const CDIBPtr& src, RegisterFunction registerEffect, const GUID& classId);

private:
    ContextWrapperPtr m_wrapper;
    ComPtr<ID2D1Bitmap1> m_input;
    SIZE m_size;
    PixelFormat m_format = PixelFormat::Unknown;
    bool m_is16Bit = false;
    ComPtr<ID2D1Effect> m_effect;
};

}  // namespace ovk
