#include "common/pimage/develop/settings/develop_params.h"

namespace ovk {

CDevelopParams::CDevelopParams(bool applyDefaultRawSettings) {
    if (applyDefaultRawSettings) Reset(true);
}

CDevelopParams::CDevelopParams(const CDevelopParams& other) : CFilterParams(other), DevelopSettings(other) {}

CDevelopParams& CDevelopParams::operator=(const CDevelopParams& other) {
    CFilterParams::operator=(other);
    DevelopSettings::operator=(other);
    return *this;
}

bool CDevelopParams::IsEqual(const CFilterParams& other) const {
    const auto* recipe = dynamic_cast<const CDevelopParams*>(&other);
    return recipe && DevelopSettings::operator==(*recipe);
}

std::unique_ptr<CFilterParams> CDevelopParams::Clone() const {
    return std::make_unique<CDevelopParams>(*this);
}

}  // namespace ovk
