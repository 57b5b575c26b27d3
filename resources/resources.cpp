// The module's version block, strings and dialog.
#include "platform/dialog.h"
#include "platform/version_resource.h"
#include "resources/resource_ids.h"

PLATFORM_VERSION_RESOURCE(R"(
    FileVersion = 1.0.0.1
    ProductVersion = 1.0.0.1
    [0409fde9]
    CompanyName = OVK Systems
    ProductName = Palimar
    FileDescription = HEIC Image Decoding Plug-in
)");

namespace ovk {
namespace {

using platform::ControlKind;
using platform::kNoControlId;

constexpr std::wstring_view kMakerNotice = L"Made by OVK Systems";

constexpr platform::StringResource kStrings[] = {
    {kPlugInNameString, L"HEIC Image Decoding Library"},
    {kFormatDescriptionString, L"HEIC Image"},
    {kAirbrushNameString, L"Airbrush"},
};

// Each entry gives an id, a kind, a text, a position and a size, and for the icon also the
// resource to show. The version text is a pattern with a %s to fill in, so that control has an id
// of its own. The group box ends at 7 + 78 = 85, above the button at 99, and the other three
// controls lie inside it.
constexpr platform::ControlTemplate kAboutControls[] = {
    {IDOK, ControlKind::DefaultButton, L"OK", {62, 99}, {50, 14}},
    {kNoControlId, ControlKind::GroupBox, L"HEIC Image Decoding Plug-in", {15, 7}, {151, 78}},
    {kVersionControl, ControlKind::CenteredText, L"Version %s", {46, 21}, {84, 8}},
    {kNoControlId, ControlKind::Icon, L"", {75, 39}, {21, 20}, kPlugInIcon},
    {kNoControlId, ControlKind::Text, kMakerNotice, {47, 72}, {106, 8}},
};

constexpr platform::DialogTemplate kDialogs[] = {
    {kAboutDialog, L"About Palimar", L"Microsoft Sans Serif", 8, {181, 130}, kAboutControls},
};

// The address of kStrings serves to find the module these tables lie in.
const platform::ModuleResources kResources(platform::ModuleContaining(kStrings), kStrings, kDialogs);

}  // namespace
}  // namespace ovk
