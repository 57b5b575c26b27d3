/*
 * Answers a host's calls about one HEIF file from a catalog that is parsed when the decoder is
 * created. For a decode, PageDecode picks the page or its thumbnail, decodes it, copies the result
 * into a global memory block and turns exceptions into result codes. Metadata takes a separate
 * path, on which a format that fails is left out.
 */
#include "plugin/decoder/decode_heic.h"

#include <cstring>

#include "common/pimage/image/dib.h"
#include "common/pimage/image/parallel_rows.h"
#include "common/pimage/metadata/metadata_item.h"
#include "plugin/decoder/exif_item.h"
#include "plugin/decoder/item_decoder.h"

namespace ovk {
namespace {

using namespace heic;

constexpr DWORD kOutputBitsPerSample = 8;
constexpr DWORD kOutputChannels = 3;

// The header and rows of a 24-bit image in a block for the host; null if there is no memory.
platform::GlobalBlock MakeOutputBlock(const CDIB& image) try {
    constexpr int kLeastBandBytes = 1 << 20;
    platform::GlobalBlock block(GlobalAlloc(GMEM_FIXED, sizeof(BITMAPINFOHEADER) + image.GetImageSize()));
    if (!block) return nullptr;
    BYTE* const header = platform::GlobalBytes(block.get()).data();
    std::memcpy(header, &image.GetBitmapInfo()->bmiHeader, sizeof(BITMAPINFOHEADER));
    // Most of the time goes to faulting the new pages in, which threads can share.
    const std::size_t stride = image.GetStride();
    // Each call copies its own range of rows, so bands do not overlap in the block. A single
    // memcpy per band relies on the rows lying one after another, a stride apart.
    const auto copyRows = [&](int begin, int end) {
        std::memcpy(header + sizeof(BITMAPINFOHEADER) + begin * stride, image.GetRow(begin), (end - begin) * stride);
    };
    // The last argument is a band size in rows that comes to at least 1 MiB: a stride of 12000
    // gives 1 + 87 = 88 rows. The added 1 also keeps it above zero for very long rows.
    ParallelBands(image.GetHeight(), copyRows, 1 + kLeastBandBytes / image.GetStride());
    return block;
} catch (const std::bad_alloc&) {
    return nullptr;
}

// One format that cannot be read does not cost the host the others.
void AddIfReadable(MD_MetadataList& list, platform::FunctionRef<MetadataItemPtr()> makeItem) try {
    list.Add(makeItem().get());
} catch (const std::exception&) {
}

}  // namespace

// The constructor parses the file, so a file it rejects arrives here as an exception and becomes
// null.
std::unique_ptr<DecodeImg> DecodeImg::Create(const WideOpenParams& request) noexcept try {
    if (!request.data) return nullptr;
    return std::make_unique<DecodeHEIC>(std::span(request.data, request.size));
} catch (const std::exception&) {
    return nullptr;
}

IDPResult DecodeHEIC::GetImageInfo(IDPImageInfo* info) {
    // Relies on the catalog having a page 0. The size is the stored one, without the crop and
    // rotation that GetPageInfo applies.
    const Item& first = *m_catalog.FindPage(0);
    *info = {.flags = m_catalog.PageCount() > 1 ? IDPImageInfo::kMultiPage : 0,
             .formatCode = kHeicFormatCode,
             .width = first.width,
             .height = first.height,
             .bitsPerSample = kOutputBitsPerSample,
             .channels = kOutputChannels,
             .pageCount = static_cast<DWORD>(m_catalog.PageCount())};
    return kSuccess;
}

IDPResult DecodeHEIC::GetPageInfo(int page, IDPPageInfo* info) {
    const Item* item = m_catalog.FindPage(page);
    if (!item) return kFailure;
    // Here the call succeeds but leaves `info` untouched, so kFilled is not set by it.
    if (const Item& first = *m_catalog.FindPage(0); first.width == 0 || first.height == 0) return kSuccess;

    DWORD width = item->cleanAperture ? platform::Saturate<DWORD>(item->cleanAperture->width) : item->width;
    DWORD height = item->cleanAperture ? platform::Saturate<DWORD>(item->cleanAperture->height) : item->height;
    // The crop is chosen before the sides are swapped, as it is measured on the unrotated picture.
    // With an odd rotation, 4000 x 3000 is reported as 3000 x 4000.
    if (item->rotation % 2 != 0) std::swap(width, height);
    info->flags = IDPPageInfo::kFilled;
    info->width = width;
    info->height = height;
    info->bitsPerSample = kOutputBitsPerSample;
    info->channels = kOutputChannels;
    return kSuccess;
}

// Without a thumbnail, kDecodeThumbnail gives null while the two "or page" modes fall back to the
// page. A page that does not exist gives null in all modes.
const Item* DecodeHEIC::ChooseItem(int page, DWORD mode) const {
    const Item* item = m_catalog.FindPage(page);
    const bool prefersThumbnail =
        mode == kDecodeThumbnail || mode == kDecodeThumbnailOrPage || mode == kDecodeThumbnailOrPageUnscaled;
    if (item && item->thumbnailId && prefersThumbnail) return m_catalog.FindItem(*item->thumbnailId);
    return mode == kDecodeThumbnail ? nullptr : item;
}

CDIBPtr DecodeHEIC::Decode(const Item& item, const IDPDecodeParams& params) {
    const bool unscaled = params.mode == kDecodeThumbnailOrPageUnscaled || params.mode == kDecodePageUnscaled;
    const WantedSize wanted = unscaled ? WantedSize() : WantedSize{params.wantedWidth, params.wantedHeight};
    // Without a context, the host's callback is not used.
    const Progress progress(params.progressContext ? params.progress : nullptr, params.progressContext);
    return ItemDecoder(m_catalog, progress, m_autoRotated).DecodeItem(item, wanted);
}

// Cameras store thumbnails of both kinds, so a host without a JPEG plug-in need not go without.
CDIBPtr DecodeHEIC::DecodeWithFallback(const Item& item, const IDPDecodeParams& params) try {
    return Decode(item, params);
} catch (const std::runtime_error&) {
    const Item& page = *m_catalog.FindPage(params.page);
    // The retry is for a JPEG thumbnail whose page also has an HEVC one; any other failure goes on
    // to PageDecode. The page is known to exist, because ChooseItem has already found it.
    if (&item == &page || item.kind != ItemKind::Jpeg || !page.hevcThumbnailId) throw;
    return Decode(*m_catalog.FindItem(*page.hevcThumbnailId), params);
}

// The handlers run from the narrowest to the widest, so a cancelled decode keeps its own code.
// `result` is written only on success.
IDPResult DecodeHEIC::PageDecode(const IDPDecodeParams* params, IDPDecodeResult* result) try {
    const Item* item = ChooseItem(params->page, params->mode);
    if (!item) return kFailure;
    platform::GlobalBlock block = MakeOutputBlock(*DecodeWithFallback(*item, *params));
    if (!block) return kOutOfMemory;
    // Ownership of the block passes to the host here.
    result->dib = block.release();
    return kSuccess;
} catch (const DecodeCancelException&) {
    return kCancelled;
} catch (const std::runtime_error&) {
    return kInvalidFile;
} catch (...) {
    return kFailure;
}

IDPResult DecodeHEIC::GetMetadataList(int page, DWORD typeCount, const GUID* types, MD_MetadataList* list) {
    const Item* item = m_catalog.FindPage(page);
    if (!item) return kFailure;
    const int count = static_cast<int>(typeCount);
    if (item->exifId && IsMetadataFormatRequested(kExifMetadataFormat, count, types)) {
        AddIfReadable(*list, [&] {
            // Reading and parsing happen inside the callback, so that AddIfReadable catches their
            // exceptions too.
            ItemReader reader(m_catalog.Store());
            return MakeMetadataItem<CExifMetadataItem>(ReadExif(reader.ReadItemData(*item->exifId)));
        });
    }
    if (!item->icc.empty() && IsMetadataFormatRequested(kIccProfileFormat, count, types)) {
        AddIfReadable(*list, [&] { return MakeMetadataItem<CBlobMetadataItem>(kIccProfileFormat, item->icc); });
    }
    // Success does not mean that anything was added: formats that are absent, not requested or
    // unreadable are passed over.
    return kSuccess;
}

}  // namespace ovk
