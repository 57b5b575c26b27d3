/*
 * Keeps windows as plain records in a shared handle table, where an HWND is the key to a record.
 * Reads go through FieldOf and changes through a callback on the live record, so a handle is
 * looked up anew in each call. The desktop is an ordinary entry that is created on first use.
 */
#include "platform/window.h"

#include "platform/handle_table.h"
#include "platform/rect.h"

struct HeadlessWindow {
    HWND parent;
    RECT rect;
    bool iconic;
    bool topmost = false;
};

namespace {

using Windows = platform::HandleTable<HeadlessWindow>;

// Returns the field by value, so the caller holds no reference into the table.
template <class Field>
Field FieldOf(HWND window, Field HeadlessWindow::*field) {
    return Windows::Instance().With(window, [field](const HeadlessWindow& found) { return found.*field; });
}

}  // namespace

HWND CreateWindow(HWND parent, const RECT& rect, bool iconic) {
    return Windows::Instance().Add(std::make_unique<HeadlessWindow>(HeadlessWindow{parent, rect, iconic}));
}

// The desktop is refused before the table is touched. Windows that name the removed one as their
// parent keep that handle.
bool DestroyWindow(HWND window) {
    return window != GetDesktopWindow() && Windows::Instance().Remove(window) != nullptr;
}

HWND GetDesktopWindow() {
    // A static local is initialised once, even if several threads make the first call together.
    static const HWND desktop =
        CreateWindow(nullptr, {0, 0, platform::kVirtualScreenSize.cx, platform::kVirtualScreenSize.cy});
    return desktop;
}

bool IsWindow(HWND window) {
    return Windows::Instance().With(window, [](const HeadlessWindow&) { return true; });
}

bool IsIconic(HWND window) {
    return FieldOf(window, &HeadlessWindow::iconic);
}

HWND GetParent(HWND window) {
    return FieldOf(window, &HeadlessWindow::parent);
}

RECT GetWindowRect(HWND window) {
    return FieldOf(window, &HeadlessWindow::rect);
}

bool SetWindowPos(HWND window, POINT position) {
    return Windows::Instance().With(window, [position](HeadlessWindow& found) {
        const RECT rect = found.rect;
        // The distance is taken in 64 bits, since the difference of two LONG values may not fit in
        // 32. Moving a left edge from 100 to 50 shifts both sides by -50.
        found.rect = OffsetRect(rect, std::int64_t{position.x} - rect.left, std::int64_t{position.y} - rect.top);
        return true;
    });
}

bool IsWindowTopmost(HWND window) {
    return FieldOf(window, &HeadlessWindow::topmost);
}

bool SetWindowTopmost(HWND window, bool topmost) {
    return Windows::Instance().With(window, [topmost](HeadlessWindow& found) {
        found.topmost = topmost;
        return true;
    });
}
