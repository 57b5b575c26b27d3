// The debugger's output window.
#pragma once

#include <functional>
#include <string_view>

// Hands `text` to the current sink. The default sink writes to standard error if the environment variable
// PALIMAR_TRACE is set, which stands for an attached debugger.
void OutputDebugString(std::wstring_view text);

namespace platform {

// Replaces the sink while the object lives. Calls to the sink are serialised.
class ScopedDebugSink {
public:
    using Sink = std::function<void(std::wstring_view text)>;

    explicit ScopedDebugSink(Sink sink);
    ~ScopedDebugSink();
    ScopedDebugSink(const ScopedDebugSink&) = delete;
    ScopedDebugSink& operator=(const ScopedDebugSink&) = delete;

private:
    Sink m_sink;
    const Sink* m_previous;
};

}  // namespace platform
