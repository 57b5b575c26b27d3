// One setting of the lens colour, written both as the develop's section and as the correction record that the
// develop is expected to hand it to.
#pragma once

#include <ostream>

#include "common/pimage/develop/settings/develop_params.h"
#include "common/pimage/filters/geometry/distortion_correction.h"

namespace ovk::test {

struct LensColourCase {
    int redCyan, blueYellow, strength, radius, colour;

    CDevelopParams Recipe() const {
        CDevelopParams params;
        CDevelopChromaticAberrationParams& section = params.ChromaticAberration;
        section.Active = 1;
        section.nRedCyan = redCyan;
        section.nBlueYellow = blueYellow;
        section.nDefringeStrength = strength;
        section.nDefringeRadius = radius;
        section.nDefringeColor = colour;
        return params;
    }

    // Keeps the source outside the image, as the develop's final quality does.
    CDistortionCorrectionParams Record() const {
        CDistortionCorrectionParams record;
        record.m_keepSourceOutside = true;
        record.m_redShift = redCyan;
        record.m_blueShift = blueYellow;
        record.m_defringeAmount = strength;
        record.m_defringeRadius = radius;
        record.m_defringeHue = colour;
        return record;
    }
};

inline std::ostream& operator<<(std::ostream& out, const LensColourCase& c) {
    return out << c.redCyan << ", " << c.blueYellow << ", " << c.strength << ", " << c.radius << ", " << c.colour;
}

}  // namespace ovk::test
