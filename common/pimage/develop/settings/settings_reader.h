// Turns a settings document into a recipe.
//
// What a document does not hold stays as it was, with these exceptions: the style section's blend modes and colours,
// UseStoredCurves, the red eyes and the colour profile always come from the document, and so do the blend mode of a
// look-up table and the overlay of an enabled adjustment that it holds. Strokes are appended.
//
// Afterwards every count fits its array, every number is finite, and a look-up table is either a whole cube or empty.
#pragma once

#include <string_view>

#include "common/pimage/develop/settings/settings_document.h"
#include "common/pimage/develop/settings/settings_mask.h"

namespace ovk {

// Sets `mask` to the parts that the document holds, unless it is of the flat form (see ReadLegacyDevelopSettings).
// False, with nothing changed, if the text cannot be parsed.
bool ReadDevelopSettingsXML(std::wstring_view xml, DevelopSettings& settings, CDevelopSettingsMask& mask);

// The same for a caller that has no use for the mask.
bool LoadDevelopSettingsXML(std::wstring_view xml, DevelopSettings& settings);

// Reads a document that is not of the flat form, and answers the parts that it holds.
CDevelopSettingsMask ReadDevelopSettings(const CEITCCXMLParser& document, DevelopSettings& settings);

}  // namespace ovk
