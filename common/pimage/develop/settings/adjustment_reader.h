#pragma once

#include "common/pimage/develop/settings/settings_document.h"
#include "common/pimage/develop/settings/settings_mask.h"

namespace ovk {

// Reads each group of local adjustments whose Active key the document holds, and raises its flag.
void ReadAdjustmentGroups(const CEITCCXMLParser& document, DevelopSettings& settings, CDevelopSettingsMask& mask);

}  // namespace ovk
