#pragma once

#include <array>
#include <span>
#include <vector>

#include "common/pimage/filters/framework/image_filter.h"
#include "common/pimage/filters/framework/interpolation.h"

namespace ovk {

// Points and rectangles are top-down.
struct CPerspectiveCorrectionParams : FilterParams<CPerspectiveCorrectionParams> {
    // Where the top left, top right, bottom right and bottom left of m_imageRect go. Fewer than four fail.
    std::vector<POINT> m_corners;
    bool m_keepSourceOutside = false;  // A coordinate outside the source becomes the output pixel's own.
    bool m_transparentFill = false;    // The fill colour has alpha 0.
    bool m_useBackground = false;      // A bicubic border fades into the fill colour.
    COLORREF m_fillColor = 0;
    Interpolation m_interpolation = Interpolation::Bicubic;
    RECT m_imageRect;
    SIZE m_outputSize;             // If either side is 0, the source's.
    bool m_useOutputRect = false;  // Source and output are these two parts of the whole.
    RECT m_sourceRect;
    RECT m_outputRect;
    bool m_skipShapeCheck = false;   // Warps whatever the angles at the corners.
    bool m_skipTransparent = false;  // Bicubic sampling gives way to the nearest pixel beside a transparent one.
    // In region mode, the part of the warped whole whose own positions m_keepSourceOutside takes, as a whole run
    // that made just that part would: a window keeps what the whole output around it keeps. If empty, m_outputRect.
    RECT m_keptOutputRect;

    auto Compared() const {
        return std::tie(m_corners, m_keepSourceOutside, m_transparentFill, m_useBackground, m_fillColor,
                        m_interpolation, m_imageRect, m_outputSize, m_useOutputRect, m_sourceRect, m_outputRect,
                        m_skipShapeCheck, m_skipTransparent, m_keptOutputRect);
    }
};

// Warps the image into a quadrilateral; corners at which the outline turns by a straight angle or more give a copy
// of the source. Reports percent.
class CPerspectiveCorrection final : public ImageFilter<CPerspectiveCorrectionParams> {
public:
    CPerspectiveCorrection();

    // From the source to the output. `quad` is as m_corners, in an image of the given size.
    static void MapPoints(SIZE image, std::span<const POINT, 4> quad, std::span<POINT> points);
    static void MapPointsD(SIZE image, std::span<const double, 4> quadX, std::span<const double, 4> quadY,
                           std::span<double, 4> x, std::span<double, 4> y);
    // From the output back to the source.
    static void MapPointsInverse(SIZE image, std::span<const POINT, 4> quad, std::span<POINT> points);

    // Homography::Adjoint for the corners of the last call.
    std::array<double, 9> ComputeInverseHomography() const;

private:
    CDIBPtr Filter(const CDIBPtr& src, CPerspectiveCorrectionParams& params) override;
    bool WarpImage(const CDIBPtr& dst, const CDIBPtr& src, const CPerspectiveCorrectionParams& params) const;

    SIZE m_imageSize;
    std::array<POINT, 4> m_quad;
};

}  // namespace ovk
