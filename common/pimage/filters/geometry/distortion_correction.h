#pragma once

#include <memory>
#include <span>

#include "common/pimage/filters/framework/image_filter.h"
#include "common/pimage/filters/geometry/distortion_params.h"

namespace ovk {

// Corrects radial or fisheye distortion, lateral colour and fringes in one resampling pass. With nothing to correct
// it gives a copy. Reports rows.
//
// The edge map that guides fringe removal is kept for the next call with the same sizes, region and radius, even if
// the pixels differ.
class CDistortionCorrection final : public ImageFilter<CDistortionCorrectionParams> {
public:
    CDistortionCorrection();

    // The u with k u^3 + u = r, which inverts the radial model.
    static double SolveRadiusCubic(double k, double r);
    // Carries a point of the uncorrected image through the model and then through `lens`, which is null or
    // initialised. The zoom only counts with an amount.
    static void MapPoint(SIZE image, int amount, DistortionModel model, int scalePercent, POINT& point,
                         const std::shared_ptr<CLensFunModWrapper>& lens);
    // Carries points of the corrected image back to where the filter reads them.
    static void UnmapPoints(SIZE image, int amount, DistortionModel model, int scalePercent, std::span<POINT> points,
                            const std::shared_ptr<CLensFunModWrapper>& lens);

private:
    CDIBPtr Filter(const CDIBPtr& src, CDistortionCorrectionParams& params) override;
    bool BuildEdgeMap(const CDIBPtr& src, SIZE imageSize, const RECT& rect, float radius);
    bool DistortImage(const CDIBPtr& dst, const CDIBPtr& src, const CDistortionCorrectionParams& params) const;

    CDIBPtr m_edgeMap;
    SIZE m_edgeMapImageSize{-1, -1};
    RECT m_edgeMapRect;
    float m_edgeMapRadius = 1.0f;
};

}  // namespace ovk
