/*
 * Loads the lens-correction library at run time and looks up its functions by name. The
 * constructor does all the loading, and CreateModWrapper then only tests the pointer it left.
 */
#include "common/pimage/develop/corrections/geometry/lens_fun_loader.h"

#include <cstdlib>

namespace ovk {
namespace {

constexpr char kLibraryName[] = "Optivane.dll";

std::filesystem::path ConfiguredDirectory() {
    if (const char* directory = std::getenv(kLensLibraryDirectoryVariable)) return directory;
    return GetModuleFileName(platform::ModuleContaining(kLibraryName)).parent_path();
}

}  // namespace

CLensFunLoader::CLensFunLoader(const std::filesystem::path& directory)
    : m_module(LoadLibrary(directory / kLibraryName)) {
    if (!m_module) return;
    m_retrieveLensFunDB = GetProcAddress(m_module, "RetrieveLensFunDB");
    m_createModWrapper = platform::GetEntryPoint<CreateLensFunModWrapperProc>(m_module, "CreateLensFunModWrapper");
    m_releaseLensFunDB = GetProcAddress(m_module, "ReleaseLensFunDB");
}

const CLensFunLoader* CLensFunLoader::GetInstance() {
    // Built once, so a later change of the environment variable has no effect.
    static const CLensFunLoader instance(ConfiguredDirectory());
    return &instance;
}

std::unique_ptr<CLensFunModWrapper> CLensFunLoader::CreateModWrapper(LensDistortionProfile description) const {
    // The pointer is still null if the constructor returned early.
    return std::unique_ptr<CLensFunModWrapper>(m_createModWrapper ? m_createModWrapper(std::move(description))
                                                                  : nullptr);
}

}  // namespace ovk
