#pragma once

#include <optional>

#include "common/pimage/image/dib_ptr.h"
#include "platform/types.h"

namespace ovk {

// The RAW core's work on a pixel, which can be done in one call or in two.
enum class RawPhases {
    Both,
    Camera,     // From camera channels to the working space.
    Rendering,  // From the result of Camera to the output profile.
};

// What to render, besides the recipe. Name the fields: {.rect = image->GetRect(), .statistics = true}.
struct RenderRequest {
    // From the top of the image. An active TuningBrushes group's OutputRect replaces it, unless that is empty.
    RECT rect;
    // Gathers the histograms, over all of the source.
    bool statistics = false;
    // The size of the whole image, when the source holds only `rect` of it. Masks still cover the whole image.
    std::optional<SIZE> fullSize = std::nullopt;
    bool skipVignette = false;
    POINT maskOffset{};  // In mask pixels; added to the position at which the masks are read.

    // Each covers the whole image or just `rect`. If empty, the core's own local contrast member supplies it.
    CDIBPtr darkeningLevels{};
    CDIBPtr brighteningLevels{};

    // The RAW core only.
    RawPhases phases = RawPhases::Both;
    CDIBPtr fringeMap{};  // 8 bits, of the size of `rect`; not 0 where colour fringes lie.
};

}  // namespace ovk
