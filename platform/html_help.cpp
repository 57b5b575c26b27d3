/*
 * Passes a help request to the engine installed last or, without one, reports why nothing is
 * shown. Engines stack through m_previous, which the destructor puts back, so nested ones must be
 * destroyed in reverse order of creation.
 */
#include "platform/html_help.h"

#include <atomic>

#include "platform/file.h"

namespace platform {
namespace {

std::atomic<HelpEngine*> g_helpEngine = nullptr;

}  // namespace

HelpEngine::HelpEngine() : m_previous(g_helpEngine.exchange(this)) {}

HelpEngine::~HelpEngine() {
    g_helpEngine = m_previous;
}

}  // namespace platform

platform::HelpResult HtmlHelp(HWND owner, const std::filesystem::path& file, std::optional<DWORD> context) {
    if (platform::HelpEngine* engine = platform::g_helpEngine) return engine->Open(owner, file, context);
    const bool isReadable = platform::ReadFileBytes(file, 0, 1).has_value();
    return {.error = isReadable ? L"There is no viewer for this help file." : L"The help file could not be found."};
}
