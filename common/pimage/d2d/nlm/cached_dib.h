// Images kept with the settings that they were made with. The source is never part of the key.
#pragma once

#include <array>

#include "common/pimage/d2d/nlm/nlm_denoise_params.h"
#include "common/pimage/image/dib_ptr.h"

namespace ovk {

// `Keys` are the fields of the record on which the image depends.
template <float CPyramidNLMDenoiseParams::*... Keys>
class CCachedDIBWithParams {
public:
    void Store(const CDIBPtr& image, const CPyramidNLMDenoiseParams& params) {
        m_dib = image;
        m_keys = {params.*Keys...};
    }

    // The kept image itself, if every key is exactly equal; otherwise empty.
    CDIBPtr Lookup(const CPyramidNLMDenoiseParams& params) const {
        return m_keys == std::array{params.*Keys...} ? m_dib : CDIBPtr();
    }

    void Clear() { *this = {}; }

private:
    CDIBPtr m_dib;
    std::array<float, sizeof...(Keys)> m_keys{};
};

using CCachedDIBWithParamsDetailPreserve =
    CCachedDIBWithParams<&CPyramidNLMDenoiseParams::m_lumaStrength, &CPyramidNLMDenoiseParams::m_colorAmount,
                         &CPyramidNLMDenoiseParams::m_colorStrength, &CPyramidNLMDenoiseParams::m_scale>;

using CCachedDIBWithParamsNoiseRemoved =
    CCachedDIBWithParams<&CPyramidNLMDenoiseParams::m_lumaStrength, &CPyramidNLMDenoiseParams::m_lumaAmount,
                         &CPyramidNLMDenoiseParams::m_colorAmount, &CPyramidNLMDenoiseParams::m_colorStrength,
                         &CPyramidNLMDenoiseParams::m_scale>;

using CCachedDIBWithParamsPreserveDetailMask =
    CCachedDIBWithParams<&CPyramidNLMDenoiseParams::m_preserveDetail,
                         &CPyramidNLMDenoiseParams::m_preserveDetailThreshold, &CPyramidNLMDenoiseParams::m_scale>;

}  // namespace ovk
