// Where the geometry stage will put things, without moving a pixel. Rectangles count from the top.
#pragma once

#include "common/pimage/develop/core/render_context.h"
#include "common/pimage/develop/corrections/geometry/geometry_settings.h"

namespace ovk {

bool IsVignetteActive(const DevelopSettings& settings);
bool IsChromaticAberrationActive(const DevelopSettings& settings);
bool IsDefringeActive(const DevelopSettings& settings);
// Chromatic aberration, or the lateral colour of an automatic lens correction.
bool NeedsColourLensCorrection(const DevelopSettings& settings);
// Whether pixels move.
bool ChangesGeometry(const DevelopSettings& settings, const CDevelopRenderContext& context);
bool NeedsGeometryStage(const DevelopSettings& settings, const CDevelopRenderContext& context);

// A vertical flip, and then a clockwise turn by quarters.
struct Orientation {
    bool mirror = false;
    int degrees = 0;  // From 0 to 359.

    // The recipe's turn, and if `withFile` is set a RAW file's own orientation.
    Orientation(const DevelopSettings& settings, const CDevelopRenderContext& context, bool withFile = true);

    SIZE Apply(SIZE image) const { return degrees % 180 == 90 ? SIZE{image.cy, image.cx} : image; }
    // Both take the size of the image before it is oriented.
    RECT Apply(SIZE image, RECT rect) const;
    RECT Undo(SIZE image, RECT rect) const;
};

// Where perspective correction and straightening put a part of the oriented image.
RECT WarpRect(SIZE oriented, const RECT& rect, const DevelopSettings& settings);
// The part of the warped image that the develop's warp makes: the crop, which it makes as it warps unless retouching
// needs the picture around it, or else the whole. Outside its outline a perspective warp keeps the source pixel at
// each pixel's own position in this part.
RECT CalcWarpOutputRect(SIZE warped, const DevelopSettings& settings);

SIZE CalcGeometryOutputSize(SIZE source, const DevelopSettings& settings, const CDevelopRenderContext& context);

// The part of the source that a part of the developed image is made from, with all that each step reads around it.
// Never empty for a source that is not: where the part lies wholly in the fill, the nearest 3 x 3 pixels of the source
// stand in.
RECT GeometryReverseTransformROI(const DevelopSettings& settings, const CDevelopRenderContext& context, SIZE source,
                                 const RECT& requested);

}  // namespace ovk
