#pragma once

#include "common/pimage/develop/settings/develop_settings.h"
#include "common/pimage/filters/framework/filter_params.h"

namespace ovk {

// The recipe of one develop run, as a record that can travel through the filter framework. One thread at a time.
class CDevelopParams final : public CFilterParams, public DevelopSettings {
public:
    // A neutral recipe, or one that starts from the user's default RAW settings.
    explicit CDevelopParams(bool applyDefaultRawSettings = false);
    CDevelopParams(const CDevelopParams& other);
    CDevelopParams& operator=(const CDevelopParams& other);

    // Reset() restores the common filter fields, and Reset(applyDefaultRawSettings) the recipe.
    using CFilterParams::Reset;
    using DevelopSettings::Reset;

    // Compares the recipes, and not the common filter fields.
    bool IsEqual(const CFilterParams& other) const override;
    std::unique_ptr<CFilterParams> Clone() const override;

    // Leaves out the effects stage. It belongs to this object: it is neither copied, assigned nor compared.
    int SkipEffects = 0;
};

}  // namespace ovk
