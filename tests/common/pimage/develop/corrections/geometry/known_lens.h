#pragma once

#include "common/pimage/develop/settings/lens_distortion_profile.h"

namespace ovk::test {

// A lens of the installed database with strong barrel distortion.
inline LensDistortionProfile KnownLens() {
    return {.strCameraMaker = u"Canon",
            .m_strCameraModel = u"Canon EOS 550D",
            .m_strLensMaker = u"Canon",
            .m_strLensModel = u"Canon EF-S 18-55mm f/3.5-5.6 IS II",
            .m_dFocalLength = 18.0,
            .m_dAperture = 5.6};
}

}  // namespace ovk::test
