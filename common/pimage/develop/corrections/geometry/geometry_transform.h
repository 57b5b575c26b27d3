#pragma once

#include <array>
#include <memory>

#include "common/pimage/develop/settings/develop_params.h"
#include "common/pimage/filters/geometry/lens_mod_wrapper.h"

namespace ovk {

// Follows a point of the source through mirror, orientation, lens, perspective, straightening and crop, as the
// develop pipeline moves the pixels. Points are top-down. One thread at a time.
class CDevelopGeometryTransform {
public:
    // The moments at which the image's size is known. Several always agree; 3 and 4 are the source's size.
    enum class Stage {
        Source = 0,
        BeforeOrientation = 1,
        AfterOrientation = 2,
        BeforeCrop = 5,
        AfterCrop = 6,
        BeforeStraighten = 7,
        AfterStraighten = 8,
        BeforePerspective = 9,
        AfterPerspective = 10,
        Final = 11,
    };

    // Copies `params`; null is the neutral recipe. The mirror and `rotationDegrees` are those of the source file; the
    // mirror turns the picture top to bottom, before it is turned.
    // `cropOverride` replaces the recipe's crop, even if that is dropped.
    CDevelopGeometryTransform(const CDevelopParams* params, SIZE sourceSize, int rotationDegrees = 0,
                              bool mirror = false, bool dropCrop = false,
                              const CDevelopCropParams* cropOverride = nullptr);

    // Call once, before the functions below.
    void CalcStageSizes();
    SIZE GetStageSize(Stage stage) const { return m_stageSizes[static_cast<std::size_t>(stage)]; }
    // The result may lie outside the developed image.
    POINT TransformPoint(POINT source);

    static void RotatePointStraighten(SIZE before, SIZE after, double angleDegrees, POINT& point);

private:
    void SetStageSizes(std::initializer_list<Stage> stages, SIZE size);
    int OrientationDegrees() const;
    void CorrectLens(SIZE image, POINT& point);
    void UpdateLensWrapper(SIZE image);

    std::array<SIZE, 12> m_stageSizes;
    CDevelopParams m_params;
    std::shared_ptr<CLensFunModWrapper> m_lensWrapper;
    bool m_lensAsked = false;
    int m_rotation;
    bool m_mirror;
};

}  // namespace ovk
