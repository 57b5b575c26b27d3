/*
 * Keeps one context, one uploaded input and one effect between calls, so that a series of images
 * needs the effect created only once. SetInputDIB or Prepare uploads an image and records its
 * properties, and Render then draws it at that size and depth.
 */
#include "common/pimage/d2d/effect_renderer.h"

#include "common/pimage/d2d/direct2d_manager.h"
#include "common/pimage/d2d/effect_run.h"

namespace ovk {

CD2DEffectRenderer::CD2DEffectRenderer(bool require16Bit)
    : m_wrapper(CDirect2DManager::GetDeviceContext(require16Bit)) {}

bool CD2DEffectRenderer::SetInputDIB(const CDIBPtr& src) {
    m_input = m_wrapper ? m_wrapper->GetD2DBitmapFromDIB(GrayToDrawable(src)) : nullptr;
    if (!m_input) return false;
    m_size = src->GetSize();
    // This is the format before GrayToDrawable, which Render needs to decide whether to go back to
    // grey.
    m_format = src->GetFormat();
    m_is16Bit = src->Is16BitPerSample();
    return true;
}

CDIBPtr CD2DEffectRenderer::Render() {
    if (!m_input || !m_effect) return {};
    m_effect->SetInput(0, m_input);
    return RestoreGray(RenderEffectToDIB(*m_wrapper, *m_effect, m_size, m_is16Bit), m_format);
}

ComPtr<ID2D1Effect> CD2DEffectRenderer::Prepare(const CDIBPtr& src, RegisterFunction registerEffect,
                                                const GUID& classId) {
    if (!SetInputDIB(src)) return nullptr;
    // `classId` counts only while there is no effect; later calls get the existing one, whatever
    // id they pass.
    if (!m_effect && SUCCEEDED(registerEffect(*m_wrapper->GetFactory()))) {
        m_wrapper->GetDeviceContext()->CreateEffect(classId, m_effect);
    }
    return m_effect;
}

}  // namespace ovk
