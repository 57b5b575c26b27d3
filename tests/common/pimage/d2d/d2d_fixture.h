#pragma once

#include <gmock/gmock.h>

#include "common/pimage/d2d/direct2d_manager.h"
#include "platform/debug_output.h"
#include "tests/support/test_images.h"

namespace ovk::test {

// Runs with the process-wide manager, collects the traces, and expects every counted object to be gone in the end.
class Direct2DTest : public testing::Test {
protected:
    Direct2DTest() { CDirect2DManager::CreateInstance(); }
    ~Direct2DTest() override {
        CDirect2DManager::ReleaseInstance();
        EXPECT_EQ(platform::CountedObjectsAlive(), 0);
    }

    std::wstring m_trace;
    platform::ScopedDebugSink m_sink{[this](std::wstring_view text) { m_trace += text; }};
};

}  // namespace ovk::test
