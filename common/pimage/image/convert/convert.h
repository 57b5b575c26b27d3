// Choosing a pixel format, and converting to it.
#pragma once

#include <optional>
#include <span>

#include "common/pimage/image/dib.h"
#include "common/pimage/image/progress.h"

namespace ovk {

struct ConversionCost {
    int cost = 0;  // 0 to 10; each occurs once among the targets of one source.
    bool lossy = false;
};

// Nothing if either format is unknown.
std::optional<ConversionCost> GetFormatConversionCost(PixelFormat target, PixelFormat source);

// The cheapest candidate; Unknown if there is none.
PixelFormat FindBestPixelFormat(PixelFormat source, std::span<const PixelFormat> candidates);

// What an indexed target of 4 or 8 bits is mapped to: the first `count` of `colors`, or if that is null at most
// `count` colours chosen for the picture. A count of 0, or one beyond the target's table, means a full table.
struct TargetPalette {
    const RGBQUAD* colors = nullptr;
    int count = 0;
};

// The source itself if it has the target format and no palette is to be applied; otherwise a new image without
// flags. Empty on failure or cancellation. Reports rows, anew for each stage of a conversion by way of 24 bits.
CDIBPtr ConvertPixelFormat(const CDIBPtr& src, PixelFormat target, Progress progress = {}, TargetPalette palette = {});

// Replaces a 64-bit image by 24 bits and 16-bit grey by 8 bits, with the same flags; leaves any other. If it fails,
// the handle is unchanged.
bool ConvertTo8BitPerSample(CDIBPtr& dib, Progress progress = {});

}  // namespace ovk
