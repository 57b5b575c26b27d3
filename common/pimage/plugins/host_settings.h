// Where the host keeps its plug-ins and their settings.
#pragma once

#include <string_view>

namespace ovk {

// In the user's registry.
inline constexpr std::wstring_view kPlugInRegistryRoot = L"Software\\OVK Systems\\PlugIns\\V2";

// Beside the host's executable.
inline constexpr std::wstring_view kPlugInFolder = L"PlugIns";

// The host's own plug-ins that the manager treats specially.
inline constexpr std::wstring_view kStandardDecoderFile = L"StandardDecoder.vxp";
inline constexpr std::wstring_view kMediaDecoderFile = L"MediaDecoder.vxp";
inline constexpr std::wstring_view kPostScriptDecoderFile = L"PostScriptDecoder.vxp";
inline constexpr std::wstring_view kCabinetArchiveFile = L"CabinetArchive.vxp";
inline constexpr std::wstring_view kSendPicturesFile = L"SendPictures.vxp";

}  // namespace ovk
