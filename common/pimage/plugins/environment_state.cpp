/*
 * Probes the registry for software that some plug-ins depend on and compares the findings with
 * those stored earlier. UpdateEnvironmentState runs the probes of the table rows that match the
 * file name and stores each state that differs, so asking also uses up the change: the next call
 * compares with the new state.
 */
#include "common/pimage/plugins/environment_state.h"

#include <algorithm>
#include <charconv>
#include <cwchar>

#include "common/pimage/plugins/host_settings.h"
#include "platform/text.h"

namespace ovk {
namespace {

platform::RegistryValue InstalledVersion(std::wstring_view product) {
    // A value that cannot be read becomes an empty one, which the probes below take as not
    // installed.
    return RegQueryValue(RegOpenKey(platform::LocalMachineKey(), product), L"Version")
        .value_or(platform::RegistryValue{});
}

bool HasQuickTime() {
    constexpr std::size_t kMajorVersionByte = 3;
    const std::vector<BYTE> version = InstalledVersion(L"SOFTWARE\\Apple Computer, Inc.\\QuickTime").data;
    return version.size() > kMajorVersionByte && version[kMajorVersionByte] >= 6;
}

bool HasDirectX() {
    const std::wstring version = InstalledVersion(L"SOFTWARE\\Microsoft\\DirectX").Text();
    // Two dots at least, so the find() below cannot fail.
    if (std::ranges::count(version, L'.') < 2) return false;
    const auto numberAt = [&](std::size_t start) { return std::wcstol(version.c_str() + start, nullptr, 10); };
    // Base 10 keeps a leading zero harmless: 4.09.00 gives 4 and 9 and passes, 4.08.01 gives 4 and
    // 8 and does not.
    return numberAt(0) >= 4 && numberAt(version.find(L'.') + 1) >= 9;
}

bool HasGhostscript() {
    const HKEY product = RegOpenKey(platform::LocalMachineKey(), L"SOFTWARE\\AFPL Ghostscript");
    return std::ranges::any_of(RegEnumKeys(product), [](const std::wstring& name) {
        const std::string digits = platform::ToUtf8(name);
        double version = 0.0;
        // A key name that does not begin with a number leaves 0.0, which is out of range.
        std::from_chars(digits.data(), digits.data() + digits.size(), version);
        return version >= 7.0 && version < 8.99;
    });
}

struct Requirement {
    std::wstring_view plugIn;
    std::wstring_view stateValue;
    bool (*isMet)();
    DWORD stateIfMissing;
};

// Equals neither 0 nor 1, so with nothing stored yet any finding counts as a change. A default of
// 0 reports a change only if the software is present.
constexpr DWORD kUnknownState = 0xFFFFFFFF;
constexpr Requirement kRequirements[] = {
    {kMediaDecoderFile, L"LAST-QT-STATE", HasQuickTime, kUnknownState},
    {kMediaDecoderFile, L"LAST-DX-STATE", HasDirectX, kUnknownState},
    {kPostScriptDecoderFile, L"LAST-GS-STATE", HasGhostscript, 0},
};

}  // namespace

bool UpdateEnvironmentState(std::wstring_view fileName, const platform::RegistryKey& root) {
    bool changed = false;
    for (const Requirement& requirement : kRequirements) {
        // Several rows can name the same plug-in, so the loop goes on after a match and updates
        // every state.
        if (!platform::EqualsNoCase(fileName, requirement.plugIn)) continue;
        const DWORD state = requirement.isMet();
        if (state == root.QueryNumber(requirement.stateValue).value_or(requirement.stateIfMissing)) continue;
        root.SetDWORD(requirement.stateValue, state);
        changed = true;
    }
    return changed;
}

}  // namespace ovk
