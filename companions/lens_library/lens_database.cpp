/*
 * Keeps one lensfun database for the whole process and looks up lens corrections in it.
 * FindCalibration copies what the database says about a profile's lens, then lets the profile's
 * own terms replace it. RetrieveDatabase and ReleaseDatabase count the outside users, and the last
 * release unloads the database. A later lookup or retrieval loads it again. One mutex guards the
 * database and the count.
 */
#include "companions/lens_library/lens_database.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "platform/text.h"

// GCC and clang announce AddressSanitizer in different ways.
#if defined(__SANITIZE_ADDRESS__)
#define PALIMAR_CHECKS_LEAKS
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PALIMAR_CHECKS_LEAKS
#endif
#endif

#ifdef PALIMAR_CHECKS_LEAKS
#include <sanitizer/lsan_interface.h>
#endif

namespace ovk {
namespace {

// Also held during a search, which writes its scores into the entries.
std::mutex g_mutex;
std::unique_ptr<lfDatabase> g_database;
// Counts successful calls of RetrieveDatabase only. Lookups load the database without being
// counted.
int g_retrievals = 0;

// The caller must hold g_mutex. After a failed load the pointer is null again, so the next call
// makes a new attempt.
const lfDatabase* LoadedDatabase() {
    if (!g_database) {
        g_database = std::make_unique<lfDatabase>();
#ifdef PALIMAR_CHECKS_LEAKS
        // lensfun 0.3.3 leaks the name of its folder at each load.
        const __lsan::ScopedDisabler ignoreLeaks;
#endif
        if (g_database->Load() != LF_NO_ERROR) g_database.reset();
    }
    return g_database.get();
}

// The first entry that `search(maker, model)` lists. Makers are spelled in many ways, so the model alone may decide.
template <class Entry, class Search>
const Entry* BestMatch(const CStringW& maker, const CStringW& model, const Search& search) {
    if (model.IsEmpty()) return nullptr;
    const std::string modelText = platform::ToUtf8(model.View());
    const Entry** list = maker.IsEmpty() ? nullptr : search(platform::ToUtf8(maker.View()).c_str(), modelText.c_str());
    // Reached without a maker, or if maker and model together found nothing.
    if (!list) list = search(nullptr, modelText.c_str());
    // Frees the list alone. The entries belong to the database, so the returned pointer outlives
    // the list.
    const std::unique_ptr<const Entry*[], decltype(&lf_free)> matches(list, lf_free);
    return matches ? matches[0] : nullptr;
}

// Everything needed is copied while the lock is held, since another thread may unload the database
// right afterwards.
LensCalibration LookUp(const LensDistortionProfile& profile) {
    const auto focalLength = static_cast<float>(profile.m_dFocalLength);
    // Tested after the conversion to float, for which a large double may be out of range.
    if (profile.m_strLensModel.IsEmpty() || !std::isfinite(focalLength)) return {};
    const std::scoped_lock lock(g_mutex);
    const lfDatabase* const database = LoadedDatabase();
    if (!database) return {};
    // An unknown camera does not end the search. The lens is then sought without one, and its own
    // crop factor stands in for the camera's.
    const auto* camera =
        BestMatch<lfCamera>(profile.strCameraMaker, profile.m_strCameraModel,
                            [&](auto maker, auto model) { return database->FindCamerasExt(maker, model); });
    const auto* lens = BestMatch<lfLens>(profile.m_strLensMaker, profile.m_strLensModel, [&](auto maker, auto model) {
        return database->FindLenses(camera, maker, model);
    });
    if (!lens) return {};

    LensCalibration found{.cameraCropFactor = camera ? camera->CropFactor : lens->CropFactor,
                          .cropFactor = lens->CropFactor,
                          .aspectRatio = lens->AspectRatio,
                          .centerX = lens->CenterX,
                          .centerY = lens->CenterY};
    // The optional is filled first to give lensfun a place to write, and emptied again if there is
    // no data. It thus has a value only if there is a correction.
    if (!lens->InterpolateDistortion(focalLength, found.distortion.emplace())) found.distortion.reset();
    if (!lens->InterpolateTCA(focalLength, found.lateralColor.emplace())) found.lateralColor.reset();
    return found;
}

// `last` is the highest model number that lensfun knows.
template <class Calibration, class Model, class Terms>
void TakeOwnTerms(int model, Model last, const Terms& terms, std::optional<Calibration>& calibration) {
    const auto isFinite = [](double term) { return std::isfinite(static_cast<float>(term)); };
    // All or nothing: an unknown model number or a single term that is not finite as a float, such
    // as 1e300, leaves the database's calibration in force.
    if (model <= 0 || model > last || !std::ranges::all_of(terms, isFinite)) return;
    calibration.emplace().Model = static_cast<Model>(model);
    std::ranges::copy(terms, calibration->Terms);
}

}  // namespace

// Works without a database or a match too: the profile's terms then go with the default crop
// factors and centre.
LensCalibration FindCalibration(const LensDistortionProfile& profile) {
    LensCalibration calibration = LookUp(profile);
    TakeOwnTerms(profile.m_eDistModel, LF_DIST_MODEL_PTLENS, profile.m_dDistortionTerms, calibration.distortion);
    TakeOwnTerms(profile.m_eTCAModel, LF_TCA_MODEL_POLY3, profile.m_dTCATerms, calibration.lateralColor);
    return calibration;
}

// A null result is not counted, so it must not be matched by a release.
const lfDatabase* RetrieveDatabase() {
    const std::scoped_lock lock(g_mutex);
    const lfDatabase* const database = LoadedDatabase();
    if (database) ++g_retrievals;
    return database;
}

void ReleaseDatabase() {
    const std::scoped_lock lock(g_mutex);
    // A surplus release is ignored and cannot make the count negative.
    if (g_retrievals > 0 && --g_retrievals == 0) g_database.reset();
}

}  // namespace ovk
