// Keeps tests away from the user's own files and settings. Every test program runs inside a ScopedRegistry.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovk::test {

// A new, empty folder that is deleted with the object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Returns the file's path. Creates the folders that `name` needs.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

// Sets an environment variable while the object lives.
class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::string& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// An empty registry, for this process and those it starts, while the object lives.
struct ScopedRegistry {
    ScratchFolder folder;
    ScopedVariable user{"XDG_CONFIG_HOME", folder.Path() / "user"};
    ScopedVariable machine{"XDG_CONFIG_DIRS", folder.Path() / "machine"};
};

}  // namespace ovk::test
