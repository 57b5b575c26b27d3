/*
 * Formats messages and writes them to the debugger. TraceLastError formats the caller's part
 * first, then sends it through Trace together with the error text. DeltaTimer measures from
 * construction to destruction and writes its line by itself.
 */
#include "common/pimage/image/trace.h"

#include <cerrno>
#include <cstring>

#include "platform/debug_output.h"
#include "platform/numeric.h"
#include "platform/text.h"

namespace ovk {
namespace {

constexpr std::size_t kTraceCapacity = 4096;
constexpr std::size_t kTimerCapacity = 256;

}  // namespace

void Trace(const wchar_t* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const std::wstring text = platform::FormatWideList(kTraceCapacity, format, arguments);
    va_end(arguments);
    OutputDebugString(text);
}

bool TraceLastError(const wchar_t* format, ...) {
    // The error is read before the formatting, which could change errno.
    const char* description = strerrordesc_np(errno);
    if (!description) return false;
    std::va_list arguments;
    va_start(arguments, format);
    const std::wstring text = platform::FormatWideList(kTraceCapacity, format, arguments);
    va_end(arguments);
    // The finished text goes in as an argument, so percent signs in it are not taken as formats.
    // The joined line is subject to Trace's limit again.
    Trace(L"%s : %S\n", text.c_str(), description);
    return true;
}

DeltaTimer::DeltaTimer(const wchar_t* name) {
    if (name) m_name = name;
}

DeltaTimer::~DeltaTimer() {
    if (!m_name) return;
    // A steady clock keeps changes of the system time out of the result.
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - m_start;
    OutputDebugString(platform::FormatWide(kTimerCapacity, L"%s: %5d ms\n", m_name->c_str(),
                                           platform::SaturateRound(elapsed.count())));
}

}  // namespace ovk
