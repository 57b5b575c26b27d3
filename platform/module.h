// Loadable modules and their entry points.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct ModuleHandle;
using HMODULE = ModuleHandle*;
using HINSTANCE = HMODULE;

// Loads a module and keeps its symbols local. Null, with errno set, on failure and for a path that is not absolute:
// nothing is searched for.
HMODULE LoadLibrary(const std::filesystem::path& path);
void FreeLibrary(HMODULE module);

// Null unless `module` itself exports `name`; what it links does not count.
void* GetProcAddress(HMODULE module, const char* name);

// The absolute path of a module's file, or for null that of the executable. Empty if it is unknown.
std::filesystem::path GetModuleFileName(HMODULE module);

namespace platform {

struct ModuleDeleter {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using LoadedModule = std::unique_ptr<ModuleHandle, ModuleDeleter>;

template <class Function>
Function* GetEntryPoint(HMODULE module, const char* name) {
    return reinterpret_cast<Function*>(GetProcAddress(module, name));
}

// The module, or the executable, that holds the static object or function at `address`; null if none does. The handle
// is not to be freed.
HMODULE ModuleContaining(const void* address);
// The same handle for the executable.
HMODULE ProgramModule();

// The first mebibyte of a named section of a module's file, which is not loaded. Nothing if the file is no module, is
// damaged or has no such section.
std::optional<std::string> ReadModuleSection(const std::filesystem::path& path, std::string_view name);

}  // namespace platform
