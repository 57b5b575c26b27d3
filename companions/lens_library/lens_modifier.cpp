/*
 * Maps pixel positions through lensfun to correct distortion and lateral colour errors. The
 * constructor looks up the calibration once. Initialize and the two switches then call Rebuild,
 * which makes a new lfModifier from calibration, size and switches, or leaves none if there is
 * nothing to correct. MapPositions cuts a row into runs for MapRun, which uses that modifier or
 * writes the positions unchanged.
 */
#include "companions/lens_library/lens_modifier.h"

#include <algorithm>

namespace ovk {
namespace {

// lensfun steps along a row by adding in single precision, which drifts on long runs.
constexpr int kLongestRun = 64;

}  // namespace

// The members are initialised in the order of their declaration, so m_profile is already filled
// when the other two read it.
LensModifier::LensModifier(LensDistortionProfile profile)
    : m_profile(std::move(profile)), m_calibration(FindCalibration(m_profile)), m_correctsColor(m_profile.m_bDoTCA) {}

BOOL LensModifier::Initialize(int height, int width) {
    m_size = {width, height};
    return Rebuild();
}

// With step 1, 150 positions become runs of 64, 64 and 22, each starting from a freshly computed
// x. With another step each position is a run of its own, because MapRun advances by one pixel.
// `out` needs `count` times as many floats as one position takes, which depends on IsTCAEnabled.
void LensModifier::MapPositions(float x, float y, int count, int step, float* out) {
    const std::ptrdiff_t floats = IsTCAEnabled() ? kFloatsPerChannelPositions : kFloatsPerPosition;
    for (int done = 0; done < count;) {
        const int run = step == 1 ? std::min(count - done, kLongestRun) : 1;
        MapRun(x + static_cast<float>(done) * static_cast<float>(step), y, run, out + done * floats);
        done += run;
    }
}

// False as long as there is no modifier, even for an equal profile and size.
BOOL LensModifier::IsSameLens(const LensDistortionProfile* profile, int height, int width) {
    return m_modifier && profile && *profile == m_profile && m_size == SIZE{width, height};
}

BOOL LensModifier::IsTCAEnabled() {
    return m_correctsColor && m_calibration.lateralColor;
}

void LensModifier::EnableTCA(BOOL enable) {
    m_correctsColor = enable;
    Rebuild();
}

void LensModifier::EnableDistortion(BOOL enable) {
    m_correctsDistortion = enable;
    Rebuild();
}

bool LensModifier::Rebuild() {
    // Dropped first, so that each early or unsuccessful end leaves positions unchanged rather than
    // mapped by old settings.
    m_modifier.reset();
    if (m_size.cx < 2 || m_size.cy < 2) return false;
    const bool reverse = m_profile.m_bFlag1;
    auto modifier = EmptyModifier();
    const bool bends = m_correctsDistortion && m_calibration.distortion &&
                       modifier->AddCoordCallbackDistortion(*m_calibration.distortion, reverse);
    // Only after a distortion was added: Zoom reads that calibration without checking that it
    // exists.
    if (bends && m_profile.m_bFlag2) modifier->AddCoordCallbackScale(Zoom(), reverse);
    const bool spreads = IsTCAEnabled() && modifier->AddSubpixelCallbackTCA(*m_calibration.lateralColor, reverse);
    if (bends || spreads) m_modifier = std::move(modifier);
    return bends || spreads;
}

std::unique_ptr<lfModifier> LensModifier::EmptyModifier() const {
    lfLens lens;
    lens.CropFactor = m_calibration.cropFactor;
    lens.AspectRatio = m_calibration.aspectRatio;
    lens.CenterX = m_calibration.centerX;
    lens.CenterY = m_calibration.centerY;
    return std::make_unique<lfModifier>(&lens, m_calibration.cameraCropFactor, m_size.cx, m_size.cy);
}

// Always measured in the correcting direction, so that the reversed mapping is its inverse.
float LensModifier::Zoom() {
    auto zoom = static_cast<float>(m_profile.m_dScale);
    // Zero asks for the automatic scale, which is measured on a separate modifier with the
    // distortion alone.
    if (zoom == 0.0f) {
        const auto correcting = EmptyModifier();
        correcting->AddCoordCallbackDistortion(*m_calibration.distortion, false);
        zoom = correcting->GetAutoScale(false);
    }
    // A negative, infinite or undefined factor counts as 1, that is, no zoom.
    return std::isfinite(zoom) && zoom > 0.0f ? zoom : 1.0f;
}

void LensModifier::MapRun(float x, float y, int count, float* out) {
    const bool perChannel = IsTCAEnabled();
    if (m_modifier && (perChannel ? m_modifier->ApplySubpixelGeometryDistortion(x, y, count, 1, out)
                                  : m_modifier->ApplyGeometryDistortion(x, y, count, 1, out))) {
        return;
    }
    const int pairs = perChannel ? kFloatsPerChannelPositions / kFloatsPerPosition : 1;
    // The identity, in the same layout that lensfun would write. With three pairs per position,
    // pairs 0 to 2 get x and pairs 3 to 5 get x + 1.
    for (int pair = 0; pair < count * pairs; ++pair) {
        *out++ = x + static_cast<float>(pair / pairs);
        *out++ = y;
    }
}

}  // namespace ovk
