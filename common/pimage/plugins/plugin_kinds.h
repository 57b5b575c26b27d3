// What sets the seven kinds of plug-in apart, as data for the one loader in PlugIn.
#pragma once

#include <span>
#include <string_view>

#include "platform/types.h"

namespace ovk {

// The bits of a kind mask.
inline constexpr DWORD kArchivePlugIns = 1;
inline constexpr DWORD kDevicePlugIns = 2;
inline constexpr DWORD kDecoderPlugIns = 4;
inline constexpr DWORD kEncoderPlugIns = 8;
inline constexpr DWORD kCommandPlugIns = 16;
inline constexpr DWORD kPanePlugIns = 32;
inline constexpr DWORD kFilterPlugIns = 64;
inline constexpr DWORD kAllPlugIns = 0xFFFFFFFF;

// A function that a plug-in may export in several forms, each with a slot of its own: "Init", "InitW".
struct EntryPoint {
    enum Traits : unsigned {
        // The name has a form that ends in W, or those that end in W and WW.
        kWide = 1,
        kWideTwice = 2,
        // The last form may also be exported under the old prefix, without a suffix.
        kOldName = 4,
        // A plug-in needs one of the forms.
        kRequired = 8,
        // A plug-in needs either the replaceable entry or all of its replacements.
        kReplacement = 16,
        kReplaceable = 32,
    };

    std::string_view name;
    unsigned traits = 0;
};

struct PlugInKind {
    DWORD mask;
    std::string_view prefix;
    std::string_view oldPrefix;
    std::span<const EntryPoint> entryPoints;
    // What a guarded call answers if its entry point is missing, and if the plug-in is disabled, won't load or throws.
    int missingCode;
    int failureCode;
    // Below "InfoCache" in the registry; empty for none.
    std::wstring_view cacheKey;
    // Whether GetText tells extensions and folder.
    bool describesFiles = false;
    // Whether the entry points without a suffix take wide records.
    bool isAlwaysWide = false;
    bool consultsErrorHandler = true;
};

extern const PlugInKind kArchiveKind;
extern const PlugInKind kCommandKind;
extern const PlugInKind kDeviceKind;
extern const PlugInKind kDecoderKind;
extern const PlugInKind kEncoderKind;
extern const PlugInKind kPaneKind;
extern const PlugInKind kFilterKind;

}  // namespace ovk
