// Opens any bytes as the host would, then decodes the first pages and reads their metadata. Only the documented
// result codes may come back, and whatever is handed out must be whole.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/pimage/image/progress.h"
#include "companions/host/client/plugin_client.h"
#include "platform/heap.h"
#include "plugin/decoder/decode_heic.h"

namespace {

using namespace ovk;

// A file may rightly order much memory and many tiles. These keep each run short.
constexpr std::size_t kMaxImageBytes = 1 << 20;
// The number of progress calls that DecodePage lets pass before it cancels.
constexpr int kMaxSources = 12;
constexpr DWORD kMaxPages = 2;

// Aborts instead of using assert, so that the check also works in builds with NDEBUG. The fuzzer
// reports the abort as a crash.
void Require(bool condition) {
    if (!condition) std::abort();
}

void RequireOneOf(int result, std::initializer_list<int> documented) {
    Require(std::ranges::count(documented, result) != 0);
}

// Lets the sanitizer see the bytes.
void Touch(std::span<const BYTE> bytes) {
    // Volatile, so that the compiler cannot drop the reads whose result nobody uses.
    static volatile BYTE sink;
    for (const BYTE byte : bytes) sink = sink ^ byte;
}

// The block must have exactly the size that its header implies, with no byte missing or left over.
void CheckBitmap(std::span<const BYTE> block) {
    BITMAPINFOHEADER header;
    Require(block.size() >= sizeof header);
    std::memcpy(&header, block.data(), sizeof header);
    Require(header.biWidth > 0 && header.biHeight > 0 && header.biBitCount == 24);
    // Rows are padded to multiples of four bytes: a width of 5 gives 15 bytes and a stride of 16.
    // The std::size_t keeps the product from being computed in 32 bits where it is wider.
    const std::size_t stride = (std::size_t{3} * header.biWidth + 3) / 4 * 4;
    Require(block.size() == sizeof header + stride * header.biHeight);
}

void DecodePage(DecodeImg* image, int page, DWORD mode) {
    int sources = 0;
    // Calls 1 to 12 return true. Call 13 returns false and asks the decoder to stop, hence
    // kCancelled among the accepted codes.
    const auto goOn = [&sources](int, int) { return ++sources <= kMaxSources; };
    const Progress progress = Progress::To(goOn);
    const IDPDecodeParams params{
        .page = page, .mode = mode, .progress = progress.Callback(), .progressContext = progress.Context()};
    IDPDecodeResult result{};
    const int code = IDP_PageDecode(image, &params, &result);
    // Takes ownership before the checks, so that the bitmap is freed when the function ends.
    const platform::GlobalBlock block(result.dib);
    RequireOneOf(code, {kSuccess, kFailure, kInvalidFile, kOutOfMemory, kCancelled});
    // Success must come with a bitmap, and a failure must not leave one behind.
    Require((code == kSuccess) == (block != nullptr));
    if (block) CheckBitmap(platform::GlobalBytes(block.get()));
}

// An empty list is fine, but the call itself has to succeed. Items are either a colour profile,
// read as one blob, or a linked list of Exif entries, which is followed to its null end.
void ReadMetadata(DecodeImg* image, int page) {
    host::MetadataList list;
    Require(IDP_GetMetadataList(image, page, 0, nullptr, &list) == kSuccess);
    for (std::size_t index = 0; index < list.GetCount(); ++index) {
        const MD_MetadataItem& item = *list.GetItem(index);
        if (item.GetFormat() == kIccProfileFormat) {
            Touch(host::BlobBytes(item));
            continue;
        }
        Require(item.GetFormat() == kExifMetadataFormat);
        for (auto* entry = static_cast<const MD_ExifEntry*>(item.GetData()); entry; entry = entry->next) {
            Touch(entry->Value());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const IDPInitInfo host{};
    return IDP_Init(&host);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Requests above 1 MiB are refused while this input runs: 1048576 bytes pass, 1048577 do not.
    // Refusals also exercise the decoder's handling of failed allocations.
    const platform::ScopedAllocationFilter filter([](std::size_t bytes) { return bytes <= kMaxImageBytes; });
    const IDPOpenParams request{.data = data, .size = static_cast<DWORD>(size)};
    DecodeImg* image = nullptr;
    const int opened = IDP_OpenImage(&request, &image);
    // Code and handle must agree: an image with kSuccess, or null with kOpenFailed. A refused
    // input is a normal outcome and ends the run.
    Require(opened == (image ? kSuccess : kOpenFailed));
    if (!image) return 0;

    IDPImageInfo info{};
    Require(IDP_GetImageInfo(image, &info) == kSuccess && info.pageCount > 0);
    // Of five pages, 0 and 1 are tried. Each is decoded in both modes from the same open image, so
    // state left by one decoding meets the next.
    for (DWORD page = 0; page < std::min(info.pageCount, kMaxPages); ++page) {
        IDPPageInfo pageInfo{};
        Require(IDP_GetPageInfo(image, page, &pageInfo) == kSuccess);
        DecodePage(image, page, kDecodePageUnscaled);
        DecodePage(image, page, kDecodeThumbnail);
        ReadMetadata(image, page);
    }
    IDP_CloseImage(image);
    return 0;
}
