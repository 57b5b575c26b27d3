// A RAW page develops with the white balance that its decoder saw, in the output profile that it asks for unless the
// page's settings choose one.

#include "common/pimage/develop/render/develop_entry.h"
#include "common/pimage/develop/settings/settings_reader.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{60, 40};

// Switches the colour profile section on and names a profile, so it overrides the decoder's. The
// entry and the expected develop both read this same text.
constexpr std::wstring_view kProPhoto =
    LR"(<command><parameters>
    <int id="ColorProfile.Active">1</int><string id="ColorProfile.ProfileName">ProPhoto.icm</string>
    <string id="Platform">win</string></parameters></command>)";

// Each row develops the mosaic through the entry and compares it with a plain Develop whose
// parameters and context are set up by hand.
TEST(DevelopEntry, ARawPageTakesTheDecodersProfileUnlessItsSettingsNameOne) {
    struct Case {
        const char* name;
        std::wstring_view settings;
        std::wstring_view decoderProfile;
        std::wstring_view developedIn;  // Empty for the default.
    };
    const CDIBPtr mosaic = RawMosaicOf(SceneImage(kSize.cx, kSize.cy, PixelFormat::RGBA64));
    // Holds the preceding row's picture. Neighbouring rows must differ, or a profile that had no
    // effect would still pass the comparison with Develop.
    CDIBPtr previous;
    for (const Case& each :
         {Case{"none asked", L"", L"", L""}, Case{"asked", L"", L"AdobeRGB1998.icc", L"AdobeRGB1998.icc"},
          Case{"asked and chosen", kProPhoto, L"AdobeRGB1998.icc", L"ProPhoto.icm"}}) {
        SCOPED_TRACE(each.name);
        // 1.25 and 0.75 are exact in binary, so these floats equal the doubles given to the
        // context below and the comparison can be exact.
        RawSource raw{.settings = SRGBCamera(), .multipliers = std::array<float, 4>{1.25f, 1, 0.75f, 1}};
        raw.settings.renderParams.SetOutputProfileName(each.decoderProfile);
        // The entry gets its own copy, so the mosaic stays intact for the Develop call below and
        // for the next rows.
        const CDIBPtr result =
            ApplyDevelopProcessing(CDIBFactory::CloneDIB(mosaic), {.raw = &raw, .settingsXml = each.settings});

        CDevelopParams params(true);
        if (!each.settings.empty()) LoadDevelopSettingsXML(each.settings, params);
        // The second row gets the decoder's profile here as if the settings had chosen it. The
        // third sets again what the XML loaded, and the first keeps the default.
        if (!each.developedIn.empty()) {
            params.ColorProfile.Active = 1;
            params.ColorProfile.ProfileName = each.developedIn;
        }
        CDevelopRenderContext context = RawContext();
        context.rawSettings = raw.settings;
        context.asShotMultipliers = {1.25, 1, 0.75, 1};
        EXPECT_TRUE(SameImage(result, Develop(mosaic, params, context)));
        if (previous) {
            EXPECT_FALSE(SameImage(result, previous));
        }
        previous = result;
    }
}

// The RAW core leaves its fourth samples 0; the develop makes them opaque, with or without the effects.
TEST(DevelopEntry, ARawDevelopIsOpaque) {
    const CDIBPtr mosaic = RawMosaicOf(SceneImage(kSize.cx, kSize.cy, PixelFormat::RGBA64));
    for (const bool skipEffects : {false, true}) {
        CDevelopParams params;
        params.SkipEffects = skipEffects;
        const CDIBPtr result = Develop(mosaic, params, RawContext());
        ASSERT_TRUE(result);
        for (int y = 0; y < kSize.cy; ++y) {
            // 65535 is the full value of a 16-bit sample, and the first pixel short of it ends the
            // test.
            for (int x = 0; x < kSize.cx; ++x) ASSERT_EQ(PixelAt(result, x, y)[3], 65535) << skipEffects;
        }
    }
}

}  // namespace
}  // namespace ovk::test
