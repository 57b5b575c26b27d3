// White balance of an image that is RGB already.
#pragma once

#include "common/pimage/develop/settings/develop_settings.h"
#include "common/pimage/develop/settings/selective_masks.h"

namespace ovk {

// The gains that undo a light of that temperature and tint, at a `strength` of 1; all 1 if both are 0.
ChannelGains CalcWhiteBalanceMultipliers(int kelvin, int tint, double strength);

// Those of the WhiteBalance section, at its own strength; all 1 if it is off or as shot.
ChannelGains GetWhiteBalanceMultipliers(const DevelopSettings& settings);

// Whether the section names a white of its own.
bool HasCustomWhite(const DevelopSettings& settings);

}  // namespace ovk
