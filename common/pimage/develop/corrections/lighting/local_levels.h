// Level images: a smooth, edge-preserving estimate of how dark and how bright each pixel's surroundings are.
#pragma once

#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/image/progress.h"

namespace ovk {

// What of a colour pixel the black and the white levels are made from.
enum class LevelsSource { Luminance = 0, MinimumAndMaximum = 1, Maximum = 2 };

// How a step keeps edges: by medians, or by one of three weights over the difference in grey.
enum class LevelsWeightMode { Median = 0, Sigma = 1, GIWO = 2, SMCM = 3 };

struct LocalLevelsRequest {
    int blackRadius = 0;
    int whiteRadius = 0;
    LevelsSource source = LevelsSource::Luminance;
    LevelsWeightMode weightMode = LevelsWeightMode::GIWO;

    bool operator==(const LocalLevelsRequest&) const = default;
};

// Two 8-bit grey images of the source's size, or two empty handles.
struct LocalLevels {
    CDIBPtr black;
    CDIBPtr white;

    explicit operator bool() const { return black && white; }
};

// For 8, 16, 24, 32 and 64 bits per pixel. Filters a grey form of the source with steps of growing radius, each of
// which costs the same. Reports percent; empty if cancelled or out of memory.
LocalLevels ComputeLocalLevels(const CDIBPtr& src, const LocalLevelsRequest& request, Progress progress);

// One step on an 8-bit grey image, into a new one.
CDIBPtr LevelsMedianStep(const CDIB& input, int radius, Progress progress);
CDIBPtr LevelsWeightedStep(const CDIB& input, int radius, LevelsWeightMode mode, Progress progress);

}  // namespace ovk
