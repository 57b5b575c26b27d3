/*
 * Routes debug text through one global sink pointer. Each ScopedDebugSink saves the pointer it
 * replaces and restores it, so they nest and must end in reverse order.
 */
#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/text.h"

namespace {

std::mutex sinkMutex;
const platform::ScopedDebugSink::Sink* currentSink = nullptr;

}  // namespace

void OutputDebugString(std::wstring_view text) {
    // Read once, at the first call; even an empty value counts as set.
    static const bool tracing = std::getenv("PALIMAR_TRACE") != nullptr;
    // Held while the sink runs, so a sink must not call back into this function.
    const std::scoped_lock lock(sinkMutex);
    if (currentSink) {
        (*currentSink)(text);
    } else if (tracing) {
        std::fputs(platform::ToUtf8(text).c_str(), stderr);
    }
}

namespace platform {

ScopedDebugSink::ScopedDebugSink(Sink sink) : m_sink(std::move(sink)) {
    const std::scoped_lock lock(sinkMutex);
    m_previous = std::exchange(currentSink, &m_sink);
}

ScopedDebugSink::~ScopedDebugSink() {
    const std::scoped_lock lock(sinkMutex);
    currentSink = m_previous;
}

}  // namespace platform
