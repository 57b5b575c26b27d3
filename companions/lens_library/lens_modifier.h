#pragma once

#include <memory>

#include "common/pimage/filters/geometry/lens_mod_wrapper.h"
#include "companions/lens_library/lens_database.h"

namespace ovk {

// Of the profile, m_bFlag1 reverses the mapping, so that it leads from the uncorrected image to the corrected one.
// m_bFlag2 zooms the result by m_dScale or, if that is 0, just enough to fill the frame.
class LensModifier final : public CLensFunModWrapper {
public:
    explicit LensModifier(LensDistortionProfile profile);

    // Also false if nothing is known of the lens that is switched on. Positions then stay where they are.
    BOOL Initialize(int height, int width) override;
    void MapPositions(float x, float y, int count, int step, float* out) override;
    BOOL IsSameLens(const LensDistortionProfile* profile, int height, int width) override;
    BOOL IsTCAEnabled() override;
    void EnableTCA(BOOL enable) override;
    void EnableDistortion(BOOL enable) override;

private:
    bool Rebuild();
    std::unique_ptr<lfModifier> EmptyModifier() const;
    float Zoom();
    void MapRun(float x, float y, int count, float* out);

    LensDistortionProfile m_profile;
    LensCalibration m_calibration;
    bool m_correctsColor;
    bool m_correctsDistortion = true;
    SIZE m_size;
    std::unique_ptr<lfModifier> m_modifier;
};

}  // namespace ovk
