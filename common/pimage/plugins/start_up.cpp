/*
 * Brings up the one plug-in manager for use inside this module. Starting sets the manager's
 * options first, then registers the standard decoder file, loads it by name and ends the
 * initialisation. The first start also arranges for a shutdown at exit, through the same function
 * that callers can use.
 */
#include "common/pimage/plugins/start_up.h"

#include "common/pimage/plugins/host_settings.h"
#include "common/pimage/plugins/plugin_manager.h"

namespace ovk {
namespace {

constexpr const wchar_t* kHostIdentification = L"Morvia";
constexpr DWORD kEncoderOption = 1;

struct ShutdownAtExit {
    ~ShutdownAtExit() { ShutdownPlugInManager(); }
};

}  // namespace

void StartPlugInManager(HMODULE resourceModule, const IDPInitInfo* host) {
    // Kept in named strings because `Init` gets pointers into them, which must stay valid during
    // the call.
    const std::wstring text1 = host ? WideField(host->hostText1) : L"";
    const std::wstring text2 = host ? WideField(host->hostText2) : L"";
    CPlugInManager& manager = CPlugInManager::Instance();
    manager.Init({.resourceModule = resourceModule,
                  .hostText1 = text1.c_str(),
                  .hostText2 = text2.c_str(),
                  .hostIdentification = kHostIdentification,
                  .quiet = 1},
                 kEncoderOption);
    manager.SetEmbedded();
    manager.SetOwnerWindow(nullptr);
    manager.RegisterPlugIns(kDecoderPlugIns, kStandardDecoderFile);
    manager.LoadPlugInByName(kStandardDecoderFile);
    manager.EndInit();
    // Younger than the plug-in's own static objects, so at exit they are still alive when it is freed.
    static const ShutdownAtExit shutdown;
}

void ShutdownPlugInManager() {
    CPlugInManager::Instance().Shutdown();
}

}  // namespace ovk
