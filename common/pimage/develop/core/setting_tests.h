// Whether a recipe asks for a stage at all. Every stage that needs the same answer asks the same test.
#pragma once

#include "common/pimage/develop/core/render_context.h"
#include "common/pimage/develop/settings/develop_settings.h"

namespace ovk {

// NaN counts as zero.
constexpr bool IsNonZero(double value) {
    return value < 0.0 || value > 0.0;
}

bool IsLightingActive(const DevelopSettings& settings);
bool NeedsNoiseReduction(const DevelopSettings& settings, const CDevelopRenderContext& context);
bool NeedsSharpening(const DevelopSettings& settings, const CDevelopRenderContext& context);
bool NeedsColorProcessing(const DevelopSettings& settings);
bool IsToneCurveActive(const DevelopSettings& settings);
bool IsMonochrome(const DevelopSettings& settings);  // The black-and-white treatment.
bool IsVibranceActive(const DevelopSettings& settings);
bool IsClarityActive(const DevelopSettings& settings);
bool IsHighlightRecoveryActive(const DevelopSettings& settings);
bool IsSoftFocusActive(const DevelopSettings& settings);
bool IsCrossProcessActive(const DevelopSettings& settings);
bool IsPostCropVignetteActive(const DevelopSettings& settings);
bool IsSplitToneActive(const DevelopSettings& settings);
bool IsCloneHealActive(const DevelopSettings& settings);

// Whether any of the three Detail groups has such an adjustment.
bool HasDetailAdjustment(const DevelopSettings& settings, AdjustmentSelector selector);
// Whether the Sharpening section or any Detail group is switched on.
bool IsSharpeningSwitchedOn(const DevelopSettings& settings);

}  // namespace ovk
