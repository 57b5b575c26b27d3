// Headless windows: rectangles on a screen that nobody draws. Every call refuses a handle that is not live.
#pragma once

#include <memory>

#include "platform/types.h"

using HWND = struct HeadlessWindow*;

HWND CreateWindow(HWND parent, const RECT& rect, bool iconic = false);
bool DestroyWindow(HWND window);

// Covers the whole virtual screen, and is never destroyed.
HWND GetDesktopWindow();

bool IsWindow(HWND window);
bool IsIconic(HWND window);
HWND GetParent(HWND window);
// In screen coordinates; all zeros for no window.
RECT GetWindowRect(HWND window);
// Moves the top left corner and keeps the size.
bool SetWindowPos(HWND window, POINT position);
// Whether the window stays above all that are not topmost.
bool IsWindowTopmost(HWND window);
bool SetWindowTopmost(HWND window, bool topmost);

namespace platform {

inline constexpr SIZE kVirtualScreenSize{1920, 1080};

struct WindowDeleter {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using UniqueWindow = std::unique_ptr<HeadlessWindow, WindowDeleter>;

}  // namespace platform
