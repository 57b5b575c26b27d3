/*
 * Feeds small XML documents to the settings readers and checks the resulting recipe and section
 * mask. Many cases go through Parsed, which exposes both; those that depend on earlier values fill
 * a DevelopSettings first and call the reader directly. The default raw settings are tested
 * through values written to the registry. Their results are kept for the life of the process, so
 * the order of writes and reads matters there.
 */
#include <gmock/gmock.h>

#include <climits>
#include <thread>

#include "common/pimage/develop/settings/default_raw_settings.h"
#include "common/pimage/develop/settings/develop_params.h"
#include "platform/registry_key.h"
#include "tests/common/pimage/develop/settings/document_builder.h"
#include "tests/support/sandbox.h"

namespace ovk::test {
namespace {

using testing::ElementsAre;

// A successful read without stored curves turns UseStoredCurves off, as the next test shows, so
// the 1 here tells that the failed read stopped before touching the settings.
TEST(SettingsReader, TextThatCannotBeParsedChangesNothing) {
    DevelopSettings settings;
    CDevelopSettingsMask mask(true);
    EXPECT_FALSE(ReadDevelopSettingsXML(L"<command", settings, mask));
    EXPECT_EQ(mask, CDevelopSettingsMask(true));
    EXPECT_EQ(settings.Lighting.UseStoredCurves, 1);
}

TEST(SettingsReader, KeepsWhatIsMissingExceptForWhatItAlwaysStores) {
    DevelopSettings settings;
    // The sevens and threes are marks: a field that still has its mark was left alone by the
    // reader, one that lost it was rewritten.
    settings.Exposure.Contrast = settings.Style.AddColorColor = settings.Style.GrainSize = settings.LUT.BlendMode = 7;
    settings.Exposure.Version = settings.Vignette.Version = 3;
    settings.RedEye.EyeSizes = {0.1};
    const std::wstring text = Document(
        Real(L"Exposure.Exposure", 1) + Int(L"Exposure.Version", 2) + Text(L"Platform", L"mac") +
        Int(L"SkinTune.Glow", 1) + Int(L"Crop.Active", 1) + Int(L"TuningBrushes.Active", 1) +
        Int(L"TuningBrushes.[1].Enabled", 1) + Int(L"TuningBrushes.[1].NumStrokes", 1) +
        Text(L"TuningBrushes.[1][0]", L"s") + Int(L"TuningBrushes.[2].Temp", 5) + Int(L"DetailBrushes.[0].Enabled", 1) +
        Int(L"CameraCurves.RGBNodeCount", 4) + Reals(L"Lighting.Trevamo.DarkeningEQPoints", L"1 5"));
    // The same settings go through two loads, so the one stroke of adjustment 1 ends up in the
    // list twice: strokes are appended, not replaced.
    ASSERT_TRUE(LoadDevelopSettingsXML(text, settings) && LoadDevelopSettingsXML(text, settings));

    EXPECT_THAT((std::array{settings.Exposure.Contrast, settings.Style.GrainSize, settings.LUT.BlendMode}),
                testing::Each(7));
    // The zeros have different causes. AddColorColor and the curve tables are missing, Temp comes
    // without its adjustment's Enabled, Enabled without its group's Active, and the node count
    // under CameraCurves is not taken over.
    EXPECT_THAT((std::array{settings.Style.AddColorColor, settings.Lighting.UseStoredCurves,
                            settings.TuningBrushes.Adjustments[2].Temp, settings.DetailBrushes.Adjustments[0].Enabled,
                            settings.BrightnessContrastCurves.RGB.NodeCount}),
                testing::Each(0));
    // The version is stamped rather than copied: Exposure says 2 and comes out as 9. Vignette is
    // not in the document and keeps its 3, while SkinTune, present without a version, gets -1.
    EXPECT_THAT((std::array{settings.Exposure.Version, settings.Vignette.Version, settings.SkinTune.Version}),
                ElementsAre(9, 3, -1));
    EXPECT_EQ(settings.Platform, SettingsPlatform::Windows);
    EXPECT_EQ(settings.Crop.ProportionOrientation, -1);
    EXPECT_EQ(settings.Lighting.Trevamo.DarkeningEQPoints[0], 0.0);
    EXPECT_TRUE(settings.RedEye.EyeSizes.empty());
    EXPECT_EQ(settings.TuningBrushes.Adjustments[1].OverlayHue, 0.0f);
    EXPECT_EQ(settings.TuningBrushes.Adjustments[1].Strokes.size(), 2u);
}

TEST(SettingsReader, UpgradesOldValues) {
    const std::wstring amounts = Real(L"NoiseReduction.Luma", 40) + Real(L"NoiseReduction.Color", 20);
    // With no version, or with 5, an amount of 40 becomes 20, 20 becomes 15 and the strength is
    // 0.5. With version 6, or with LumaStrength given, the amounts stay as they are.
    const std::pair<std::wstring, std::array<double, 3>> noiseCases[] = {
        {L"", {20, 15, 0.5}},
        {Int(L"NoiseReduction.Version", 5), {20, 15, 0.5}},
        {Int(L"NoiseReduction.Version", 6), {40, 20, 1.0}},
        {Real(L"NoiseReduction.LumaStrength", 0.8), {40, 20, 0.8}},
    };
    for (const auto& [extra, expected] : noiseCases) {
        const auto noise = Parsed(amounts + extra).NoiseReduction;
        EXPECT_EQ((std::array{noise.Luma, noise.Color, noise.LumaStrength}), expected) << extra;
    }
    EXPECT_EQ(Parsed(Int(L"AdvancedHSL.Mode", -1) + Int(L"AdvancedHSL.Version", 5)).AdvancedHSL.Mode, 0);
    EXPECT_EQ(Parsed(Int(L"AdvancedHSL.Mode", -1) + Int(L"AdvancedHSL.Version", 6)).AdvancedHSL.Mode, -1);

    // CameraCurves values land in BrightnessContrastCurves, where the newer key wins if both are
    // given: green ends at 3, red at the old 2. The old elements switch the curves on even with
    // CameraCurves.Active at 0.
    const Parsed old(
        Int(L"CameraCurves.Active", 0) + Real(L"CameraCurves.RGamma", 2) + Real(L"CameraCurves.GGamma", 2) +
        Real(L"BrightnessContrastCurves.GGamma", 3) + Int(L"LensDistortion.bActive", 1) +
        Int(L"LensDistortion.bLegacyScaleCalculation", 0) +
        Text(L"LensDistortion.AutoLensCorrectionParams.m_strLensModel", L"Voigtlander Super Wide Heliar III"));
    const auto& curves = old.BrightnessContrastCurves;
    EXPECT_TRUE(curves.Active && curves.UseLegacyCameraCurve && old.LensDistortion.bLegacyScaleCalculation);
    EXPECT_THAT((std::array{curves.R.Gamma, curves.G.Gamma}), ElementsAre(2, 3));
    EXPECT_EQ(old.LensDistortion.AutoLensCorrectionParams.m_strLensModel.View(),
              u"Voigtl\u00E4nder Super Wide-Heliar 15mm f/4.5 III");
}

// Old camera curves stand for the legacy scale only where the lens correction is on; elsewhere the key decides. Each
// recipe starts from the other value, so that a key left unread shows.
TEST(SettingsReader, OldCameraCurvesTakeTheLegacyLensScaleOnlyWithTheLensCorrectionOn) {
    const struct {
        std::wstring cameraCurves;
        int active;
        int key;
        int legacyScale;
    } cases[] = {
        {Int(L"CameraCurves.Active", 0), 1, 0, 1},
        {Int(L"CameraCurves.Active", 1), 0, 0, 0},
        {Int(L"CameraCurves.Active", 0), 0, 1, 1},
        {L"", 1, 0, 0},
        {L"", 0, 1, 1},
    };
    for (const auto& [cameraCurves, active, key, legacyScale] : cases) {
        const std::wstring elements =
            cameraCurves + Int(L"LensDistortion.bActive", active) + Int(L"LensDistortion.bLegacyScaleCalculation", key);
        DevelopSettings settings;
        settings.LensDistortion.bLegacyScaleCalculation = !legacyScale;
        CDevelopSettingsMask mask;
        ASSERT_TRUE(ReadDevelopSettingsXML(Document(elements), settings, mask));
        EXPECT_EQ(settings.LensDistortion.bLegacyScaleCalculation, legacyScale) << elements;
    }
}

// The first name is not active, the second is active but differs in case. Both leave the default
// profile and an empty mask, so names are matched with their case.
TEST(SettingsReader, AcceptsOnlyAnActiveBuiltInProfile) {
    for (const auto& [name, active] : {std::pair{L"AdobeRGB1998.icc", 0}, {L"adobergb1998.icc", 1}}) {
        const Parsed parsed(Text(L"ColorProfile.ProfileName", name) + Int(L"ColorProfile.Active", active));
        EXPECT_TRUE(parsed.ColorProfile == CDevelopColorProfileParams());
        EXPECT_EQ(parsed.mask.Pack(), 0u);
    }
}

// The document's Active alone says whether a built-in profile is used; the record's own name stands in for a missing
// one.
TEST(SettingsReader, ReadsAProfileOnlyWhenTheDocumentSwitchesItOn) {
    // Active is more than a boolean: the document's 3 is kept as 3. A name that is not built in,
    // such as Other.icc, switches the profile off and clears the name.
    const struct {
        const wchar_t* recorded;
        std::wstring elements;
        int active;
        const wchar_t* name;
    } cases[] = {
        {L"", Text(L"ColorProfile.ProfileName", L"ProPhoto.icm"), 0, L""},
        {L"ProPhoto.icm", Text(L"ColorProfile.ProfileName", L"AdobeRGB1998.icc"), 0, L""},
        {L"ProPhoto.icm", L"", 0, L""},
        {L"ProPhoto.icm", Int(L"ColorProfile.Active", 1), 1, L"ProPhoto.icm"},
        {L"", Text(L"ColorProfile.ProfileName", L"ColorMatchRGB.icc") + Int(L"ColorProfile.Active", 3), 3,
         L"ColorMatchRGB.icc"},
        {L"ProPhoto.icm", Text(L"ColorProfile.ProfileName", L"Other.icc") + Int(L"ColorProfile.Active", 1), 0, L""},
    };
    for (const auto& [recorded, elements, active, name] : cases) {
        DevelopSettings settings;
        settings.ColorProfile.ProfileName = recorded;
        // Starting switched on, with version 4, exposes a reader that leaves the record as it was:
        // the rows expecting 0 would then still see 1.
        settings.ColorProfile.Active = 1;
        settings.ColorProfile.Version = 4;
        CDevelopSettingsMask mask;
        ASSERT_TRUE(ReadDevelopSettingsXML(Document(elements), settings, mask));
        EXPECT_EQ(settings.ColorProfile.Active, active) << elements;
        EXPECT_EQ(settings.ColorProfile.ProfileName, name) << elements;
        EXPECT_EQ(mask.Has(SettingsFlag::ColorProfile), active != 0) << elements;
        EXPECT_EQ(settings.ColorProfile.Version, active != 0 ? 9 : 4) << elements;
    }
}

TEST(SettingsReader, LimitsCountsToTheRoomAndToTheDocument) {
    const auto count = [](int value) { return Int(L"ToneCurves.RNodeCount", value); };
    const auto x = [](const std::wstring& text) { return Reals(L"ToneCurves.RNodesX", text); };
    // The count is the least of the stated number, the values really present and the room of 256,
    // and not below 0. A stated 5 with three x values gives 3; an array claiming two billion
    // entries but holding two gives 2, even without RNodeCount.
    const std::pair<std::wstring, int> cases[] = {
        {count(5), 5},
        {count(INT_MAX), 256},
        {count(-3), 0},
        {count(5) + x(L"3 0 0.5 1"), 3},
        {x(L"2000000000 0 1"), 2},
        {x(Repeated(300, L"1")), 256},
        {x(L"2 0 1") + Reals(L"ToneCurves.RNodesY", L"3 0 1 1"), 2},
    };
    for (const auto& [elements, expected] : cases)
        EXPECT_EQ(Parsed(elements).ToneCurves.R.NodeCount, expected) << elements;

    const auto hsl = Parsed(Int(L"AdvancedHSL.NumSaturationNodes", 3) + Int(L"AdvancedHSL.iNumBrightnessNodes", 4) +
                            Int(L"AdvancedHSL.iNumHueNodes", 999))
                         .AdvancedHSL;
    EXPECT_THAT((std::array{hsl.NumSaturationNodes, hsl.NumBrightnessNodes, hsl.NumHueNodes}), ElementsAre(3, 4, 256));

    // Stored curves need exactly 256 values. One too few or too many in the first table turns them
    // off although the second is complete.
    for (const int length : {255, 257}) {
        const Parsed parsed(Reals(L"Lighting.BrighteningCurve", Repeated(length, L"2")) +
                            Reals(L"Lighting.DarkeningCurve", Repeated(256, L"2")));
        EXPECT_FALSE(parsed.Lighting.UseStoredCurves || parsed.mask.Has(SettingsFlag::Lighting));
    }

    // The shorter position array sets the number of eyes: Y claims nine values but holds two, so
    // the third x, size and amount are dropped.
    const auto eyes = Parsed(Int(L"RedEye.EyeCount", INT_MAX) + Reals(L"RedEye.EyePositionsX", L"3 1 2 3") +
                             Reals(L"RedEye.EyePositionsY", L"9 4 5") + Reals(L"RedEye.EyeSizes", L"3 6 7 8") +
                             Reals(L"RedEye.EyeDarkeningAmounts", L"3 9 10 11"))
                          .RedEye;
    EXPECT_THAT(eyes.EyePositions, ElementsAre(testing::FieldsAre(1, 4), testing::FieldsAre(2, 5)));
    EXPECT_THAT(eyes.EyeSizes, ElementsAre(6, 7));
    EXPECT_THAT(eyes.EyeDarkeningAmounts, ElementsAre(9, 10));

    std::wstring strokes = Int(L"CloneHeal.Active", 1) + Int(L"CloneHealBrushes.NumStrokes", INT_MAX);
    // Each stroke's text is its own index, so the result shows which were read. They come back in
    // numeric order, 2 before 10, and 02, -1 and 2147483647 are left out.
    for (const std::wstring number : {L"10", L"2", L"02", L"-1", L"2147483647", L"5000"}) {
        strokes += Text(L"CloneHealBrushes.[" + number + L"]", number);
    }
    EXPECT_THAT(Parsed(strokes).CloneHeal.Strokes, ElementsAre(L"2", L"10", L"5000"));
}

TEST(SettingsReader, SkipsALookUpTableThatIsNoWholeCube) {
    // A table needs three equal positive extents and edge cubed times three floats, so edge 2 asks
    // for 24; of 30 values the surplus is cut. The product of the 65536 row is 2^48, which would
    // wrap to 0 in 32 bits and seem to fit.
    const std::tuple<const wchar_t*, int, bool> cases[] = {
        {L"3 2 2 2", 24, true},
        {L"3 2 2 2", 30, true},
        {L"3 2 2 2", 23, false},
        {L"3 2 2 3", 36, false},
        {L"2 2 2", 24, false},
        {L"3 -2 -2 -2", 24, false},
        {L"3 65536 65536 65536", 24, false},
    };
    for (const auto& [extents, length, accepted] : cases) {
        const Parsed parsed(Int(L"LUT.Active", 1) + Ints(L"LUT.Extents", extents) +
                            Floats(L"LUT.Data", Repeated(length, L"1")));
        EXPECT_EQ(parsed.HasEffectFilters(), accepted) << extents;
        EXPECT_EQ(parsed.LUT.Data.size(), accepted ? 24u : 0u) << extents;
    }
}

TEST(SettingsReader, LocalCurveTablesAddTheMasterCurveToEachChannel) {
    const auto curve = [](const std::wstring& name, const std::wstring& x, const std::wstring& y) {
        const std::wstring prefix = L"TuningGradients.[3].Curves." + name;
        return Int(prefix + L"NodeCount", 2) + Floats(prefix + L"NodesX", x) + Floats(prefix + L"NodesY", y);
    };
    const std::wstring start = Int(L"TuningGradients.Active", 1) + Int(L"TuningGradients.[3].Enabled", 1) +
                               curve(L"R", L"2 0 1", L"2 0 1") + curve(L"G", L"2 0 1", L"2 1 0") +
                               curve(L"B", L"2 0.5 0.5", L"2 0 1");
    EXPECT_FALSE(Parsed(start).TuningGradients.Adjustments[3].HasCurveChanges());

    // The two blue nodes share x 0.5, so there is no interval to interpolate over, and blue is
    // expected to follow the level unchanged.
    const auto plain = Parsed(start + curve(L"RGB", L"2 0 1", L"2 0 1")).TuningGradients.Adjustments[3];
    const auto halved = Parsed(start + curve(L"RGB", L"2 0 1", L"2 0 0.5")).TuningGradients.Adjustments[3];
    for (int level = 0; level < 256; ++level) {
        EXPECT_THAT((std::array{plain.RedTable[level], plain.GreenTable[level], plain.BlueTable[level]}),
                    ElementsAre(level, 256 - level, level));
        // Halving the master takes level / 2 from red and green: at level 100 red goes from 100 to
        // 50 and green from 156 to 106. Above level 170 green is expected below zero, so the table
        // is not clamped.
        EXPECT_NEAR(halved.RedTable[level], level / 2.0, 1.0);
        EXPECT_NEAR(halved.GreenTable[level], 256 - level * 1.5, 1.0);
    }
}

TEST(SettingsMask, PacksIntoItsStoredOrder) {
    CDevelopSettingsMask mask;
    mask.Unpack(~0ull);
    EXPECT_EQ(mask, CDevelopSettingsMask(true));
    // Bits 5, 6, 13 and those from 46 up stand for no flag, so unpacking all ones drops them. The
    // pairs below give a flag's number and its stored bit; the two differ, so neither can be used
    // for the other.
    EXPECT_EQ(mask.Pack(), ((1ull << 46) - 1) & ~(1ull << 5 | 1ull << 6 | 1ull << 13));
    for (const auto& [flag, bit] : {std::pair{5, 7}, {6, 41}, {12, 14}, {19, 24}, {20, 21}, {23, 25}, {39, 42}}) {
        mask.Unpack(1ull << bit);
        EXPECT_TRUE(mask.Has(static_cast<SettingsFlag>(flag))) << flag;
    }
}

void StoreDefaults(std::wstring_view camera, const std::wstring& elements) {
    platform::RegistryKey(L"Software\\OVK Systems\\Develop Mode\\Default Raw Settings")
        .SetValue(camera, platform::RegistryValue::FromText(Document(elements)));
}

TEST(DefaultRawSettings, MergesWhatIsBothStoredAndWantedAndReadsACameraOnce) {
    // The mask is both request and answer. Vignette is stored but not wanted, so its 5 does not
    // arrive, and afterwards only bit 9 is left for the stored camera and nothing for the absent
    // one.
    const auto expectDefaults = [](std::wstring_view camera, int tint) {
        DevelopSettings target;
        CDevelopSettingsMask mask(true);
        mask.Set(SettingsFlag::Vignette, false);
        LoadDefaultRawSettings(camera, mask, target);
        EXPECT_EQ(target.WhiteBalance.Tint, tint);
        EXPECT_EQ(target.Vignette.Strength, 0);
        EXPECT_EQ(mask.Pack(), tint ? 1u << 9 : 0u);
    };
    StoreDefaults(L"Stored", Int(L"WhiteBalance.Tint", 12) + Int(L"Vignette.Strength", 5));
    {
        // Four threads and this one make the first requests together. The jthread destructors join
        // at the closing brace, so the writes after it cannot race with these reads.
        std::vector<std::jthread> threads;
        for (int i = 0; i < 4; ++i) threads.emplace_back(expectDefaults, L"Stored", 12);
        expectDefaults(L"Absent", 0);
    }
    // Both cameras now have 99 in the registry, yet the old answers must come back: the first
    // result is kept, and so is the finding that there was none.
    for (const wchar_t* camera : {L"Stored", L"Absent"}) StoreDefaults(camera, Int(L"WhiteBalance.Tint", 99));
    expectDefaults(L"Stored", 12);
    expectDefaults(L"Absent", 0);
}

// The generic defaults are read once in a process, so each case has a process of its own.
TEST(DefaultRawSettings, ARawRecipeStartsFromTheGenericDefaults) {
    // The threadsafe style runs the test program again for the child, which therefore starts with
    // no defaults read; a plain fork could inherit them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto exitWithSharpening = [](const std::wstring& elements) {
        int amount = 0;
        {
            // std::exit does not unwind this function, so the inner block is what destroys the
            // registry object before the process ends.
            const ScopedRegistry registry;
            StoreDefaults(L"Generic", elements);
            amount = CDevelopParams(true).Sharpening.Amount;
        }
        std::exit(amount);
    };
    EXPECT_EXIT(exitWithSharpening(Int(L"Sharpening.Amount", 33)), testing::ExitedWithCode(33), "");
    EXPECT_EXIT(exitWithSharpening(Int(L"ExposureCompensationAmount", 0) + Int(L"USMAmount", 33)),
                testing::ExitedWithCode(75), "");
}

}  // namespace
}  // namespace ovk::test
