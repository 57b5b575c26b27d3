#pragma once

#include "platform/module.h"
#include "platform/window.h"

namespace ovk {

// Shows the module's name and version, centred over `parent`, until the user closes the box.
void ShowAboutBox(HMODULE module, HWND parent);

}  // namespace ovk
