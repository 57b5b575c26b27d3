/*
 * Exports C entry points that hand out a new LensModifier, which the caller then owns, or null if
 * memory runs out, and that forward to the shared lens database.
 */
#include <new>

#include "companions/lens_library/lens_modifier.h"

#pragma GCC visibility push(default)
extern "C" {

[[gnu::visibility("default")]] ovk::CLensFunModWrapper* CreateLensFunModWrapper(ovk::LensDistortionProfile profile) {
    try {
        return std::make_unique<ovk::LensModifier>(std::move(profile)).release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const lfDatabase* RetrieveLensFunDB() {
    return ovk::RetrieveDatabase();
}

void ReleaseLensFunDB() {
    ovk::ReleaseDatabase();
}

}  // extern "C"
#pragma GCC visibility pop
