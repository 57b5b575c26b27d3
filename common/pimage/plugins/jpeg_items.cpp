#include "common/pimage/plugins/jpeg_items.h"

#include <utility>

#include "common/pimage/image/convert/convert.h"
#include "common/pimage/image/dib.h"
#include "common/pimage/image/rotate.h"
#include "common/pimage/plugins/image_loader.h"

namespace ovk {
namespace {

constexpr BYTE kMarkerPrefix = 0xFF;

}  // namespace

CDIBPtr DecodeJPEGItem(std::vector<BYTE> bytes, DWORD wantedWidth, DWORD wantedHeight, CPlugInManager& manager) {
    if (bytes.empty() || !std::in_range<DWORD>(bytes.size())) return {};
    // Some writers spoil the first byte of the start-of-image marker.
    bytes[0] = kMarkerPrefix;

    IImage image(L"SUBPIC.JPG", bytes.data(), static_cast<DWORD>(bytes.size()), false, false, manager);
    if (image.GetFormat() == kFormatNone || !image.DecodePage({.boxWidth = wantedWidth, .boxHeight = wantedHeight})) {
        return {};
    }
    const CDIBPtr page = image.GetPageDIB(-1);
    if (!page) return {};
    return ConvertPixelFormat(page->IsTopDown() ? FlipDIB(page, false, true) : page, PixelFormat::BGR24);
}

}  // namespace ovk
