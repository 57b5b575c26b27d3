// The stages that only the RAW core has, after the camera's. All work on 16-bit samples.
#pragma once

#include "common/pimage/develop/core/lighting_curves.h"
#include "common/pimage/develop/core/render_pass.h"

namespace ovk {

// The two halves of the lighting of flat settings documents: a gain on linear light, and a stretch toward black.
PixelStage ResponseBrighteningStage(const Lighting& lighting);
PixelStage ResponseDarkeningStage(const Lighting& lighting);
// The lighting of all others.
PixelStage RawLightingStage(const Lighting& lighting);

// Takes the colour out of the pixels that the map marks, as far as they have the fringes' hue.
PixelStage DefringeStage(const RenderJob& job, const PlacedPlane& fringes);

// Empty without contrast.
PixelStage RawContrastStage(const RenderJob& job, CDevelopRenderTables& tables);

// To the profile that the recipe names, which is sRGB unless it is one of three others.
OutputConversion OutputConversionOf(const DevelopSettings& settings);
PixelStage OutputConversionStage(const OutputConversion& conversion, CDevelopRenderTables& tables);

}  // namespace ovk
