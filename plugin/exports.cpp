/*
 * Implements the C functions through which the host finds and drives the decoder. Loading the
 * module sets g_module and the help module, and IDP_Init then fills the two static records that
 * the host reads through pointers. IDP_OpenImage creates a DecodeImg that serves as the handle for
 * the image calls until IDP_CloseImage deletes it. Narrow paths from the host are widened on the
 * way in, and functions whose own work may throw turn standard exceptions into result codes.
 */
#include "plugin/exports.h"

#include "common/pimage/plugins/start_up.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "plugin/about_box.h"
#include "plugin/decoder/decode_heic.h"
#include "plugin/help.h"
#include "resources/resource_ids.h"

namespace ovk {
namespace {

constexpr std::uint64_t kCapabilities = 0x00C8FFFF;
constexpr GUID kMetadataFormats[] = {kExifMetadataFormat, kIccProfileFormat};
constexpr DWORD kHelpContext = 7002;

// Zero until IDP_Init.
IDPFormatInfo g_formatInfo;
// Static, because the host keeps a pointer to it and it points to g_formatInfo in turn.
IDPPlugInInfo g_plugInInfo;

// Runs when the module is loaded. Nothing is left to do when it is unloaded: the plug-in manager shuts itself down.
HMODULE AttachModule() {
    const HMODULE module = platform::ModuleContaining(&g_plugInInfo);
    SetHelpModule(module);
    return module;
}

const HMODULE g_module = AttachModule();

void DescribePlugIn() {
    // `extensions` is a list with a null after each name; the literal's own null adds the empty
    // name that ends it.
    g_formatInfo = {.formatCode = kHeicFormatCode,
                    .extension = "HEIC",
                    .extensions = "HEIC\0HEIF\0",
                    .secondExtension = "HEIC",
                    .capabilities = kCapabilities};
    // Stored after the assignment, which resets the fields that it does not name and would wipe
    // the text.
    platform::StoreText(g_formatInfo.description, platform::ToUtf8(LoadString(g_module, kFormatDescriptionString)));
    g_plugInInfo = {.version = kDecoderInterfaceVersion, .count = 1, .entries = &g_formatInfo};
    platform::StoreText(g_plugInInfo.name, platform::ToUtf8(LoadString(g_module, kPlugInNameString)));
}

// The wide form of a text of the host's, in which null stays null.
class WideArgument {
public:
    explicit WideArgument(const char* text) {
        if (text) m_text = platform::ToWide(text);
    }

    // The pointer is good only while this object lives, so callers keep the object in a local
    // until their call is over.
    const wchar_t* Get() const { return m_text ? m_text->c_str() : nullptr; }

private:
    std::optional<std::wstring> m_text;
};

}  // namespace

// The records are filled before the manager starts, so they stay filled even if starting it fails.
int IDP_Init(const IDPInitInfo* host) try {
    DescribePlugIn();
    StartPlugInManager(g_module, host);
    return kSuccess;
} catch (const std::exception&) {
    return kFailure;
}

int IDP_GetPlugInInfo(const IDPPlugInInfo** info) {
    *info = &g_plugInInfo;
    return kSuccess;
}

// An unknown format is no error: it gets a count of 0 and a null list.
int IDP_GetSupportedMetadata(DWORD formatCode, DWORD* count, const GUID** formats) {
    const bool isOurs = formatCode == kHeicFormatCode;
    *count = isOurs ? std::size(kMetadataFormats) : 0;
    *formats = isOurs ? kMetadataFormats : nullptr;
    return kSuccess;
}

// The result is cleared first, so that the host finds null after any failure. On success the host
// owns the handle.
int IDP_OpenImage(const IDPOpenParams* request, DecodeImg** image) try {
    *image = nullptr;
    const WideArgument path(request->path);
    const WideOpenParams wide{request->flags, path.Get(),         request->data,
                              request->size,  request->readAhead, request->readAheadContext};
    *image = DecodeImg::Create(wide).release();
    return *image ? kSuccess : kOpenFailed;
} catch (const std::exception&) {
    return kOpenFailed;
}

// A null handle does nothing here, as deleting null has no effect.
int IDP_CloseImage(DecodeImg* image) {
    delete image;
    return kSuccess;
}

// This call and the other plain forwards catch nothing, so the DecodeImg methods behind them must
// not let an exception out.
int IDP_GetImageInfo(DecodeImg* image, IDPImageInfo* info) {
    return image->GetImageInfo(info);
}

int IDP_GetPageInfo(DecodeImg* image, int page, IDPPageInfo* info) {
    return image->GetPageInfo(page, info);
}

int IDP_IsAutoRotated(DecodeImg* image) {
    return image->IsAutoRotated();
}

int IDP_PageDecode(DecodeImg* image, const IDPDecodeParams* params, IDPDecodeResult* result) {
    return image->PageDecode(params, result);
}

int IDP_GetMetadataList(DecodeImg* image, int page, DWORD typeCount, const GUID* types, MD_MetadataList* list) {
    return image->GetMetadataList(page, typeCount, types, list);
}

int IDP_GetColorProfile(DecodeImg* image, const IDPProfileParams* params) try {
    // `wide` only borrows the text, so `path` has to outlive the call.
    const WideArgument path(params->path);
    const WideProfileParams wide{params->flags, path.Get(), params->word};
    return image->GetColorProfile(&wide);
} catch (const std::exception&) {
    return kFailure;
}

int IDP_Help(HWND owner, int topic) try {
    // Topics 1 and 2 open the same help page.
    if (topic != 1 && topic != 2) return kNoSuchTopic;
    // Returns nothing, so success does not mean that a help window opened.
    ShowHelpTopic(kHelpContext, owner);
    return kSuccess;
} catch (const std::exception&) {
    return kFailure;
}

// A null or failed step inside the dialog can only reach the host as kFailure, if it throws a
// standard exception.
int IDP_ShowPlugInDialog(HWND parent) try {
    ShowAboutBox(g_module, parent);
    return kSuccess;
} catch (const std::exception&) {
    return kFailure;
}

}  // namespace ovk
