/*
 * Loads and inspects ELF modules through the dynamic loader. A handle is the loader's link map
 * pointer, so the results of LoadLibrary and ModuleContaining can be compared directly, as
 * GetProcAddress does. ReadModuleSection reads the file's own tables instead and loads nothing.
 */
#include "platform/module.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/auxv.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/file.h"

namespace {

// Gives only the whole records that could be read: fewer than `count` where the file ends early,
// none if it is unreadable. Callers must check the size before indexing.
template <class Record>
std::vector<Record> ReadRecords(const std::filesystem::path& path, std::uint64_t offset, std::uint16_t count) {
    const std::string bytes = platform::ReadFileBytes(path, offset, count * sizeof(Record)).value_or("");
    std::vector<Record> records(bytes.size() / sizeof(Record));
    if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(Record));
    return records;
}

}  // namespace

HMODULE LoadLibrary(const std::filesystem::path& path) {
    std::error_code error;
    const bool isFile = path.is_absolute() && std::filesystem::is_regular_file(path, error);
    // RTLD_NOW resolves all functions here, so a missing one fails the load instead of a later
    // call.
    void* const module = isFile ? dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!module) errno = isFile ? ENOEXEC : ENOENT;
    return static_cast<HMODULE>(module);
}

void FreeLibrary(HMODULE module) {
    if (module) dlclose(module);
}

void* GetProcAddress(HMODULE module, const char* name) {
    void* const address = module ? dlsym(module, name) : nullptr;
    // dlsym also searches the module's dependencies, so an address that lies in another module is
    // turned down.
    return address && platform::ModuleContaining(address) == module ? address : nullptr;
}

std::filesystem::path GetModuleFileName(HMODULE module) {
    const link_map* map = nullptr;
    if (module && dlinfo(module, RTLD_DI_LINKMAP, &map) != 0) return {};
    const std::filesystem::path name = map ? map->l_name : "";
    if (name.is_absolute()) return name;
    // The loader gives the executable an empty name, so its own handle ends up here just as null
    // does.
    if (name.empty()) {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/self/exe", error);
    }
    // Loaded by a relative name. The loader remembers the folder, whereas the current one may have changed.
    std::array<char, 2 * PATH_MAX> folder{};
    if (dlinfo(module, RTLD_DI_ORIGIN, folder.data()) != 0) return {};
    // A folder of /opt/app/lib and a name of ../lib/a.so give /opt/app/lib/a.so.
    return (folder.data() / name.filename()).lexically_normal();
}

HMODULE platform::ModuleContaining(const void* address) {
    // The C library's handle of a module is its link map.
    Dl_info symbol;
    void* map = nullptr;
    return dladdr1(address, &symbol, &map, RTLD_DL_LINKMAP) ? static_cast<HMODULE>(map) : nullptr;
}

std::optional<std::string> platform::ReadModuleSection(const std::filesystem::path& path, std::string_view name) {
    const auto header = ReadRecords<Elf64_Ehdr>(path, 0, 1);
    if (header.empty() || std::memcmp(header[0].e_ident, ELFMAG, SELFMAG) != 0 ||
        header[0].e_ident[EI_CLASS] != ELFCLASS64) {
        return std::nullopt;
    }
    const auto sections = ReadRecords<Elf64_Shdr>(path, header[0].e_shoff, header[0].e_shnum);
    // This also catches a section table that is absent or cut short, since no index is below a
    // size of 0.
    if (header[0].e_shstrndx >= sections.size()) return std::nullopt;

    const auto contents = [&](const Elf64_Shdr& section) {
        constexpr std::uint64_t kLargestSection = 1 << 20;
        return ReadFileBytes(path, section.sh_offset, std::min(section.sh_size, kLargestSection));
    };
    const std::string names = contents(sections[header[0].e_shstrndx]).value_or("");
    for (const Elf64_Shdr& section : sections) {
        // The offset is checked first, and the string's own terminator ends a last name that has
        // none in the file.
        if (section.sh_name < names.size() && names.c_str() + section.sh_name == name) return contents(section);
    }
    return std::nullopt;
}

HMODULE platform::ProgramModule() {
    // The entry address from the auxiliary vector lies in the executable, even if this code runs
    // from a shared library.
    static const HMODULE program = ModuleContaining(reinterpret_cast<const void*>(getauxval(AT_ENTRY)));
    return program;
}
