// Starts and stops the module's own plug-in manager.
#pragma once

#include "common/pimage/plugins/host_records.h"
#include "platform/module.h"

namespace ovk {

// Starts the manager so that it shows nothing, and loads the host's standard decoder plug-in if there is one. `host`
// may be null. The manager shuts down by itself when the module is unloaded or the process exits.
void StartPlugInManager(HMODULE resourceModule, const IDPInitInfo* host);

void ShutdownPlugInManager();

}  // namespace ovk
