/*
 * Loads the decoder module, finds its entry points and puts what it hands out into owners. `Open`
 * passes a file's bytes in memory, and the image it returns is closed through the module, which
 * must therefore stay loaded longer. A failure to load or start is thrown, while a refused image
 * is null.
 */
#include "companions/host/client/plugin_client.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace ovk::host {
namespace {

constexpr IDPInitInfo kHost{.hostText1 = "Morvia", .hostText2 = "1.0"};

platform::LoadedModule Load(const std::filesystem::path& path) {
    platform::LoadedModule module(LoadLibrary(std::filesystem::absolute(path)));
    if (!module) throw std::runtime_error("The plug-in " + path.string() + " could not be loaded.");
    return module;
}

}  // namespace

std::filesystem::path DefaultPlugInPath() {
    return GetModuleFileName(nullptr).parent_path() / "PlugIns" / "Palimar.vxp";
}

PlugInClient::PlugInClient(const std::filesystem::path& path) : m_module(Load(path)) {
    // The entry points are members initialised after `m_module`, so a missing one has thrown
    // before this line.
    if (Init(&kHost) != kSuccess) throw std::runtime_error("The plug-in could not be started.");
}

void* PlugInClient::Find(const char* name) const {
    void* entry = GetProcAddress(m_module.get(), name);
    if (!entry) throw std::runtime_error(std::string("The plug-in has no function ") + name + ".");
    return entry;
}

PlugInClient::Image PlugInClient::Open(std::span<const BYTE> file) const {
    DecodeImg* image = nullptr;
    // A size beyond 32 bits would be cut off in the request, so such a file counts as refused.
    if (std::in_range<DWORD>(file.size())) {
        const IDPOpenParams request{
            .flags = kOpenInMemory, .data = file.data(), .size = static_cast<DWORD>(file.size())};
        OpenImage(&request, &image);
    }
    return {image, CloseImage};
}

void MetadataList::Add(MD_MetadataItem* item) {
    // Stored first, so that no reference is added if the list cannot grow.
    m_items.emplace_back(item);
    item->AddRef();
}

std::span<const BYTE> BlobBytes(const MD_MetadataItem& item) {
    const auto* size = static_cast<const DWORD*>(item.GetData());
    return size ? std::span(reinterpret_cast<const BYTE*>(size + 1), *size) : std::span<const BYTE>();
}

}  // namespace ovk::host
