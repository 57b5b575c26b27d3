#pragma once

#include "platform/window.h"

namespace ovk {

// Moves `window` over the centre of `parent`, or for null of its own parent, and keeps it on the screen. The desktop
// stands in for a parent that is minimised or no window.
void CenterWindow(HWND window, HWND parent = nullptr);

}  // namespace ovk
