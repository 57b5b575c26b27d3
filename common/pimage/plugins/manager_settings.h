#pragma once

#include "common/pimage/plugins/host_records.h"
#include "platform/module.h"

namespace ovk {

// What the manager is started with.
struct PIMInitInfo {
    HINSTANCE resourceModule = nullptr;  // Holds the manager's dialogs and strings, or goes without them.
    const wchar_t* hostText1 = nullptr;
    const wchar_t* hostText2 = nullptr;  // The host's name in messages.
    const wchar_t* hostIdentification = nullptr;
    std::uint64_t reserved = 0;
    DWORD flag = 0;  // Passed on to every plug-in's Init.
    DWORD quiet = 0;
    DWORD noCacheWrite = 0;
    std::array<DWORD, 7> moreReserved{};
};
static_assert(sizeof(PIMInitInfo) == 80 && offsetof(PIMInitInfo, quiet) == 44);

// Fixed during start-up, and read from any thread afterwards.
struct ManagerSettings {
    HINSTANCE resourceModule = nullptr;
    IDPInitInfoW initInfo{};
    DWORD encoderOption = 0;
    bool quiet = false;     // No progress window and no crash dialog.
    bool embedded = false;  // No crash dialog, and quarantine without asking.
    bool noCacheWrite = false;
    bool handleExceptions = true;
    bool ignoreFileExtension = false;  // The standard decoder is offered the files that nobody else opens.
};

}  // namespace ovk
