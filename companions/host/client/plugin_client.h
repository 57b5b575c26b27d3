// What a host needs to call the decoder module: its entry points, and owners for what they hand out.
#pragma once

#include <filesystem>
#include <span>
#include <vector>

#include "common/pimage/metadata/metadata_item.h"
#include "platform/module.h"
#include "plugin/exports.h"

namespace ovk::host {

// PlugIns/Palimar.vxp beside the executable.
std::filesystem::path DefaultPlugInPath();

// A loaded and initialised module.
class PlugInClient {
    platform::LoadedModule m_module;

    void* Find(const char* name) const;

public:
    // Throws std::runtime_error, with a sentence for the user, if the file is no such module.
    explicit PlugInClient(const std::filesystem::path& path = DefaultPlugInPath());

#define PALIMAR_ENTRY_POINT(name) \
    decltype(IDP_##name)* const name = reinterpret_cast<decltype(IDP_##name)*>(Find("IDP_" #name))
    PALIMAR_ENTRY_POINT(Init);
    PALIMAR_ENTRY_POINT(GetPlugInInfo);
    PALIMAR_ENTRY_POINT(GetSupportedMetadata);
    PALIMAR_ENTRY_POINT(OpenImage);
    PALIMAR_ENTRY_POINT(CloseImage);
    PALIMAR_ENTRY_POINT(GetImageInfo);
    PALIMAR_ENTRY_POINT(GetPageInfo);
    PALIMAR_ENTRY_POINT(IsAutoRotated);
    PALIMAR_ENTRY_POINT(PageDecode);
    PALIMAR_ENTRY_POINT(GetMetadataList);
    PALIMAR_ENTRY_POINT(GetColorProfile);
    PALIMAR_ENTRY_POINT(Help);
    PALIMAR_ENTRY_POINT(ShowPlugInDialog);
#undef PALIMAR_ENTRY_POINT

    using Image = std::unique_ptr<DecodeImg, decltype(IDP_CloseImage)*>;

    // Null if the plug-in refuses the file.
    Image Open(std::span<const BYTE> file) const;
};

// Must not outlive the module whose items it holds.
class MetadataList final : public MD_MetadataList {
public:
    std::size_t GetCount() const override { return m_items.size(); }
    MD_MetadataItem* GetItem(std::size_t index) const override { return m_items.at(index).get(); }
    void Add(MD_MetadataItem* item) override;

private:
    std::vector<MetadataItemPtr> m_items;
};

// The bytes of an item whose data is a count followed by that many bytes.
std::span<const BYTE> BlobBytes(const MD_MetadataItem& item);

}  // namespace ovk::host
