// All that decoding needs to know about one item of a file, gathered from the boxes when the file is opened.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "platform/numeric.h"
#include "platform/types.h"
#include "plugin/decoder/picture_converter.h"

namespace ISOBMFF {
class HVCC;
}

namespace ovk::heic {

using ItemId = DWORD;

enum class ItemKind { Hevc, Jpeg, Identity, Overlay, Grid, Other };

// The part of a picture that is shown. The offsets move its centre right and down from the picture's centre.
struct CleanAperture {
    double width = 0;
    double height = 0;
    double horizontalOffset = 0;
    double verticalOffset = 0;
};

enum class MirrorAxis { TopToBottom = 0, LeftToRight = 1 };

struct Item {
    ItemId id = 0;
    ItemKind kind = ItemKind::Other;
    bool displayable = false;  // May be a page: not hidden, no thumbnail and no auxiliary image.
    DWORD width = 0;           // Before crop and rotation; 0 if the file does not say.
    DWORD height = 0;

    std::optional<ItemId> thumbnailId;      // The last of several.
    std::optional<ItemId> hevcThumbnailId;  // The last that needs no other plug-in.
    std::optional<ItemId> exifId;
    std::optional<ColorEncoding> colorEncoding;
    std::span<const BYTE> icc;                         // Owned by the file.
    const ISOBMFF::HVCC* hevcConfiguration = nullptr;  // Likewise.

    // What a grid, an overlay or an identity item is made from.
    std::vector<ItemId> sources;
    int gridColumns = 1;
    std::vector<POINT> overlayOffsets;  // One for each source.
    std::array<WORD, 4> fill{};         // Red, green, blue and alpha of an overlay's canvas.

    // Applied in this order.
    std::optional<CleanAperture> cleanAperture;
    int rotation = 0;  // Quarter turns anticlockwise.
    std::optional<MirrorAxis> mirror;

    // Coders pad a picture to whole blocks; this is the part of `coded` that belongs to the item.
    SIZE Trim(SIZE coded) const {
        if (width == 0 || height == 0) return coded;
        return {std::min(coded.cx, platform::Saturate(width)), std::min(coded.cy, platform::Saturate(height))};
    }
};

}  // namespace ovk::heic
