// Real plug-in files whose behaviour a test writes, and a manager to load them.
#pragma once

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>

#include "common/pimage/plugins/host_settings.h"
#include "common/pimage/plugins/plugin_manager.h"
#include "tests/support/sandbox.h"

namespace ovk::test {

// The arguments of a call.
struct Call {
    std::array<void*, 3> arguments;

    template <class Record>
    Record& At(int index) const {
        return *static_cast<Record*>(arguments[index]);
    }
    int IntAt(int index) const { return static_cast<int>(reinterpret_cast<std::intptr_t>(arguments[index])); }
};
using Behaviour = std::function<int(const Call& call)>;

int Throw(const Call&);
Behaviour Answer(int code);
// For GetPlugInInfo.
Behaviour Describe(const void* record);
// An information record of zeros, as long as that of any kind.
inline constexpr std::uint64_t kBlankInfo[16] = {};

// The entry points that a decoder needs, in ANSI form, and Free.
inline const std::string kDecoderExports =
    "IDP_Init IDP_Free IDP_GetPlugInInfo IDP_OpenImage IDP_CloseImage IDP_GetImageInfo IDP_GetPageInfo IDP_PageDecode ";
inline const std::string kDeviceExports =
    "DCP_Init DCP_GetPlugInInfo DCP_Connect DCP_Disconnect DCP_GetDirInfo DCP_FreeDirInfo DCP_FreeFileInfo "
    "DCP_GetFileInfo DCP_GetFile ";

// Unless told otherwise an entry point answers 0; the plug-in describes itself by `info`, and opens every image.
class FakePlugIn {
public:
    // `exports` are separated by blanks. `version` has as many characters as the default.
    FakePlugIn(const std::filesystem::path& file, const std::string& exports, std::string_view version = "1.2.3.45");
    ~FakePlugIn();

    std::wstring Path() const { return platform::PathText(m_file); }
    bool IsLoaded() const;
    // The entry points called since the last time, without their prefix and separated by blanks.
    std::string TakeCalls();
    int Dispatch(const std::string& entry, const Call& call);

    // By the name of the entry point without its prefix.
    std::map<std::string, Behaviour> on;
    IDPFormatInfo format{.formatCode = FormatCode("FAKE"), .extension = "fak", .extensions = "fak\0fake\0"};
    IDPPlugInInfo info{.name = "Fake", .iconIndex = 1, .count = 1, .entries = &format};

private:
    std::filesystem::path m_file;
    std::mutex m_lock;
    std::string m_calls;
};

class ManagerTest : public testing::Test {
protected:
    ManagerTest() { Restart(); }

    // As a new process would: a new manager, with the same registry and plug-in folder.
    void Restart(PIMInitInfo request = {.quiet = 1}, DWORD encoderOption = 0);
    FakePlugIn& Install(const std::string& name, const std::string& exports, std::string_view version = "1.2.3.45");

    // Null if it was not registered.
    PlugIn* Register(FakePlugIn& fake, DWORD kind);
    // Leaves the fake's calls empty.
    ID_PlugIn& RegisterDecoder(FakePlugIn& fake);

    static platform::RegistryKey Key(std::wstring_view below = L"") {
        return {platform::RegistryKey(kPlugInRegistryRoot), below};
    }
    static void SetSwitch(std::wstring_view name, BYTE value) {
        Key().SetValue(name, platform::RegistryValue::FromBytes(&value, 1));
    }

    ScopedRegistry m_registry;
    ScratchFolder m_folder;
    std::list<FakePlugIn> m_fakes;
    std::unique_ptr<CPlugInManager> m_manager;
};

}  // namespace ovk::test
