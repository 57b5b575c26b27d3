// The kinds of plug-in other than image decoders. The manager knows them and can show their dialogs and help; their
// real work is asked for by the host.
#pragma once

#include "common/pimage/plugins/plugin.h"
#include "common/pimage/plugins/sibling_records.h"

namespace ovk {

class AM_PlugIn : public FormatPlugIn<kArchiveKind> {
public:
    using FormatPlugIn::FormatPlugIn;

private:
    std::shared_ptr<const PlugInInfo> ReadInfo() override { return CopyFormats(); }
};

class CX_PlugIn : public PlugInOfKind<kCommandKind, CommandRecord<char16_t>> {
public:
    using PlugInOfKind::PlugInOfKind;

private:
    std::shared_ptr<const PlugInInfo> ReadInfo() override;
};

// The one kind whose information is kept between runs, under the plug-in's path.
class DC_PlugIn : public PlugInOfKind<kDeviceKind, DeviceRecord> {
public:
    using PlugInOfKind::PlugInOfKind;

    bool SaveCachedInfo(const platform::RegistryKey& cache) const override;
    bool LoadCachedInfo(const platform::RegistryKey& cache) override;

private:
    std::shared_ptr<const PlugInInfo> ReadInfo() override;
};

class IE_PlugIn : public PlugInOfKind<kEncoderKind, EncoderFormatRecord<char16_t>> {
public:
    // Takes the manager's encoder option as the own-format flag.
    IE_PlugIn(CPlugInManager& manager, PlugInFile file);

private:
    std::shared_ptr<const PlugInInfo> ReadInfo() override;
    std::vector<std::wstring> MainExtensions() const override;

    // Whether the host's own file format is listed among the extensions.
    const bool m_showsOwnFormat;
};

class PX_PlugIn : public PlugInOfKind<kPaneKind, PaneRecord<char16_t>> {
public:
    using PlugInOfKind::PlugInOfKind;

private:
    std::shared_ptr<const PlugInInfo> ReadInfo() override;
};

struct FilterDescription {
    struct ListItem {
        MenuItemRecord item;
        std::vector<MenuItemRecord> subItems;
    };

    FilterHeadRecord head;
    std::array<DWORD, 3> menuWords;
    std::vector<MenuValueItemRecord> valueItems;
    std::vector<MenuItemRecord> plainItems;
    std::vector<MenuTextItemRecord> textItems;
    std::vector<ListItem> listItems;
};

class IF_PlugIn : public PlugInOfKind<kFilterKind, FilterDescription> {
public:
    using PlugInOfKind::PlugInOfKind;

    HICON GetIcon(bool large) override;

private:
    std::shared_ptr<const PlugInInfo> ReadInfo() override;
};

}  // namespace ovk
