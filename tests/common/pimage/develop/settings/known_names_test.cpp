/*
 * Checks two lookups of names, MapLensName and IsBuiltInOutputProfile. Each is given the names it
 * must recognise and then slightly altered ones that it must not. Together the cases fix the
 * matching as exact: letter case, a trailing space or a missing first letter are enough to make a
 * name unknown. An unknown lens name comes back unchanged, while an unknown profile is simply
 * refused.
 */
#include "common/pimage/develop/settings/known_names.h"

#include <gmock/gmock.h>

#include <cwctype>

namespace ovk {
namespace {

TEST(KnownNames, EveryLensAliasMapsToItsDatabaseNameAndNoFurther) {
    // The name to be looked up stands on the left, the wanted result on the right. A new alias
    // needs a right side that is not itself an alias, or the second check in the loop fails.
    const std::pair<std::wstring, std::wstring> aliases[] = {
        {L"Nikon AF-S DX Nikkor 16-80mm f/2.8-4.0E ED VR", L"Nikon AF-S DX Nikkor 16-80mm f/2.8-4E ED VR"},
        {L"Nikon AI-S Nikkor 24mm f/2.0", L"Nikon AI-S Nikkor 24mm f/2"},
        {L"Nikon AI-S Nikkor 28mm f/2.0", L"Nikon AI-S Nikkor 28mm f/2"},
        {L"Nikon AI-S Nikkor 35mm f/2.0", L"Nikon AI-S Nikkor 35mm f/2"},
        {L"Nikon Nikkor 50mm f/2.0", L"Nikon Nikkor 50mm f/2"},
        {L"Nikon AI-S Nikkor 135mm f/2.0", L"Nikon AI-S Nikkor 135mm f/2"},
        {L"Nikon AI-S Nikkor 500mm f/8.0 Reflex", L"Nikon AI-S Nikkor 500mm f/8 Reflex"},
        {L"Olympus M.Zuiko Digital 45mm f/1.2", L"Olympus M.Zuiko Digital ED 45mm f/1.2 Pro"},
        {L"Olympus M.Zuiko Digital 17mm f/1.2", L"Olympus M.Zuiko Digital ED 17mm f/1.2 Pro"},
        {L"Olympus M.Zuiko Digital 25mm f/1.2", L"Olympus M.Zuiko Digital ED 25mm f/1.2 Pro"},
        {L"Olympus M.Zuiko Digital ED 12-40mm f/2.8", L"Olympus M.Zuiko Digital ED 12-40mm f/2.8 Pro"},
        {L"Olympus M.Zuiko Digital 14-42mm f/3.5-5.6 EZ", L"Olympus M.Zuiko Digital ED 14-42mm f/3.5-5.6 EZ"},
        {L"Olympus M.Zuiko Digital 60mm f/2.8 Macro", L"Olympus M.Zuiko Digital ED 60mm f/2.8 Macro"},
        {L"Lumix G Vario 7-14mm f/4.0", L"Lumix G Vario 7-14mm f/4.0 Asph."},
        {L"Lumix G Vario PZ 45-175mm f/4.0-5.6 Asph. OIS", L"Lumix G X Vario PZ 45-175mm f/4.0-5.6 Asph. Power OIS"},
        {L"Leica DG Summilux 15mm f/1.7", L"Leica DG Summilux 15mm f/1.7 Asph."},
        {L"Lumix G Vario 12-32 f/3.5-5.6", L"Lumix G Vario 12-32mm f/3.5-5.6 Asph. Mega OIS"},
        {L"Lumix G 25mm f/1.7", L"Lumix G 25mm f/1.7 Asph."},
        {L"Canon PowerShot A80 & compatibles, with Tiffen .56x converter",
         L"Canon PowerShot A80 & compatibles, with Tiffen 0.56x converter"},
        {L"Canon EF 28-70mm f/2.8L", L"Canon EF 28-70mm f/2.8L USM"},
        {L"Canon EF 50mm f/1.4", L"Canon EF 50mm f/1.4 USM"},
        {L"Canon EF-S 60mm f/2.8 Macro", L"Canon EF-S 60mm f/2.8 Macro USM"},
        {L"Canon EF 100mm f/2.8 USM Macro", L"Canon EF 100mm f/2.8L Macro IS USM"},
        {L"Canon EF 135mm f/2.0L USM", L"Canon EF 135mm f/2L"},
        {L"Sony DT 16-50mm f/2.8 SSM", L"Sony DT 16-50mm f/2.8 SSM (SAL1650)"},
        {L"FE 50mm F1.8", L"FE 50mm f/1.8"},
        {L"Sigma 12-24mm f/4.5-5.6 EX DG", L"Sigma 12-24mm f/4.5-5.6 EX DG HSM"},
        {L"Sigma 50-500mm f/4.5-6.3 DG OS HSM", L"Sigma 50-500mm f/4.5-6.3 APO DG OS HSM"},
        {L"30mm f/1.4 DC DN | Contemporary 016", L"SIGMA 30mm f/1.4 DC DN | C 016"},
        {L"FE 24-105mm F4 G OSS", L"FE 24-105mm f/4 G OSS"},
        {L"Sigma DT 18-300mm f/3.5-6.3 DC Macro", L"Sigma 18-300mm f/3.5-6.3 DC Macro OS HSM"},
        {L"Tamron SP AF 28-75mm f/2.8 XR Di LD Aspherical (IF) Macro",
         L"Tamron SP AF 28-75mm f/2.8 XR Di LD Aspherical (IF)"},
        {L"Tamron SP 70-300mm f/4-5.6 Di VC USD", L"Tamron SP 70-300mm f/4.0-5.6 Di VC USD (A005)"},
        {L"Tamron SP 24-70mm f/2.8 Di VC USD G2 A032", L"Tamron SP 24-70mm F/2.8 Di VC USD G2 (A032)"},
        {L"Tamron SP 150-600mm f/5-6.3 Di VC USD", L"Tamron SP AF 150-600mm f/5-6.3 Di VC USD (A011)"},
        {L"Voigtlander Super Wide Heliar III", L"Voigtl\u00E4nder Super Wide-Heliar 15mm f/4.5 III"},
    };
    for (const auto& [reported, database] : aliases) {
        EXPECT_EQ(MapLensName(reported), database);
        // A result fed back in must stay as it is, so one lookup is enough and aliases never form
        // a chain.
        EXPECT_EQ(MapLensName(database), database);
        std::wstring lower = reported;
        for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
        // Every alias has a capital letter, so the lower-case form always differs from it. "FE
        // 50mm F1.8" is mapped, but "fe 50mm f1.8" has to come back as it went in.
        EXPECT_EQ(MapLensName(lower), lower);
        // Spaces are not trimmed for the lookup, and the one at the end is still there in the
        // result.
        EXPECT_EQ(MapLensName(reported + L" "), reported + L" ");
    }
    EXPECT_EQ(MapLensName(L""), L"");
}

TEST(KnownNames, OnlyTheFourBuiltInProfilesAreOutputProfiles) {
    for (const std::wstring name :
         {L"sRGB Color Space Profile.icm", L"ProPhoto.icm", L"ColorMatchRGB.icc", L"AdobeRGB1998.icc"}) {
        EXPECT_TRUE(IsBuiltInOutputProfile(name)) << name;
        std::wstring upper = name;
        for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
        // Profile names are compared with their case as well, even though they look like file
        // names.
        EXPECT_FALSE(IsBuiltInOutputProfile(upper)) << upper;
        // With the first letter gone, "roPhoto.icm" must fail, so matching the end of a name is
        // not enough. A caller that has a path must cut out the file name first.
        EXPECT_FALSE(IsBuiltInOutputProfile(name.substr(1))) << name;
    }
    EXPECT_FALSE(IsBuiltInOutputProfile(L""));
}

}  // namespace
}  // namespace ovk
