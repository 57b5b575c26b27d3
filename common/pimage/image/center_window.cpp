/*
 * Centres a window over another, working out each axis on its own: `CenteredStart` finds the
 * middle of the parent and then keeps the result on the screen.
 */
#include "common/pimage/image/center_window.h"

#include <algorithm>

#include "platform/rect.h"

namespace ovk {
namespace {

LONG CenteredStart(std::int64_t parentStart, std::int64_t parentEnd, std::int64_t extent, LONG screen) {
    const std::int64_t size = extent + 1;
    // Zero is applied last, so a window larger than the screen starts at 0 and runs over the far
    // edge.
    return platform::Saturate(
        std::max<std::int64_t>(std::min((parentStart + parentEnd) / 2 - size / 2, screen - size), 0));
}

}  // namespace

void CenterWindow(HWND window, HWND parent) {
    if (!parent) parent = GetParent(window);
    if (!IsWindow(parent) || IsIconic(parent)) parent = GetDesktopWindow();
    const RECT own = GetWindowRect(window);
    const RECT around = GetWindowRect(parent);
    SetWindowPos(window, {CenteredStart(around.left, around.right, RectWidth(own), platform::kVirtualScreenSize.cx),
                          CenteredStart(around.top, around.bottom, RectHeight(own), platform::kVirtualScreenSize.cy)});
}

}  // namespace ovk
