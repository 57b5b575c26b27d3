/*
 * Checks where CenterWindow puts a 100 x 50 window for a normal, a minimised and an off-screen
 * parent.
 */
#include "common/pimage/image/center_window.h"

#include <gtest/gtest.h>

namespace ovk {
namespace {

TEST(CenterWindow, CentresOverTheParentOrTheDesktopAndStaysOnTheScreen) {
    // The minimised parent is ignored: 910, 515 centres the window on 1920 x 1080. The last would
    // land at -350, 2125 and is pulled back.
    const struct {
        RECT parent;
        bool iconic;
        POINT expected;
    } cases[] = {
        {{0, 0, 400, 300}, false, {150, 125}},
        {{0, 0, 400, 300}, true, {910, 515}},
        {{-500, 2000, -100, 2300}, false, {0, 1029}},
    };
    for (const auto& [parentRect, iconic, expected] : cases) {
        const platform::UniqueWindow parent(CreateWindow(nullptr, parentRect, iconic));
        const platform::UniqueWindow window(CreateWindow(parent.get(), {7, 7, 107, 57}));
        CenterWindow(window.get());
        EXPECT_EQ(GetWindowRect(window.get()), (RECT{expected.x, expected.y, expected.x + 100, expected.y + 50}));
    }
}

}  // namespace
}  // namespace ovk
