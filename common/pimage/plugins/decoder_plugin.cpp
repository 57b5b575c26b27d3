/*
 * Calls an image-decoder plug-in's entry points by name and spares callers the choice between its
 * wide and ANSI forms. OpenImage registers the handle it gets, with the file's path, in the
 * manager's quarantine; the calls that follow find the path there by that handle, and CloseImage
 * removes it. So a handle has to come from OpenImage for a failing call to be tied to its file.
 * Where only an ANSI entry point exists, OpenImageDirect and GetPageInfoA translate the records
 * field by field.
 */
#include "common/pimage/plugins/decoder_plugin.h"

#include <algorithm>
#include <cstring>

#include "common/pimage/plugins/plugin_manager.h"

namespace ovk {
namespace {

// As many of the page's records as its block really holds.
void CopyRecords(IDPPageInfoW& target, const IDPPageInfo& source) {
    const std::span<const BYTE> bytes = platform::GlobalBytes(source.records);
    // A negative count becomes 0, and the block's size caps a large one: a count of 5 with a block
    // of 40 bytes gives min(5, 40 / 16) = 2.
    const std::size_t count =
        std::min<std::size_t>(std::max(source.recordCount, 0), bytes.size() / IDPPageInfo::kRecordSize);
    const std::size_t size = count * IDPPageInfo::kRecordSize;
    target.records = count > 0 ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    // An empty list and a failed allocation both end as a null handle with a count of 0, so the
    // two fields agree.
    target.recordCount = target.records ? static_cast<LONG>(count) : 0;
    if (target.records) std::ranges::copy(bytes.first(size), platform::GlobalBytes(target.records).begin());
}

}  // namespace

// Adds each format's metadata kinds to the copied format list. A plug-in without the entry point
// keeps the plain list, but a failed call for a single format discards the whole description.
std::shared_ptr<const PlugInInfo> ID_PlugIn::ReadInfo() {
    const auto info = CopyFormats();
    if (!info || !HasEntry("GetSupportedMetadata")) return info;
    for (FormatInfo& format : info->entries) {
        LONG count = 0;
        const GUID* kinds = nullptr;
        if (Invoke("GetSupportedMetadata", format.formatCode, &count, &kinds) != kSuccess) return nullptr;
        // Copies the array, so the plug-in's pointer is not needed after this step.
        if (kinds && count > 0) format.metadataKinds.assign(kinds, kinds + count);
    }
    return info;
}

bool ID_PlugIn::HasWideEntries() {
    constexpr std::string_view kWideEntries[] = {"InitW", "GetPlugInInfoW", "OpenImageW", "GetPageInfoW"};
    return std::ranges::all_of(kWideEntries, [this](std::string_view name) { return HasLoadedEntry(name); });
}

int ID_PlugIn::GuardedOn(const void* image, platform::FunctionRef<int()> call) {
    return Guarded(call, [&] { return m_manager.GetQuarantine().OpenImagePath(image); });
}

int ID_PlugIn::OpenImage(const IDPOpenParamsW& request, void** image) {
    const std::wstring path = request.path ? platform::ToWide(request.path) : L"";
    Quarantine& quarantine = m_manager.GetQuarantine();
    if (quarantine.IsQuarantined(path)) return kInvalidFile;
    // No handle is registered yet, so the path is handed over directly instead of through
    // GuardedOn.
    const int result = Guarded([&] { return OpenImageDirect(request, image); }, [&] { return path; }, kOpenCrashed);
    if (result == kSuccess) quarantine.AddOpenImage(*image, path);
    return result;
}

// `request` is a copy, so whatever the plug-in writes into the record does not reach the caller's.
int ID_PlugIn::OpenImageDirect(IDPOpenParamsW request, void** image) const {
    if (HasEntry("OpenImageW")) return Invoke("OpenImageW", &request, image);
    // Has to live until Invoke returns, because `ansi.path` points into it.
    const std::string path = request.path ? platform::ToUtf8(request.path) : "";
    IDPOpenParams ansi;
    std::memset(&ansi, 0, sizeof ansi);  // The gaps between the fields too.
    ansi.flags = request.flags;
    ansi.path = request.path ? path.c_str() : nullptr;
    ansi.data = request.data;
    ansi.size = request.size;
    ansi.readAhead = request.readAhead;
    ansi.readAheadContext = request.readAheadContext;
    return Invoke("OpenImage", &ansi, image);
}

int ID_PlugIn::CloseImage(void* image) {
    // Forgotten first: once it is closed, another thread's image may get the same handle.
    const std::wstring path = m_manager.GetQuarantine().OpenImagePath(image);
    m_manager.GetQuarantine().RemoveOpenImage(image);
    // GuardedOn would look for the handle after its removal, so the path saved above is used.
    return Guarded([&] { return Invoke("CloseImage", image); }, [&] { return path; });
}

int ID_PlugIn::GetImageInfo(void* image, IDPImageInfo& info) {
    return GuardedOn(image, [&] { return Invoke("GetImageInfo", image, &info); });
}

int ID_PlugIn::GetPageInfo(void* image, int page, IDPPageInfoW& info) {
    return GuardedOn(image, [&] {
        return HasEntry("GetPageInfoW") ? Invoke("GetPageInfoW", image, page, &info) : GetPageInfoA(image, page, info);
    });
}

int ID_PlugIn::GetPageInfoA(void* image, int page, IDPPageInfoW& info) const {
    // Read before the call, since the flags that come back replace the request.
    const bool wantsRecords = info.flags & IDPPageInfo::kHasRecords;
    IDPPageInfo ansi{.flags = info.flags};
    const int result = Invoke("GetPageInfo", image, page, &ansi);
    info.flags = ansi.flags;
    info.width = ansi.width;
    info.height = ansi.height;
    info.bitsPerSample = ansi.bitsPerSample;
    info.channels = ansi.channels;
    info.word = ansi.word;
    CopyField(info.text, ansi.text);
    // With neither flag, `info.value` keeps what the caller put there. The 32-bit case drops the
    // upper half: 0x100000005 becomes 5.
    if (ansi.flags & IDPPageInfo::kValueIs64Bit) {
        info.value = ansi.value;
    } else if (ansi.flags & IDPPageInfo::kValueIs32Bit) {
        info.value = static_cast<DWORD>(ansi.value);
    }
    if (wantsRecords) CopyRecords(info, ansi);
    return result;
}

int ID_PlugIn::IsAutoRotated(void* image) {
    if (!HasLoadedEntry("IsAutoRotated")) return kFailure;
    return GuardedOn(image, [&] { return Invoke("IsAutoRotated", image); });
}

int ID_PlugIn::PageDecode(void* image, IDPDecodeParams& params, IDPDecodeResult& result) {
    return GuardedOn(image, [&] { return Invoke("PageDecode", image, &params, &result); });
}

int ID_PlugIn::PageDecodeStop(void* image) {
    return GuardedOn(image, [&] { return Invoke("PageDecodeStop", image); });
}

}  // namespace ovk
