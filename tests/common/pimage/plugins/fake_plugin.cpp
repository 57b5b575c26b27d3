/*
 * Makes plug-in files for tests from a fixture module by spoiling the export names that were not
 * asked for and overwriting its version. A call into such a module comes back through
 * OnFixtureCall, which finds the fake by the module's file name; Dispatch then records the entry
 * point and runs the behaviour held in `on`. ManagerTest installs fakes in a scratch folder and
 * registers them with a manager that Restart can replace.
 */
#include "tests/common/pimage/plugins/fake_plugin.h"

#include <dlfcn.h>

#include <fstream>

namespace ovk::test {
namespace {

std::map<std::filesystem::path, FakePlugIn*> g_fakes;

// The loader no longer finds an export whose name has been spoilt in the file.
void KeepOnlyExports(std::string& module, const std::string& exports) {
    for (const char* prefix : {"IDP", "ID", "AMP", "AM", "CXP", "CX", "DCP", "DC", "IEP", "IE", "PXP", "PX", "IF"}) {
        // The leading null byte ties a match to the start of a stored string, so a prefix inside a
        // longer name is left alone.
        const std::string start = '\0' + std::string(prefix) + '_';
        for (std::size_t at = module.find(start); at != module.npos; at = module.find(start, at + 1)) {
            const std::string name = &module[at + 1];
            // Blanks on both sides compare whole names. One byte is overwritten in place, so
            // offsets in the file still hold.
            if ((' ' + exports + ' ').find(' ' + name + ' ') == exports.npos) module[at + 1] = 'x';
        }
    }
}

}  // namespace

extern "C" [[gnu::visibility("default")]] int OnFixtureCall(const void* module, const char* entry, void* first,
                                                            void* second, void* third) {
    return g_fakes.at(GetModuleFileName(platform::ModuleContaining(module)))->Dispatch(entry, {{first, second, third}});
}

int Throw(const Call&) {
    throw std::runtime_error("a fault in the plug-in");
}

Behaviour Answer(int code) {
    return [code](const Call&) { return code; };
}

Behaviour Describe(const void* record) {
    return [record](const Call& call) { return call.At<const void*>(0) = record, 0; };
}

FakePlugIn::FakePlugIn(const std::filesystem::path& file, const std::string& exports, std::string_view version)
    : m_file(file) {
    std::string module = platform::ReadFileBytes(FIXTURE_PLUGIN).value();
    KeepOnlyExports(module, exports);
    // An equal length keeps the offsets too; without the text in the module, replace throws.
    module.replace(module.find("1.2.3.45"), version.size(), version);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << module;
    g_fakes[file] = this;

    on["GetPlugInInfo"] = Describe(&info);
    on["OpenImage"] = on["OpenImageW"] = [this](const Call& call) { return call.At<void*>(1) = this, 0; };
}

FakePlugIn::~FakePlugIn() {
    // ManagerTest declares its manager after the fakes, so it is destroyed first, while its calls
    // still find them here.
    g_fakes.erase(m_file);
}

bool FakePlugIn::IsLoaded() const {
    return platform::LoadedModule(static_cast<HMODULE>(dlopen(m_file.c_str(), RTLD_NOW | RTLD_NOLOAD))) != nullptr;
}

std::string FakePlugIn::TakeCalls() {
    const std::scoped_lock lock(m_lock);
    return std::exchange(m_calls, {});
}

int FakePlugIn::Dispatch(const std::string& entry, const Call& call) {
    {
        // The lock ends before the behaviour runs, so a behaviour may call TakeCalls. Noting the
        // name first lists a call that throws as well.
        const std::scoped_lock lock(m_lock);
        m_calls += (m_calls.empty() ? "" : " ") + entry;
    }
    const auto behaviour = on.find(entry);
    return behaviour != on.end() ? behaviour->second(call) : 0;
}

void ManagerTest::Restart(PIMInitInfo request, DWORD encoderOption) {
    m_manager.reset();
    m_manager = std::make_unique<CPlugInManager>();
    m_manager->Init(request, encoderOption);
    m_manager->AddSearchFolder(m_folder.Path());
}

FakePlugIn& ManagerTest::Install(const std::string& name, const std::string& exports, std::string_view version) {
    // A list does not move its elements as it grows; g_fakes and the handlers hold their
    // addresses.
    return m_fakes.emplace_back(m_folder.Path() / name, exports, version);
}

PlugIn* ManagerTest::Register(FakePlugIn& fake, DWORD kind) {
    m_manager->RegisterPlugIns(kind, fake.Path());
    for (PlugIn* plugIn : m_manager->SnapshotPlugIns()) {
        if (platform::PathText(plugIn->File().path) == fake.Path()) return plugIn;
    }
    return nullptr;
}

ID_PlugIn& ManagerTest::RegisterDecoder(FakePlugIn& fake) {
    PlugIn* decoder = Register(fake, kDecoderPlugIns);
    if (!decoder) throw std::logic_error("not registered");
    fake.TakeCalls();
    return static_cast<ID_PlugIn&>(*decoder);
}

}  // namespace ovk::test
