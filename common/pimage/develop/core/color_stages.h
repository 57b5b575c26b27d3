// The stages that both render cores have. Each is empty if the job has no use for it.
#pragma once

#include "common/pimage/develop/core/render_job.h"
#include "common/pimage/develop/core/tone_tables.h"
#include "common/pimage/develop/corrections/color/advanced_color_processor.h"

namespace ovk {

// Multiplies by `gains`, to which `localShare` of the masks' white balance is added; the less, the nearer a pixel is to
// white. Never empty.
PixelStage WhiteBalanceStage(const RenderJob& job, ChannelGains gains, double localShare);

// The colours that masks tint with.
PixelStage OverlayTintStage(const RenderJob& job);

// Saturation, vibrance, the hue bands and black and white.
class ColorStage {
public:
    // `saturation` is in percent. The stage holds until the next call. Nothing if a table cannot be made.
    std::optional<PixelStage> Prepare(const RenderJob& job, int saturation);

private:
    CAdvancedColorProcessor m_processor;
    std::optional<CAdvancedColorProcessorParams> m_params;
    int m_max = 0;
};

PixelStage CrossProcessStage(const RenderJob& job);
PixelStage SplitToneStage(const RenderJob& job);

// The tone curves, if `tables` are given, and the masks' own curves. The tables must outlive the stage.
PixelStage ToneCurveStage(const RenderJob& job, const ChannelTables* tables);

// Looks each sample up in a table that outlives the stage.
PixelStage LookUpStage(const SampleTable& table);
PixelStage LookUpStage(const ChannelTables& tables);

}  // namespace ovk
