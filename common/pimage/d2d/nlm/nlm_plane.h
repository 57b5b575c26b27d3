// Non-local means on a pyramid of one plane of 8 or 16 bits. Results are empty on failure or cancellation. With
// `inPlace` the result is the plane itself, and a failure leaves its pixels undefined.
#pragma once

#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/image/progress.h"

namespace ovk {

struct PlaneSettings {
    float strength = 0.0f;  // Nominally 0 to 1. It also widens the search.
    float blend = 0.0f;     // How far samples move toward their means.
    float median = 0.0f;    // 0 to 1 (more counts as 1): the weight of a hybrid median that first removes impulses.
    bool showDetail = false;
};

// Each answers the plane itself if the settings ask for nothing.
CDIBPtr DenoiseGray(const CDIBPtr& plane, const PlaneSettings& settings, Progress progress, bool inPlace);
CDIBPtr DenoiseChromaPlane(const CDIBPtr& plane, const PlaneSettings& settings, Progress progress, bool inPlace);

// Mid-grey plus, if `amplify` is set, five times the plane's finest detail. Fails if a side is below 3. Reports over
// the whole range of the callback, whatever part `progress` is.
CDIBPtr ShowPyramidDetail(const CDIBPtr& plane, bool amplify, Progress progress, bool inPlace);

}  // namespace ovk
