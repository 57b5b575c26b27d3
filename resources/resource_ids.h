/*
 * Numbers shared by the icon, string and dialog tables, so that a dialog can show an icon drawn
 * elsewhere.
 */
#pragma once

namespace ovk {

inline constexpr unsigned kPlugInNameString = 1;
inline constexpr unsigned kFormatDescriptionString = 3;
inline constexpr unsigned kAirbrushNameString = 8211;

inline constexpr unsigned kPlugInIcon = 101;

inline constexpr unsigned kAboutDialog = 102;
inline constexpr int kVersionControl = 1000;

}  // namespace ovk
