// Output to the debugger. In these formats %s takes a wide string.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ovk {

// Writes at most 4095 characters.
void Trace(const wchar_t* format, ...);

// Like Trace, followed by " : " and the system's text for the thread's last error. Writes nothing and answers false
// if the system has no such text.
bool TraceLastError(const wchar_t* format, ...);

// A stopwatch that, if it has a name, traces the milliseconds of its life.
class DeltaTimer {
public:
    explicit DeltaTimer(const wchar_t* name);
    ~DeltaTimer();
    DeltaTimer(const DeltaTimer&) = delete;
    DeltaTimer& operator=(const DeltaTimer&) = delete;

private:
    std::optional<std::wstring> m_name;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace ovk
