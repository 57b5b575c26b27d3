#pragma once

#include <span>

#include "common/pimage/filters/framework/image_filter.h"
#include "common/pimage/filters/framework/interpolation.h"

namespace ovk {

// Rectangles are top-down.
struct CFreeAngleRotateParams : FilterParams<CFreeAngleRotateParams> {
    double m_angle = 0.0;  // Degrees, clockwise.
    Interpolation m_interpolation = Interpolation::Bicubic;
    COLORREF m_fillColor = 0;        // Of what the source does not cover.
    bool m_useBackground = false;    // A bicubic border fades into the fill colour.
    bool m_transparentFill = false;  // The fill colour has alpha 0.
    bool m_useSourceRect = false;    // The source is the part m_sourceRect of an image of m_imageSize.
    RECT m_sourceRect;
    SIZE m_imageSize;
    bool m_useOutputRect = false;  // The output is the part m_outputRect of the rotated image.
    RECT m_outputRect;
    bool m_skipTransparent = false;  // Bicubic sampling gives way to the nearest pixel beside a transparent one.

    auto Compared() const {
        return std::tie(m_angle, m_interpolation, m_fillColor, m_useBackground, m_transparentFill, m_useSourceRect,
                        m_sourceRect, m_imageSize, m_useOutputRect, m_outputRect, m_skipTransparent);
    }
};

// Rotates into the bounding box of the result. The pivot is the pixel position (width / 2, height / 2) from the
// bottom left, half a pixel off the picture's middle. Reports rows.
class CFreeAngleRotate final : public ImageFilter<CFreeAngleRotateParams> {
public:
    CFreeAngleRotate();

    // The bounding box, its fractions cut off.
    static SIZE GetRotatedSize(SIZE size, double angleDegrees);
    // Carries top-down points of the source into the rotated image.
    static void RotatePoints(SIZE sourceSize, double angleDegrees, std::span<POINT> points);
    // The same into an image of `targetSize` with the same middle.
    static void RotatePoints(SIZE sourceSize, SIZE targetSize, double angleDegrees, std::span<POINT> points);
    // Fills `dst`, another image of the source's depth. False for a depth other than 8, 24, 32 or 64 bits, or if
    // cancelled.
    static bool RotateImage(const CDIBPtr& dst, const CDIBPtr& src, const CFreeAngleRotateParams& params);

    // Ignores the record's rectangles.
    SIZE GetOutputSize(const CDIBPtr& src, const CFilterParams& params) const override;

private:
    CDIBPtr Filter(const CDIBPtr& src, CFreeAngleRotateParams& params) override;
};

}  // namespace ovk
