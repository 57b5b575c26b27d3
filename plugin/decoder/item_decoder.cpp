/*
 * Decodes one catalogue item into an image by recursion. DecodeItem frames each level: Enter
 * checks and records the item, DecodeUntransformed produces its pixels, and then crop, rotation
 * and mirroring follow in that order. Grids and overlays open a canvas and come back to DecodeItem
 * through DecodeSource, while coded items read their bytes with an ItemReader and hand them to a
 * codec. The stack m_inProgress, the count m_decodesLeft and the work budget are shared by all
 * levels. An exception leaves entries on the stack, so the decoder cannot be used again.
 */
#include "plugin/decoder/item_decoder.h"

#include <algorithm>

#include "common/pimage/image/dib.h"
#include "common/pimage/image/fill.h"
#include "common/pimage/image/paste.h"
#include "common/pimage/image/rotate.h"
#include "common/pimage/plugins/jpeg_items.h"
#include "plugin/decoder/canvas.h"
#include "plugin/decoder/hevc_item.h"

namespace ovk::heic {
namespace {

using platform::Saturate;

// Items may share sources, so a few references can order any amount of work. Sound files stay far below these.
constexpr std::size_t kMaxDerivationDepth = 32;
constexpr std::int64_t kSpareDecodes = 256;
constexpr std::int64_t kDecodesPerReference = 16;
// What it costs to start a decoder, in pixels.
constexpr std::int64_t kCodedItemOverhead = 1 << 14;
// For all the canvases that wait for a source at one time.
constexpr std::int64_t kMaxOpenCanvasPixels = 2 * kMaxPicturePixels;

// The width is widened before the product, so 65536 by 65536 gives 2^32 instead of overflowing 32
// bits.
std::int64_t PixelCount(const CDIBPtr& image) {
    return std::int64_t{image->GetWidth()} * image->GetHeight();
}

CDIBPtr NotEmpty(CDIBPtr image) {
    if (!image) throw std::runtime_error("Null CDIBPtr");
    return image;
}

// A window that reaches outside the image is black there.
CDIBPtr CopyWindow(const CDIBPtr& image, double left, double top, double width, double height) {
    CDIBPtr window = CreateCanvas(Saturate<std::int64_t>(width), Saturate<std::int64_t>(height));
    PasteDIB(window, image, {Saturate(-std::floor(left)), Saturate(-std::floor(top))});
    return window;
}

// The aperture's offset is measured from the centred position. For an image 100 wide, an aperture
// 80 wide with offset 5 starts at 10 + 5 = 15, so the image is pasted at -15.
CDIBPtr Crop(const CDIBPtr& image, const CleanAperture& aperture) {
    return CopyWindow(image, (image->GetWidth() - aperture.width) / 2 + aperture.horizontalOffset,
                      (image->GetHeight() - aperture.height) / 2 + aperture.verticalOffset, aperture.width,
                      aperture.height);
}

}  // namespace

ItemDecoder::ItemDecoder(const ItemCatalog& catalog, Progress progress, std::atomic<bool>& autoRotated)
    : m_catalog(catalog), m_progress(progress), m_autoRotated(autoRotated), m_decodesLeft(kSpareDecodes) {
    // If a grid's 48 tiles are the only references, 256 + 16 * 48 = 1024 decodes may start.
    for (const auto& [id, item] : catalog.Items()) m_decodesLeft += kDecodesPerReference * std::ssize(item.sources);
}

CDIBPtr ItemDecoder::DecodeItem(const Item& item, WantedSize wanted) {
    Enter(item);
    // An aperture is given in the pixels of the full size.
    CDIBPtr image = DecodeUntransformed(item, item.cleanAperture ? WantedSize() : wanted);
    m_budget.Spend(PixelCount(image));
    if (item.cleanAperture) {
        image = Crop(image, *item.cleanAperture);
        m_budget.Spend(PixelCount(image));
    }
    if (item.rotation != 0) {
        // RotateDIB gets what is left of the full circle: a rotation of 1 becomes 270 degrees, and
        // 3 becomes 90.
        image = NotEmpty(RotateDIB(image, 360 - 90 * item.rotation));
        m_autoRotated = true;
    }
    if (item.mirror) {
        const bool horizontal = item.mirror == MirrorAxis::LeftToRight;
        image = NotEmpty(FlipDIB(image, horizontal, !horizontal));
        m_autoRotated = true;
    }
    m_inProgress.pop_back();
    return image;
}

void ItemDecoder::Enter(const Item& item) {
    // Only items still being decoded are compared, so a grid may use the same source twice. The
    // count drops with each decode and is not given back when the item is done.
    if (std::ranges::count(m_inProgress, &item) != 0) throw std::runtime_error("Item derives from itself");
    if (m_inProgress.size() >= kMaxDerivationDepth || --m_decodesLeft < 0) {
        throw std::runtime_error("Too many derived items");
    }
    m_inProgress.push_back(&item);
}

// A grid's colour description stands for tiles that have none.
std::optional<ColorEncoding> ItemDecoder::StatedEncoding() const {
    // The search goes from the innermost item outwards and starts with the current item, so its
    // own description wins over that of a grid around it.
    const auto nearest = std::find_if(m_inProgress.rbegin(), m_inProgress.rend(),
                                      [](const Item* item) { return item->colorEncoding.has_value(); });
    return nearest == m_inProgress.rend() ? std::nullopt : (*nearest)->colorEncoding;
}

CDIBPtr ItemDecoder::DecodeUntransformed(const Item& item, WantedSize wanted) {
    switch (item.kind) {
        case ItemKind::Hevc:
        case ItemKind::Jpeg:
            return DecodeCodedItem(item, wanted);
        case ItemKind::Identity:
            // An identity item has no pixels of its own, so the wanted size passes through to its
            // source.
            return DecodeItem(m_catalog.Items().at(item.sources.front()), wanted);
        case ItemKind::Overlay:
            return DecodeOverlayItem(item);
        case ItemKind::Grid:
            return DecodeGridItem(item);
        case ItemKind::Other:
            break;
    }
    throw std::runtime_error("Unsupported HEIF item type");
}

// The cost is that of the coded picture, of which the item may keep as little as it likes.
CDIBPtr ItemDecoder::DecodeCodedItem(const Item& item, WantedSize wanted) {
    ItemReader reader(m_catalog.Store());
    const std::span<const BYTE> data = reader.ReadItemData(item.id);
    // Paid before the codec starts, so a spent budget ends the decode without that work.
    m_budget.Spend(kCodedItemOverhead + reader.Cost());
    if (item.kind == ItemKind::Hevc) return DecodeHEVCItem(item, data, StatedEncoding(), m_budget);

    const CDIBPtr image = NotEmpty(DecodeJPEGItem({data.begin(), data.end()}, wanted.width, wanted.height));
    // Charged as decoded, before trimming; DecodeItem charges the kept part once more.
    m_budget.Spend(PixelCount(image));
    const SIZE size = item.Trim(image->GetSize());
    return size == image->GetSize() ? image : CopyWindow(image, 0, 0, size.cx, size.cy);
}

CDIBPtr ItemDecoder::StartCanvas(const Item& item) const {
    // The item is already on the stack, so the canvas about to be made is counted too. Identity
    // items hold no canvas. A double keeps the products and the sum from overflowing an integer.
    double openPixels = 0;
    for (const Item* open : m_inProgress) {
        if (open->kind != ItemKind::Identity) openPixels += static_cast<double>(open->width) * open->height;
    }
    if (openPixels > kMaxOpenCanvasPixels) throw std::runtime_error("Too many pixels");
    return CreateCanvas(item.width, item.height);
}

CDIBPtr ItemDecoder::DecodeGridItem(const Item& item) {
    CDIBPtr canvas = StartCanvas(item);
    for (int index = 0; index < std::ssize(item.sources); ++index) {
        const CDIBPtr tile = DecodeSource(item, index);
        const std::int64_t column = index % item.gridColumns;
        const std::int64_t row = index / item.gridColumns;
        // With 3 columns, index 7 goes to column 1 and row 2, so a tile of 512 by 512 lands at
        // (512, 1024). The products are 64 bits wide and saturate when narrowed.
        PasteDIB(canvas, tile, {Saturate(column * tile->GetWidth()), Saturate(row * tile->GetHeight())});
    }
    return canvas;
}

CDIBPtr ItemDecoder::DecodeOverlayItem(const Item& item) {
    CDIBPtr canvas = StartCanvas(item);
    // The fill must come before the sources, which are then pasted in list order, later ones over
    // earlier ones. overlayOffsets needs an entry for each source.
    FillDIB(canvas, RGB(item.fill[0], item.fill[1], item.fill[2]), item.fill[3]);
    for (int index = 0; index < std::ssize(item.sources); ++index) {
        PasteDIB(canvas, DecodeSource(item, index), item.overlayOffsets[index]);
    }
    return canvas;
}

CDIBPtr ItemDecoder::DecodeSource(const Item& item, int index) {
    // Nested grids and overlays each report their own index and count. Sources are decoded without
    // a wanted size, because they are placed in full-size pixels.
    if (!m_progress.Report(index, static_cast<int>(item.sources.size()))) throw DecodeCancelException();
    return DecodeItem(m_catalog.Items().at(item.sources[index]));
}

}  // namespace ovk::heic
