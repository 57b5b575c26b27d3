// Lossless turns and mirrors of images of 1, 4, 8, 16, 24, 32 or 64 bits. Angles are in degrees, clockwise as the
// picture is seen: any multiple of 90 from -360 up. Progress is in percent, each value at most once.
#pragma once

#include <span>

#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/image/progress.h"

namespace ovk {

// New images with the source's colours and no flags; empty if unsupported or cancelled.
CDIBPtr RotateDIB(const CDIBPtr& src, int angle, Progress progress = {});
CDIBPtr FlipDIB(const CDIBPtr& src, bool horizontal, bool vertical, Progress progress = {});

// The same into another image, which must have the result's size and depth.
bool RotateDIBPixels(const CDIBPtr& src, const CDIBPtr& dst, int angle, Progress progress = {});
bool FlipDIBPixels(const CDIBPtr& src, const CDIBPtr& dst, bool horizontal, bool vertical, Progress progress = {});

// Moves points, counted from the top, as turning an image of `imageSize` would. Other angles leave them.
void RotatePoints(SIZE imageSize, int angle, std::span<POINT> points);

}  // namespace ovk
