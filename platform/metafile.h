// Enhanced metafiles: pictures without a resolution, which draw themselves at any size.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/gdi.h"

using HENHMETAFILE = struct GdiMetafile*;

// Draws the picture so that it fills `frame`, which is counted from the top left of `target` whatever its row order.
using MetafilePlayer = void (*)(void* context, const DIBSECTION& target, const RECT& frame);

// `release`, which may be null, is given the context when the metafile is deleted. The module that holds `play` stays
// loaded until then.
HENHMETAFILE CreateEnhMetaFile(MetafilePlayer play, void* context, void (*release)(void* context));
// These refuse a handle that is not live.
bool PlayEnhMetaFile(const DIBSECTION& target, HENHMETAFILE metafile, const RECT& frame);
bool DeleteEnhMetaFile(HENHMETAFILE metafile);

namespace platform {

struct MetafileDeleter {
    void operator()(HENHMETAFILE metafile) const { DeleteEnhMetaFile(metafile); }
};
using UniqueMetafile = std::unique_ptr<GdiMetafile, MetafileDeleter>;

// The number of metafiles not yet deleted.
std::size_t LiveMetafileCount();

}  // namespace platform
