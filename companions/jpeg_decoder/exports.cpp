// The entry points of the standard decoder plug-in. An image's bytes must stay valid until it is closed.
#include <new>

#include "companions/jpeg_decoder/jpeg_reader.h"
#include "platform/version_resource.h"

PLATFORM_VERSION_RESOURCE(R"(
    FileVersion = 1.0.0.1
    ProductVersion = 1.0.0.1
    [0409fde9]
    CompanyName = OVK Systems
)");

namespace ovk {
namespace {

constexpr DWORD kBitsPerSample = 8;
// The extensions stand back to back, each with its own terminator. The literal's implicit
// terminator adds the empty entry that closes the list.
constexpr IDPFormatInfo kFormat{.formatCode = FormatCode("JPEG"),
                                .description = "JPEG Image",
                                .extension = "JPG",
                                .extensions = "JPG\0JPEG\0JPE\0JFIF\0",
                                .secondExtension = "JPEG"};
constexpr IDPPlugInInfo kPlugIn{
    .version = kDecoderInterfaceVersion, .name = "Standard Image Decoder", .count = 1, .entries = &kFormat};

// The handle that the host passes around. It refers to the caller's bytes without copying them,
// and keeps the header so that the info calls need no second parse.
struct OpenImage {
    std::span<const BYTE> file;
    jpeg::Header header;
};

const OpenImage& ImageOf(const void* handle) {
    return *static_cast<const OpenImage*>(handle);
}

}  // namespace

#pragma GCC visibility push(default)
extern "C" {

int IDP_Init(IDPInitInfo*) {
    return kSuccess;
}

int IDP_GetPlugInInfo(const IDPPlugInInfo** info) {
    *info = &kPlugIn;
    return kSuccess;
}

// Null data counts as an empty file, whatever size is given. An unreadable header and a failed
// allocation both leave `*handle` null, and both are reported as kOpenFailed.
int IDP_OpenImage(IDPOpenParams* request, void** handle) {
    const std::span file(request->data, request->data ? request->size : 0);
    const auto header = jpeg::ReadHeader(file);
    *handle = header ? new (std::nothrow) OpenImage{file, *header} : nullptr;
    return *handle ? kSuccess : kOpenFailed;
}

// Deleting null does nothing, so the null handle of a failed open is accepted too.
int IDP_CloseImage(void* handle) {
    delete static_cast<OpenImage*>(handle);
    return kSuccess;
}

int IDP_GetImageInfo(void* handle, IDPImageInfo* info) {
    const jpeg::Header& header = ImageOf(handle).header;
    *info = {.formatCode = kFormat.formatCode,
             .width = header.width,
             .height = header.height,
             .bitsPerSample = kBitsPerSample,
             .channels = header.channels,
             .pageCount = 1};
    return kSuccess;
}

// Page numbers start at 0 and there is one page, in line with the pageCount from IDP_GetImageInfo.
// For another page `info` stays untouched.
int IDP_GetPageInfo(void* handle, int page, IDPPageInfo* info) {
    if (page != 0) return kFailure;
    const jpeg::Header& header = ImageOf(handle).header;
    info->flags = IDPPageInfo::kFilled;
    info->width = header.width;
    info->height = header.height;
    info->bitsPerSample = kBitsPerSample;
    info->channels = header.channels;
    return kSuccess;
}

// Decodes from the file's bytes again, not from the stored header. The row buffer in jpeg::Decode
// may throw std::bad_alloc, which must become a code here because the caller expects a C
// interface.
int IDP_PageDecode(void* handle, IDPDecodeParams* params, IDPDecodeResult* result) {
    try {
        return params->page == 0 ? jpeg::Decode(ImageOf(handle).file, *params, *result) : kFailure;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

}  // extern "C"
#pragma GCC visibility pop

}  // namespace ovk
