#pragma once

#include <atomic>
#include <span>

#include "common/pimage/image/dib_ptr.h"
#include "plugin/decoder/decode_img.h"
#include "plugin/decoder/item_catalog.h"

namespace ovk {

inline constexpr DWORD kHeicFormatCode = FormatCode("HEIC");

// What IDPDecodeParams::mode asks for. Any other value means the page, with the wanted size.
enum DecodeMode : DWORD {
    kDecodeThumbnail = 0,
    kDecodeThumbnailOrPageUnscaled = 3,
    kDecodeThumbnailOrPage = 4,
    kDecodePageUnscaled = 6,
};

// The decoder of a HEIF file. The file is parsed by the constructor and never changes, so any number of threads may
// use one decoder.
class DecodeHEIC final : public DecodeImg {
public:
    // Throws as ItemCatalog does.
    explicit DecodeHEIC(std::span<const BYTE> bytes) : m_catalog(bytes) {}

    IDPResult GetImageInfo(IDPImageInfo* info) override;
    IDPResult GetPageInfo(int page, IDPPageInfo* info) override;
    IDPResult IsAutoRotated() override { return m_autoRotated ? kSuccess : kFailure; }
    IDPResult PageDecode(const IDPDecodeParams* params, IDPDecodeResult* result) override;
    IDPResult GetMetadataList(int page, DWORD typeCount, const GUID* types, MD_MetadataList* list) override;

private:
    const heic::Item* ChooseItem(int page, DWORD mode) const;
    CDIBPtr Decode(const heic::Item& item, const IDPDecodeParams& params);
    CDIBPtr DecodeWithFallback(const heic::Item& item, const IDPDecodeParams& params);

    const heic::ItemCatalog m_catalog;
    std::atomic<bool> m_autoRotated = false;
};

}  // namespace ovk
