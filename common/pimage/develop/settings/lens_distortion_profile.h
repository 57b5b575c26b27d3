// Self-contained, so that the lens-correction library can use the record without linking anything.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/string_w.h"

namespace ovk {

// A camera, its lens and the lens's settings. Passed by value to the lens-correction library, which gives the
// flags, the model numbers and the terms their meaning.
struct LensDistortionProfile {
    CStringW strCameraMaker;
    CStringW m_strCameraModel;
    CStringW m_strLensMaker;
    CStringW m_strLensModel;
    double m_dFocalLength = 0.0;
    double m_dAperture = 0.0;
    double m_dFocalDistance = 1000.0;
    double m_dScale = 0.0;
    std::uint8_t m_bFlag1 = 0;
    std::uint8_t m_bFlag2 = 1;
    std::int32_t m_eDistModel = 0;
    std::array<double, 3> m_dDistortionTerms{};
    std::uint8_t m_bDoTCA = 0;  // Whether lateral chromatic aberration is corrected too.
    std::int32_t m_eTCAModel = 0;
    std::array<double, 6> m_dTCATerms{};

    // Numbers have no tolerance, but NaN matches any value.
    static bool IsEqual(const LensDistortionProfile& a, const LensDistortionProfile& b) {
        const auto same = [](double x, double y) { return !std::islessgreater(x, y); };
        return a.strCameraMaker == b.strCameraMaker && a.m_strCameraModel == b.m_strCameraModel &&
               a.m_strLensMaker == b.m_strLensMaker && a.m_strLensModel == b.m_strLensModel &&
               same(a.m_dFocalLength, b.m_dFocalLength) && same(a.m_dAperture, b.m_dAperture) &&
               same(a.m_dFocalDistance, b.m_dFocalDistance) && same(a.m_dScale, b.m_dScale) &&
               a.m_bFlag1 == b.m_bFlag1 && a.m_bFlag2 == b.m_bFlag2 && a.m_bDoTCA == b.m_bDoTCA &&
               a.m_eDistModel == b.m_eDistModel &&
               std::ranges::equal(a.m_dDistortionTerms, b.m_dDistortionTerms, same) && a.m_eTCAModel == b.m_eTCAModel &&
               std::ranges::equal(a.m_dTCATerms, b.m_dTCATerms, same);
    }
    bool operator==(const LensDistortionProfile& other) const { return IsEqual(*this, other); }
};
static_assert(sizeof(LensDistortionProfile) == 152);
static_assert(offsetof(LensDistortionProfile, m_dFocalLength) == 32);
static_assert(offsetof(LensDistortionProfile, m_bFlag1) == 64);
static_assert(offsetof(LensDistortionProfile, m_eDistModel) == 68);
static_assert(offsetof(LensDistortionProfile, m_dDistortionTerms) == 72);
static_assert(offsetof(LensDistortionProfile, m_bDoTCA) == 96);
static_assert(offsetof(LensDistortionProfile, m_eTCAModel) == 100);
static_assert(offsetof(LensDistortionProfile, m_dTCATerms) == 104);

}  // namespace ovk
