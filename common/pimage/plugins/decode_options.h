#pragma once

#include "common/pimage/image/convert/palette_converters.h"
#include "common/pimage/plugins/host_records.h"

namespace ovk {

// What IImage::DecodePage is to make of a page.
struct IImageDecodeOptions {
    // The page is shrunk to fit; a side of 0 sets no limit.
    DWORD boxWidth = 0;
    DWORD boxHeight = 0;
    // A deeper page is reduced to this.
    DWORD bitsPerPixel = 24;
    ReduceDither ditherMode = ReduceDither::Ordered;
    double gamma = 1.0;
    BOOL topDown = false;        // The row order of a rendered metafile.
    BOOL nearestResize = false;  // For grey pages and those of more than 8 bits per pixel.
    BOOL palette = false;        // With 8 bits per pixel: reduce the colours even of a page that has no more.
    BOOL allPages = false;
    BOOL renderMetafiles = true;
    BOOL unpremultiply = false;
    DWORD pixelBudget = 0;  // If not 0, the number of pixels to scale a scalable page to, whatever the box.
    BOOL supersampleMetafiles = true;
    DWORD mode = 1;        // The plug-in's decode mode.
    BOOL keepSize = true;  // If clear, a full-size mode's result is fitted to the box in its own proportions.
    IDPProgressCallback progress = nullptr;
    void* progressContext = nullptr;
    BOOL fullDepth = false;     // Leave the plug-in's result as it is.
    BOOL keepRAWInfo = false;   // Neither develop nor shrink a page, and keep its RAW information in the loader.
    BOOL extraRequest = false;  // Passed on to the plug-in.
    BOOL nativeSize = false;    // Do not shrink a RAW page that its decoder has not halved.
};
static_assert(sizeof(IImageDecodeOptions) == 96 && offsetof(IImageDecodeOptions, progress) == 64);

}  // namespace ovk
