#pragma once

#include <memory>

#include "common/pimage/develop/core/effects_stage.h"
#include "common/pimage/develop/core/render_context.h"
#include "common/pimage/develop/core/render_request.h"
#include "common/pimage/develop/core/render_statistics.h"
#include "common/pimage/develop/corrections/lighting/local_contrast.h"
#include "common/pimage/develop/settings/develop_params.h"

namespace ovk {

// Applies the tone and colour of a recipe, pixel by pixel, and then clarity, soft focus and the post-crop vignette.
//
// Tables are kept from call to call, each with what it was built from, so they never go stale. The level images and the
// lighting histograms depend on the picture, and are the owner's to discard. Cheap to construct; one call at a time.
class CRenderCore {
public:
    // The context is read at each call, and must outlive the core. `effects` serves the final histogram only.
    explicit CRenderCore(const CDevelopRenderContext& context, EffectsStage effects = ApplyEffects);
    ~CRenderCore();

    // Both answer an image of the rectangle's size with the source's format and flags, or `params.m_dest`, of the whole
    // image's size, with the rectangle written into it. The source is left alone. Progress is reported within the share
    // of `params`. Empty if cancelled, if the rectangle leaves the image, or if lighting lacks its level images.

    // For 24-bit, 64-bit and grey images. With a RAW context, it is RenderRAW with both phases.
    CDIBPtr RenderRGB(const CDIBPtr& source, const CDevelopParams& params, const RenderRequest& request);
    // For 64-bit images of four camera channels. The fourth sample of the result is 0.
    CDIBPtr RenderRAW(const CDIBPtr& source, const CDevelopParams& params, const RenderRequest& request);

    // Holds the level images that lighting needs; the owner builds and clears them.
    CLocalContrastEnhancement& LocalContrast() { return m_localContrast; }

    // Automatic lighting is fitted to the whole picture. Call this before rendering from a source that holds a part.
    void FitLightingTo(const CDIBPtr& whole, const CDevelopParams& params);
    bool AreLightingHistogramsValid() const;
    void InvalidateLightingHistograms();
    // Invalidates them if they were built for another exposure, white balance or camera curve.
    void InvalidateLightingHistogramsUnlessFor(const DevelopSettings& settings);

    const RenderStatistics& Statistics() const { return m_statistics; }

private:
    class Planner;

    Planner& GetPlanner();

    const CDevelopRenderContext& m_context;
    EffectsStage m_effects;
    CLocalContrastEnhancement m_localContrast;
    RenderStatistics m_statistics;
    std::unique_ptr<Planner> m_planner;  // Made by the first render.
};

}  // namespace ovk
