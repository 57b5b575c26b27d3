#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ovk {

// The image files that made a decoder throw and are refused from then on, a list that all of the user's processes
// share; and the file behind each open image, so that a failing call can be traced to it. Only paths are listed or
// traced: the bare name of an image in memory is never refused. Thread-safe.
class Quarantine {
public:
    // Reads the switch and the list from the registry.
    void LoadQuarantineList();
    void Release();

    bool IsQuarantined(std::wstring_view path) const;
    // Adds the file if the user agrees or is not to be asked, and answers whether it did. A bare name counts as added,
    // though it is not listed.
    bool AskQuarantine(std::wstring_view path, bool doNotAsk);

    // A handle that is already known keeps its path. A bare name is not recorded: a later call that fails on its
    // image has no file to blame, and the plug-in's error handler decides alone.
    void AddOpenImage(const void* handle, std::wstring_view path);
    void RemoveOpenImage(const void* handle);
    // Empty for an unknown handle.
    std::wstring OpenImagePath(const void* handle) const;

private:
    // Recursive, because the message box may run code of the host that opens other images.
    mutable std::recursive_mutex m_lock;
    bool m_enabled = true;
    std::vector<std::string> m_files;
    std::vector<std::string> m_unsavedFiles;  // Those of m_files that the registry would not take.
    std::unordered_map<const void*, std::wstring> m_openImages;
};

}  // namespace ovk
