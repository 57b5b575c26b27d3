#include "common/pimage/metadata/lens_names.h"

namespace ovk {
namespace {

#include "common/pimage/metadata/lens_name_rows.inc"

}  // namespace

std::span<const LensNameEntry> PentaxLensNames() {
    return kPentax;
}

std::span<const LensNameEntry> MinoltaSonyLensNames() {
    return kMinoltaSony;
}

std::span<const LensNameEntry> SamsungNXLensNames() {
    return kSamsungNX;
}

std::span<const NikonLensNameEntry> NikonLensNames() {
    return kNikon;
}

std::span<const LensNameEntry> CanonLensNames() {
    return kCanon;
}

}  // namespace ovk
