/*
 * Lists the pixel kernels in one table, each under its shader's name with its number of inputs,
 * the size of its constants and its function.
 */
#include "common/pimage/d2d/shaders/kernels.h"

#include "common/pimage/d2d/shaders/shader_constants.h"

namespace ovk::shaders {

std::span<const platform::d2d::Kernel> Kernels() {
    // Static, because the returned span points into it. The counts must match what the functions
    // read: ShadeSkinTune uses slots[2], so its row says 3.
    static constexpr platform::d2d::Kernel kKernels[] = {
        {"D2DEffect3DLUT", 2, sizeof(ColorTableConstants), ShadeColorTable},
        {"D2DEffectAddSolidColor", 1, sizeof(D2D1_VECTOR_4F), ShadeSolidColor},
        {"D2DEffectDehaze", 3, sizeof(float), ShadeDehaze},
        {"D2DEffectPhotoEffect", 2, 0, ShadePhotoEffect},
        {"D2DEffectSkinTune", 3, 0, ShadeSkinTune},
        {"D2DTransformDehazeClarity", 3, sizeof(ClarityConstants), ShadeClarity},
        {"D2DTransformDenoiseNLM", 1, sizeof(NlmConstants), ShadeDenoiseNlm},
        {"D2DTransformDenoiseSWA", 1, sizeof(SwaConstants), ShadeDenoiseSwa},
        {"D2DTransformHybridSmooth", 2, sizeof(float), ShadeSmoothLuminance},
        {"D2DTransformHybridSmoothRGB", 2, sizeof(float), ShadeSmoothRgb},
    };
    return kKernels;
}

}  // namespace ovk::shaders
