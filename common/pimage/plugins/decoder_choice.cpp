// How the manager picks the decoder for an image.
#include <algorithm>
#include <set>

#include "common/pimage/plugins/host_settings.h"
#include "common/pimage/plugins/plugin_manager.h"

namespace ovk {
namespace {

// These RAW files often bear a TIFF extension, and a TIFF decoder would show only their preview.
constexpr DWORD kTiffLikeRawFormat = FormatCode("CR2");

// The format code of the first entry that claims the whole extension, whatever its case. A
// disabled decoder claims nothing.
std::optional<DWORD> FormatOfExtension(const ID_PlugIn& decoder, std::wstring_view extension) {
    if (!decoder.IsEnabled()) return std::nullopt;
    for (const FormatInfo& format : decoder.Entries()) {
        for (const std::wstring& claimed : format.extensions) {
            if (platform::EqualsNoCase(claimed, extension)) return format.formatCode;
        }
    }
    return std::nullopt;
}

}  // namespace

std::wstring ExtensionOf(std::wstring_view name) {
    // Looking for the slash as well keeps a dot in a folder's name from counting: "a.b/c" has no
    // extension.
    const std::size_t dot = name.find_last_of(L"./");
    return std::wstring(dot != name.npos && name[dot] == L'.' ? name.substr(dot + 1) : L"");
}

DWORD CPlugInManager::FindFormatByExtension(std::wstring_view extension) const {
    for (const ID_PlugIn* decoder : Snapshot<ID_PlugIn>()) {
        if (const auto format = FormatOfExtension(*decoder, extension)) return *format;
    }
    return kFormatUnknown;
}

ID_PlugIn* CPlugInManager::FindDecoderByFormat(DWORD format, DWORD* entryIndex) const {
    for (ID_PlugIn* decoder : Snapshot<ID_PlugIn>()) {
        const std::vector<FormatInfo> formats = decoder->Entries();
        const auto found = std::ranges::find(formats, format, &FormatInfo::formatCode);
        // The index is written only on success, so the caller's variable is unchanged when null is
        // returned.
        if (!decoder->IsEnabled() || found == formats.end()) continue;
        if (entryIndex) *entryIndex = static_cast<DWORD>(found - formats.begin());
        return decoder;
    }
    return nullptr;
}

ID_PlugIn* CPlugInManager::SelectDecoder(const IDPOpenParamsW& source, ID_PlugIn* preferred, void** image,
                                         bool fallback) {
    if (image) *image = nullptr;
    const std::wstring name = source.path ? platform::ToWide(source.path) : L"";
    const std::wstring extension = ExtensionOf(name);

    // A decoder can turn up in several of the passes below; this set gives it a single attempt.
    std::set<const ID_PlugIn*> tried;
    const auto opens = [&](ID_PlugIn* decoder) {
        void* handle = nullptr;
        if (!decoder || !tried.insert(decoder).second || decoder->OpenImage(source, &handle) != kSuccess) return false;
        // With `image` the caller receives the open handle and has to close it. Without it the
        // call is only a probe.
        if (image) {
            *image = handle;
        } else {
            decoder->CloseImage(handle);
        }
        return true;
    };

    // Matches "tif" and "tiff" and replaces the caller's preference. If no decoder has the format
    // this is null, which `opens` refuses, and the search goes on by extension.
    if (platform::ContainsNoCase(extension, L"tif")) preferred = FindDecoderByFormat(kTiffLikeRawFormat);
    if (opens(preferred)) return preferred;
    for (ID_PlugIn* decoder : Snapshot<ID_PlugIn>()) {
        if (FormatOfExtension(*decoder, extension) && opens(decoder)) return decoder;
    }
    for (ID_PlugIn* decoder : LastResortDecoders(name, fallback)) {
        if (opens(decoder)) return decoder;
    }
    return nullptr;
}

STable<ID_PlugIn> CPlugInManager::LastResortDecoders(const std::wstring& name, bool fallback) const {
    std::error_code error;
    STable<ID_PlugIn> decoders;
    // As a fallback, decoders are offered only if the settings ignore extensions and the name is a
    // regular file. The error code keeps a failing file query from throwing.
    if (fallback &&
        !(m_settings.ignoreFileExtension && std::filesystem::is_regular_file(platform::ToPath(name), error))) {
        return decoders;
    }
    for (ID_PlugIn* decoder : Snapshot<ID_PlugIn>()) {
        // A fallback is limited to the standard decoder; otherwise every enabled decoder with
        // entry points may try.
        const bool isAllowed = !fallback || platform::EqualsNoCase(decoder->FileName(), kStandardDecoderFile);
        if (isAllowed && decoder->IsEnabled() && decoder->HasEntryPoints()) decoders.Add(decoder);
    }
    return decoders;
}

}  // namespace ovk
