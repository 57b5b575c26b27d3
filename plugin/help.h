// The help file, which lies beside a module and has its name.
#pragma once

#include "platform/module.h"
#include "platform/types.h"
#include "platform/window.h"

namespace ovk {

void SetHelpModule(HMODULE module);

// Context 0 is the default topic. A file that cannot be opened is reported to the user, over `owner`.
void ShowHelpTopic(DWORD contextId, HWND owner);

}  // namespace ovk
