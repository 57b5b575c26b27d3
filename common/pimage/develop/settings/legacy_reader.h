// The older, flat form of the settings document: keys without sections, in units of their own.
#pragma once

#include <string_view>

#include "common/pimage/develop/settings/settings_document.h"
#include "common/pimage/develop/settings/settings_mask.h"

namespace ovk {

bool IsLegacyDocument(const CEITCCXMLParser& document);

// Resets `settings` with the default RAW settings and reads a flat document over them; false if the document is not
// flat. Raises no flag of `mask`, and clears that of the colour profile unless the document names a built-in one.
bool ReadLegacyDevelopSettings(const CEITCCXMLParser& document, DevelopSettings& settings, CDevelopSettingsMask& mask);

// Reads only the camera curves, and answers whether there are four of at least two nodes each. With null, answers
// whether the text has a node space for them.
bool ReadLegacyCameraCurvesXML(std::wstring_view xml, LegacyCameraCurveSet* curves);

}  // namespace ovk
