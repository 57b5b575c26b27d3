// The frame of a render: the parallel pass over the pixels, the tuning stage behind it, and the statistics.
#pragma once

#include "common/pimage/develop/core/render_job.h"
#include "common/pimage/develop/core/render_statistics.h"
#include "common/pimage/develop/corrections/color/transfer_curves.h"
#include "platform/dng/matrix.h"

namespace ovk {

// From the working space to the output profile.
struct OutputConversion {
    GammaMode decode = GammaMode::DecodeSRGB;
    dng_matrix matrix;  // Empty for no conversion.
    GammaMode encode = GammaMode::EncodeSRGB;
};

// What a core makes of a job.
struct RenderPlan {
    PixelStages stages;  // The first reads the source. One is CountRenderHistogramStage, if there is to be one.
    bool fillsRenderHistogram = true;
    bool finalHistogramDiffers = true;  // If not, it is a copy of the render histogram.
    bool showClipping = false;          // In the pass. The tuning stage shows it for all but grey images.
    int clipMargin = 0;                 // How near to black or white a sample is shown as clipped.
    OutputConversion tuningConversion;  // Left to the tuning stage.
};

// Counts the sampled pixels as they are at this point.
PixelStage CountRenderHistogramStage(const RenderJob& job);

// Empty on failure or cancellation. `statistics` is updated if the job asks for it, also when cancelled.
CDIBPtr RunRenderPass(const RenderJob& job, RenderPlan plan, EffectsStage effects, RenderStatistics& statistics);

}  // namespace ovk
