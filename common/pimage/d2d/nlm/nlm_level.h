#pragma once

#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/image/progress.h"

namespace ovk {

// How the blend varies with the sample: from 1.5 times at its best to 0.6 times at its worst.
enum class BlendCurve {
    Constant,
    Luma,    // Most in the dark.
    Chroma,  // Most at mid-range, which is neutral.
};

struct NLMLevelSettings {
    float strength = 0.0f;      // 0 to 1: how far patches may differ and still be similar.
    float blend = 1.0f;         // How far a sample moves toward its mean.
    float searchRadius = 2.0f;  // In pixels; a wider one counts as 32, for which the sums still have room.
    int patchRadius = 1;
    bool blockMode = false;  // Similar patches contribute all but their rim, and not only their centres.
    int blockStep = 1;       // The spacing of the patches that do so.
    BlendCurve curve = BlendCurve::Constant;
};

// Non-local means with a yes-or-no test of similarity, in place on a plane of 8 or 16 bits. A sample moves toward
// the mean of itself and those within the search radius whose patches are similar to its own. Failure or
// cancellation leaves the plane unchanged.
//
// At equal strength, 16-bit patches count as similar only at a sixteenth of the contrast that 8-bit ones may have.
bool NLMDenoiseLevel(const CDIBPtr& level, const NLMLevelSettings& settings, Progress progress = {});

}  // namespace ovk
