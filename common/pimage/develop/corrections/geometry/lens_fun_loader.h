#pragma once

#include <filesystem>
#include <memory>

#include "common/pimage/filters/geometry/lens_mod_wrapper.h"
#include "platform/module.h"

namespace ovk {

// The environment variable that names the lens-correction library's folder by its absolute path. Unset, it is the
// folder of this module.
inline constexpr const char* kLensLibraryDirectoryVariable = "PALIMAR_LENS_LIBRARY_DIRECTORY";

// The way to the lens-correction library, whose absence is normal and silent. A loaded library is never freed.
class CLensFunLoader {
public:
    explicit CLensFunLoader(const std::filesystem::path& directory);

    // The loader of the process. It looks for the library once, at the first call.
    static const CLensFunLoader* GetInstance();

    // Null without the library. The result is not yet initialised.
    std::unique_ptr<CLensFunModWrapper> CreateModWrapper(LensDistortionProfile description) const;

private:
    HMODULE m_module = nullptr;
    CreateLensFunModWrapperProc* m_createModWrapper = nullptr;
    // Part of the library's interface, though nothing here needs its database.
    void* m_retrieveLensFunDB = nullptr;
    void* m_releaseLensFunDB = nullptr;
};

}  // namespace ovk
