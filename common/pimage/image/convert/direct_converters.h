// One-pass conversions between the formats that have a pixel layout. Each gives a new image without flags, reports
// rows, and is empty if cancelled or if the source has another format.
//
// Samples narrow to their high byte and widen by a shift, so 255 becomes 65280; only alpha widens to 65535.
#pragma once

#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/image/progress.h"

namespace ovk {

CDIBPtr ConvertBGR24ToBGRA32(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertBGR24ToRGBA16(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertBGR24ToGray16(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertBGRA32ToBGR24(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertBGRA32ToRGBA16(const CDIBPtr& src, Progress progress = {});
// Takes the blue byte, not a luminance.
CDIBPtr ConvertBGRA32ToGray8(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertRGBA16ToBGR24(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertRGBA16ToBGRA32(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertRGBA16ToGray16(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertGray8ToBGRA32(const CDIBPtr& src, Progress progress = {});
// Widens the bytes of any 8-bit image, as masks want, without its colour table.
CDIBPtr ConvertGray8ToGray16(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertGray16ToGray8(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertGray16ToBGR24(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertGray16ToBGRA32(const CDIBPtr& src, Progress progress = {});
CDIBPtr ConvertGray16ToRGBA16(const CDIBPtr& src, Progress progress = {});

}  // namespace ovk
