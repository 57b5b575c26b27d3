// The installed lensfun database. It is read when first needed; any thread may call these.
#pragma once

#include <lensfun.h>

#include <optional>

#include "common/pimage/develop/settings/lens_distortion_profile.h"

namespace ovk {

// One lens at one focal length, independent of the database's lifetime.
struct LensCalibration {
    float cameraCropFactor = 1.0f;
    // Of the sensor that the lens was measured on.
    float cropFactor = 1.0f;
    float aspectRatio = 1.5f;
    float centerX = 0.0f;
    float centerY = 0.0f;
    std::optional<lfLensCalibDistortion> distortion;
    std::optional<lfLensCalibTCA> lateralColor;
};

// The best match for the profile's names; without one, no corrections. Model numbers other than 0 are lensfun's, and
// replace what the database says by the profile's own terms.
LensCalibration FindCalibration(const LensDistortionProfile& profile);

// The database, or null if none is installed. It stays valid until the matching release; the last one unloads it.
const lfDatabase* RetrieveDatabase();
void ReleaseDatabase();

}  // namespace ovk
