// The stages that only RAW data goes through. Each is empty if it fails or is cancelled.
#pragma once

#include <optional>

#include "common/pimage/develop/core/render_context.h"
#include "common/pimage/develop/render/geometry_stage.h"

namespace ovk {

// Demosaics a copy of `rect` of the source, or with `takeWhole` the source itself unless that has been done.
CDIBPtr DemosaicRAW(const CDIBPtr& source, const RECT& rect, const CDevelopRenderContext& context, bool takeWhole,
                    Progress progress);

// Whether the camera has a lens warp that this image has not yet been through.
bool NeedsLensWarp(const CDIB& image, const CDevelopRenderContext& context);
CDIBPtr ApplyLensWarp(const CDIBPtr& image, const CDevelopRenderContext& context, Progress progress,
                      const std::optional<ImagePart>& part = std::nullopt);
// The part of the image that the warp reads to make `part`.
RECT CalcLensWarpSourceRect(const ImagePart& part, const CDevelopRenderContext& context);

// A soft 8-bit map of where the image has edges, and so may have colour fringes. Reports rows to `progress`.
CDIBPtr BuildEdgeMap(const CDIBPtr& image, const CDevelopParams& params, float scale, Progress progress);

}  // namespace ovk
