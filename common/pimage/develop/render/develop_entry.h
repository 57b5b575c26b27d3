// How the rest of the system develops an image.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <optional>
#include <string_view>

#include "common/pimage/develop/core/render_context.h"
#include "common/pimage/develop/settings/develop_params.h"

namespace ovk {

// What a RAW decoder says about its page.
struct RawSource {
    RAWRenderSettings settings;
    std::optional<std::array<float, 4>> multipliers;  // The white balance as shot.
    std::wstring_view cameraCurvesXml;
};

// A mask, or an empty handle, for each adjustment of a group; in the geometry of the source.
using GroupMaskMap =
    std::map<std::pair<AdjustmentMaskKind, AdjustmentFamily>, std::array<CDIBPtr, CSelectiveAdjustmentGroup::kSize>>;

struct DevelopRequest {
    const RawSource* raw = nullptr;  // Null unless the page is RAW data.
    std::wstring_view settingsXml;   // What is no settings document leaves the defaults.
    double scale = 1.0;              // Of the page, relative to the full image.
    Progress progress;
    bool eightBit = false;
    GroupMaskMap groupMasks;
};

// If set, it is shown the image before each develop that brings no masks, and may change the recipe. Nothing here sets
// it.
inline std::atomic<void (*)(CDevelopParams& params, SIZE size, CDIBPtr image)> DevelopSourceHook = nullptr;

// Renders the settings onto a page, whose pixels it may use up. Empty on failure or cancellation.
CDIBPtr ApplyDevelopProcessing(const CDIBPtr& source, const DevelopRequest& request);

// A RAW page with no settings but the decoder's output profile. The page is left alone.
CDIBPtr RenderUnadjustedRawImage(const CDIBPtr& source, double scale, const RawSource& raw);

// The smallest source, in steps of one percent of `source`, whose developed image still exceeds `requested`.
SIZE CalcDevelopSourceSize(SIZE requested, SIZE source, const DevelopSettings& settings,
                           const CDevelopRenderContext& context);

}  // namespace ovk
