#pragma once

#include <array>
#include <optional>

#include "common/pimage/develop/core/render_context.h"
#include "common/pimage/develop/settings/develop_params.h"
#include "common/pimage/filters/sharpen/unsharp_mask.h"

namespace ovk {

// Whether the stage has anything to do: noise reduction, or sharpness of either sign.
bool NeedsDetailStage(const DevelopSettings& settings, const CDevelopRenderContext& context);

struct DetailRequest {
    RECT rect;                     // The part of the whole image that the source holds, from the top.
    std::optional<SIZE> fullSize;  // Of the whole image, if that is not the source.
    bool inPlace = false;          // The source may be changed.
};

// Noise reduction, local blurring and sharpening, with radii scaled by the context's render scale.
class DetailStage {
public:
    // The context is read at each call, and must outlive the stage.
    explicit DetailStage(const CDevelopRenderContext& context) : m_context(context) {}

    // The source itself if no filter runs; empty if one fails.
    CDIBPtr ApplyNoiseReductionAndSharpening(const CDIBPtr& source, const CDevelopParams& params,
                                             const DetailRequest& request);

    // Sharpening keeps its blur of the last source. Call this before a source with other pixels.
    void ClearCache() { m_unsharpMask.ClearCache(); }

private:
    CDIBPtr ReduceNoise(const CDIBPtr& image, const CDevelopParams& params, bool inPlace, Progress progress) const;
    CDIBPtr Blur(const CDIBPtr& image, const CDevelopParams& params, const DetailRequest& request) const;
    CDIBPtr Sharpen(const CDIBPtr& image, const CDevelopParams& params, const DetailRequest& request, bool showsMask,
                    Progress progress);

    const CDevelopRenderContext& m_context;
    CUnsharpMask m_unsharpMask;
    std::array<bool, 3> m_sharpenedWithNoiseSwitches{};
};

}  // namespace ovk
