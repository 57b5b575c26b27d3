#pragma once

#include <memory>
#include <vector>

#include "common/pimage/filters/framework/filter_params.h"
#include "common/pimage/filters/framework/interpolation.h"
#include "common/pimage/filters/geometry/lens_mod_wrapper.h"

namespace ovk {

// The fault that is corrected.
enum class DistortionModel : int { Barrel = 0, Pincushion = 1, Fisheye = 2 };

// Owns a lens wrapper; a copy is null.
struct OwnedLensWrapper : std::unique_ptr<CLensFunModWrapper> {
    OwnedLensWrapper() = default;
    OwnedLensWrapper(const OwnedLensWrapper&) : unique_ptr() {}
    OwnedLensWrapper(OwnedLensWrapper&&) = default;
    OwnedLensWrapper& operator=(OwnedLensWrapper&&) = default;
    using unique_ptr::operator=;
};

struct CDistortionCorrectionParams : FilterParams<CDistortionCorrectionParams> {
    int m_centerX = 500;  // Thousandths of the width from the left.
    int m_centerY = 500;  // Thousandths of the height from the bottom.
    int m_amount = 0;
    DistortionModel m_model = DistortionModel::Barrel;
    bool m_keepSourceOutside = false;  // A coordinate outside the source becomes the output pixel's own.
    bool m_transparentFill = false;    // The fill colour has alpha 0.
    bool m_useBackground = false;      // A bicubic border fades into the fill colour.
    COLORREF m_fillColor = 0;
    Interpolation m_interpolation = Interpolation::Bicubic;
    int m_scalePercent = 100;  // The zoom of the result; 0 counts as 100.
    bool m_useRegion = false;  // The source is the top-down part m_region of an image of m_imageSize.
    SIZE m_imageSize;
    RECT m_region;
    bool m_useLensProfile = false;     // Positions go through m_lensWrapper, if there is one.
    bool m_useLensProfileTCA = false;  // With that, each colour takes its own.
    int m_redShift = 0;                // 100 reads red from 0.992 of the radius.
    int m_blueShift = 0;               // 100 reads blue from 1.008 of the radius.
    int m_defringeAmount = 0;
    int m_defringeRadius = 1;    // Of the edge map's blur, at full resolution.
    int m_defringeHue = 50;      // 50 is purple; 100 steps are half the hue circle.
    bool m_linearGains = false;  // The image is linear; at 64 bits, fringes are judged after m_channelGains.
    std::vector<double> m_channelGains = std::vector<double>(4);  // Red, green, blue.
    LensDistortionProfile m_lensProfile;                          // What m_lensWrapper is made from.
    OwnedLensWrapper m_lensWrapper;

    auto Compared() const {
        return std::tie(m_centerX, m_centerY, m_amount, m_model, m_keepSourceOutside, m_transparentFill,
                        m_useBackground, m_fillColor, m_interpolation, m_scalePercent, m_useRegion, m_imageSize,
                        m_region, m_useLensProfile, m_useLensProfileTCA, m_redShift, m_blueShift, m_defringeAmount,
                        m_defringeRadius, m_defringeHue, m_linearGains, m_channelGains, m_lensProfile);
    }
};

}  // namespace ovk
