#include "platform/module.h"

#include <dlfcn.h>
#include <link.h>

#include <array>
#include <climits>

HMODULE LoadLibrary(const std::filesystem::path& path) {
    std::error_code error;
    if (!path.is_absolute() || !std::filesystem::is_regular_file(path, error)) return nullptr;
    return static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void FreeLibrary(HMODULE module) {
    if (module) dlclose(module);
}

void* GetProcAddress(HMODULE module, const char* name) {
    void* const address = module ? dlsym(module, name) : nullptr;
    return address && platform::ModuleContaining(address) == module ? address : nullptr;
}

std::filesystem::path GetModuleFileName(HMODULE module) {
    const link_map* map = nullptr;
    if (module && dlinfo(module, RTLD_DI_LINKMAP, &map) != 0) return {};
    const std::filesystem::path name = map ? map->l_name : "";
    if (name.is_absolute()) return name;
    if (name.empty()) {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/self/exe", error);
    }
    // Loaded by a relative name. The loader remembers the folder, whereas the current one may have changed.
    std::array<char, 2 * PATH_MAX> folder{};
    if (dlinfo(module, RTLD_DI_ORIGIN, folder.data()) != 0) return {};
    return (folder.data() / name.filename()).lexically_normal();
}

HMODULE platform::ModuleContaining(const void* address) {
    // The C library's handle of a module is its link map.
    Dl_info symbol;
    void* map = nullptr;
    return dladdr1(address, &symbol, &map, RTLD_DL_LINKMAP) ? static_cast<HMODULE>(map) : nullptr;
}
