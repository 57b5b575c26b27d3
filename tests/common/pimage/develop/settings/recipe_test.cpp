/*
 * Tests what a recipe means once it is in memory: when two count as equal, what copying, assigning
 * and resetting keep, which stages a recipe asks for, and how local adjustments hand on their
 * masks. Edits run on copies of a base recipe and carry their own source text, so a failure names
 * the change. Use sets a group, an adjustment and its mask together, and the tests on local
 * adjustments then take single pieces away to see which of them matters.
 */
#include <gmock/gmock.h>

#include "common/pimage/develop/settings/develop_params.h"
#include "common/pimage/develop/settings/selective_masks.h"
#include "common/pimage/image/rotate.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

// Switches the group and one of its adjustments on, and gives that a mask.
SelectiveAdjustment& Use(CSelectiveAdjustmentGroup& group, int index) {
    SelectiveAdjustment& adjustment = group.Adjustments[index];
    group.Active = adjustment.Active = adjustment.Enabled = 1;
    // The width grows with the index, 5 by 3 for adjustment 1 and 10 by 3 for adjustment 6, so a
    // mask's size tells which adjustment it came from.
    adjustment.Mask = NoiseImage(4 + index, 3, PixelFormat::Gray8);
    return adjustment;
}

// A change to a recipe, with its source text for messages.
struct Edit {
    const char* text;
    void (*apply)(CDevelopParams&);
};
// Variadic, so that an edit with commas outside parentheses stays one argument. The lambda
// captures nothing and therefore converts to the function pointer in Edit.
#define EDIT(...)                                             \
    Edit {                                                    \
#__VA_ARGS__, [](CDevelopParams & p) { __VA_ARGS__; } \
    }

void ExpectEquality(const CDevelopParams& base, bool equal, std::initializer_list<Edit> edits) {
    for (const Edit& edit : edits) {
        CDevelopParams edited(base);
        edit.apply(edited);
        EXPECT_EQ(base.IsEqual(edited), equal) << edit.text;
    }
}

TEST(DevelopParams, EqualityIgnoresWhatCannotChangeThePicture) {
    // These values are out of use or too small to matter: the temperature while as-shot is set, a
    // curve node beyond those in use, a stroke for index 8. Small differences are forgiven: a node
    // at 1 may move to 1.000001 here, while 1.0001 counts in the next list.
    ExpectEquality(
        CDevelopParams(), true,
        {EDIT(p.SkipEffects = 1), EDIT(p.m_bandEnd = 5), EDIT(p.WhiteBalance.Temperature = 3000),
         EDIT(p.AdvancedHSL.Mode = 3), EDIT(p.AdvancedHSL.HueCurve[9] = 1), EDIT(p.ToneCurves.R.NodesX[1] = 1.000001),
         EDIT(p.ToneCurves.R.NodesX[2] = 1), EDIT(p.ToneCurves.UseLegacyCameraCurve = 1),
         EDIT(p.Lighting.UseStoredCurves = 0), EDIT(p.Lighting.Advanced.DarkeningAmp = 2),
         EDIT(p.NoiseReduction.LumaLevels[0].m_passes = 0), EDIT(p.Crop.ProportionNum = 3),
         EDIT(p.LensDistortion.AutoLensCorrectionParams.m_dScale = 2), EDIT(p.CloneHeal.Version = 1),
         EDIT(p.TuningBrushes.Adjustments[0].Enabled = 1), EDIT(p.DetailBrushes.Adjustments[7].Feathering = 1),
         EDIT(p.TuningBrushes.Adjustments[0].Exposure = 9e-6), EDIT(p.TuningBrushes.AddStroke(8, L"s"))});
    ExpectEquality(
        CDevelopParams(), false,
        {EDIT(p.Platform = SettingsPlatform::Mac), EDIT(p.Exposure.ReservedB = 200), EDIT(p.Sharpening.Active = 1),
         EDIT(p.Vignette.Version = 1), EDIT(p.ToneCurves.R.NodesX[1] = 1.0001), EDIT(p.AdvancedHSL.HueNodesY[1] = 1),
         EDIT(p.Lighting.DarkeningCurve[255] = 2), EDIT(p.LUT.Data = {1.0f}), EDIT(p.RedEye.EyeSizes = {0.1}),
         EDIT(p.CloneHeal.Strokes = {L"s"}), EDIT(p.DetailGradients.AddStroke(7, L"s")),
         EDIT(p.TuningBrushes.Adjustments[2].Active = 1), EDIT(p.TuningBrushes.Adjustments[2].BCurve[1].y = 0.99f)});
    EXPECT_FALSE(CDevelopParams().IsEqual(CPlainFilterParams()));
}

TEST(DevelopParams, EqualitySeesValuesOnceTheyAreInUse) {
    CDevelopParams base;
    // Each switch brings in values that the defaults leave out of use: as-shot off for the
    // temperature, stored curves off for the simple lighting values, the original proportion off
    // for ProportionNum, automatic correction on for the lens maker.
    base.WhiteBalance.AsShot = base.Lighting.UseStoredCurves = base.Crop.ProportionConstrainedOriginal = 0;
    base.LensDistortion.bIsAutoCorrectionEnabled = base.AdvancedHSL.Mode = 1;
    base.RedEye.EyePositions = {{0.5, 0.5}};
    ExpectEquality(base, false,
                   {EDIT(p.WhiteBalance.Temperature = 3000), EDIT(p.Crop.ProportionNum = 3),
                    EDIT(p.AdvancedHSL.Mode = 0), EDIT(p.LensDistortion.AutoLensCorrectionParams.m_strLensMaker = u"x"),
                    EDIT(p.Lighting.Simple.Shadows = 1), EDIT(p.RedEye.EyePositions[0].y = 0.502)});
    // Eye positions are compared loosely: 0.5005 passes for 0.5, but 0.502 does not. Mode -1
    // passes for 1, though 0 does not, and the curve table no longer counts once UseStoredCurves
    // is 0.
    ExpectEquality(base, true,
                   {EDIT(p.Lighting.DarkeningCurve[0] = 2), EDIT(p.RedEye.EyePositions[0].y = 0.5005),
                    EDIT(p.AdvancedHSL.Mode = -1)});
}

// Built curves come from the simple values and from those of the mode; a section without a mode draws none, and
// whether one draws is the processor's own question.
TEST(DevelopParams, LightingEqualitySeesWhatItsCurvesAreBuiltFrom) {
    using Lighting = CDevelopLightingParams;
    const auto inMode = [](int mode, int storedCurves = 0) {
        Lighting lighting;
        lighting.Active = 1;
        lighting.Mode = mode;
        lighting.UseStoredCurves = storedCurves;
        // With four points in use, index 3 is the last that counts and index 4 the first that does
        // not; the rows below try both.
        lighting.Trevamo.NumEQPoints = 4;
        return lighting;
    };
    // Mode 0 compares the simple values, mode 1 adds the Trevamo points in use, and mode 2 looks
    // at the Advanced Comp and Amp values. With stored curves on, the tables count and the values
    // behind them do not. Mode -1 on one side compares equal in these rows, even where
    // UseStoredCurves differs too.
    const struct {
        Lighting base;
        void (*edit)(Lighting&);
        bool equal;
    } cases[] = {
        {inMode(0), [](Lighting& l) { l.Simple.Midtones = 0.5; }, false},
        {inMode(0), [](Lighting& l) { l.Mode = 1; }, false},
        {inMode(0), [](Lighting& l) { l.Mode = -1; }, true},
        {inMode(0), [](Lighting& l) { l.Mode = -1, l.UseStoredCurves = 1; }, true},
        {inMode(0), [](Lighting& l) { l.Trevamo.BrighteningEQPoints[0] = 1; }, true},
        {inMode(0), [](Lighting& l) { l.Advanced.BrighteningComp = 1; }, true},
        {inMode(-1), [](Lighting& l) { l.Mode = 2; }, true},
        {inMode(1), [](Lighting& l) { l.Trevamo.DarkeningEQPoints[3] = 1; }, false},
        {inMode(1), [](Lighting& l) { l.Trevamo.NumEQPoints = 5; }, false},
        {inMode(1), [](Lighting& l) { l.Simple.Shadows = 1; }, false},
        {inMode(1), [](Lighting& l) { l.Trevamo.DarkeningEQPoints[4] = 1; }, true},
        {inMode(1), [](Lighting& l) { l.Trevamo.Brightening = l.Trevamo.Darkening = 1; }, true},
        {inMode(1), [](Lighting& l) { l.Trevamo.IsAutoBrightenCurve = l.Trevamo.IsAutoDarkenCurve = 0; }, true},
        {inMode(1), [](Lighting& l) { l.Advanced.DarkeningAmp = 2; }, true},
        {inMode(2), [](Lighting& l) { l.Advanced.BrighteningComp = 0.5; }, false},
        {inMode(2), [](Lighting& l) { l.Advanced.DarkeningComp = 0.5; }, false},
        {inMode(2), [](Lighting& l) { l.Advanced.BrighteningAmp = 2; }, false},
        {inMode(2), [](Lighting& l) { l.Advanced.DarkeningAmp = 2; }, false},
        {inMode(2), [](Lighting& l) { l.Advanced.IsAutoBrightenCurve = l.Advanced.IsAutoDarkenCurve = 0; }, true},
        {inMode(2), [](Lighting& l) { l.Trevamo.DarkeningEQPoints[0] = 1; }, true},
        {inMode(1, 1), [](Lighting& l) { l.Mode = 2, l.Trevamo.DarkeningEQPoints[0] = 1; }, true},
        {inMode(1, 1), [](Lighting& l) { l.DarkeningCurve[9] = 2; }, false},
        {inMode(1), [](Lighting& l) { l.UseStoredCurves = 1; }, false},
        {inMode(1, 1), [](Lighting& l) { l.UseStoredCurves = 0; }, false},
        {inMode(0), [](Lighting& l) { l.LegacyResponseCurves = 1; }, false},
        {inMode(1, 1), [](Lighting& l) { l.LegacyResponseCurves = 1; }, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Lighting edited = cases[i].base;
        cases[i].edit(edited);
        EXPECT_EQ(cases[i].base == edited, cases[i].equal) << "case " << i;
    }
}

TEST(DevelopParams, CopiesShareMasksAndLeaveSkipEffectsBehind) {
    CDevelopParams source;
    source.SkipEffects = source.m_bandEnd = 1;
    const CDIBPtr mask = Use(source.DetailBrushes, 1).Mask;
    const auto clone = source.Clone();
    const auto& copy = dynamic_cast<const CDevelopParams&>(*clone);
    // SkipEffects starts again at 0 in the clone, while the mask is the same object and not a copy
    // of its pixels.
    EXPECT_THAT(std::tie(copy.SkipEffects, copy.m_bandEnd, copy.DetailBrushes.Adjustments[1].Mask),
                FieldsAre(0, 1, mask));
    source = CDevelopParams();
    // Assignment leaves the target's own SkipEffects at 1 but takes over m_bandEnd and the group's
    // Active, which go back to 0.
    EXPECT_THAT(std::tie(source.SkipEffects, source.m_bandEnd, source.DetailBrushes.Active), FieldsAre(1, 0, 0));
}

TEST(DevelopParams, ResetKeepsTwoSwitchesAndTheLocalValues) {
    CDevelopParams params;
    params.AdvancedHSL.Active = params.AdvancedBlackAndWhite.Active = params.Crop.Active = 1;
    params.AdvancedHSL.Mode = params.AdvancedBlackAndWhite.TintHue = params.BrightnessContrastCurves.R.NodeCount = 2;
    Use(params.TuningGradients, 2).Clarity = 5;
    params.TuningGradients.AddStroke(2, L"s");
    params.Reset(false);

    CDevelopParams expected;
    expected.AdvancedHSL.Active = expected.AdvancedBlackAndWhite.Active = 1;
    expected.TuningGradients.Adjustments[2].Clarity = 5;
    EXPECT_TRUE(params.IsEqual(expected));
    // Mode and Enabled get checks of their own because IsEqual can pass over a difference in
    // either, as the equality tests show.
    EXPECT_EQ(params.AdvancedHSL.Mode, -1);
    EXPECT_FALSE(params.TuningGradients.Adjustments[2].Mask || params.TuningGradients.Adjustments[2].Enabled);
}

TEST(DevelopParams, QueriesTellWhichStagesHaveWork) {
    // The three flags are effect filters, active detail adjustments and non-default stroke mode.
    // An effect needs its section's switch as well as a value: Dehaze without Active gives
    // nothing, nor does a LUT switched on without data. A detail adjustment counts even once its
    // mask is released, but not with Enabled at 0.
    const std::pair<Edit, std::array<bool, 3>> cases[] = {
        {EDIT(p.Exposure.Dehaze = p.SkinTune.Glow = p.Style.EnableAddColor = 1), {}},
        {EDIT(p.Style.Active = p.Style.GrainAmount = p.LUT.Active = 1), {}},
        {EDIT(p.Exposure.Active = p.Exposure.Dehaze = 1), {true, false, false}},
        {EDIT(p.SkinTune.Active = p.SkinTune.Glow = 1), {true, false, false}},
        {EDIT(p.Style.Active = p.Style.EnableGradientMap = 1), {true, false, false}},
        {EDIT(Use(p.DetailGradients, 3).Mask.Release()), {false, true, false}},
        {EDIT(Use(p.DetailGradients, 3).Enabled = 0), {}},
        {EDIT(p.DetailBrushes.AddStroke(5, L"0,1,0,0,0,0,18,3,0,100,2")), {false, false, true}},
        {EDIT(p.TuningBrushes.AddStroke(5, L"Invert")), {}},
    };
    for (const auto& [edit, expected] : cases) {
        CDevelopParams p;
        edit.apply(p);
        EXPECT_EQ((std::array{p.HasEffectFilters(), p.HasActiveDetailAdjustments(), p.HasNonDefaultStrokeMode()}),
                  expected)
            << edit.text;
    }
}

TEST(SelectiveAdjustments, EachSelectorAnswersToItsOwnValues) {
    using Change = void (*)(SelectiveAdjustment&);
    // Selector 0 answers to any of these changes, the others to one kind each. Sharpness answers
    // to 6 with either sign, and also to 7 when positive or 8 when negative.
    const std::pair<Change, std::vector<int>> cases[] = {
        {[](auto&) {}, {}},
        {[](auto& a) { a.Exposure = -1; }, {0, 1}},
        {[](auto& a) { a.FillLight = 1; }, {0, 2}},
        {[](auto& a) { a.Contrast = 1; }, {0, 3}},
        {[](auto& a) { a.Saturation = 1; }, {0, 4}},
        {[](auto& a) { a.Clarity = 1; }, {0, 5}},
        {[](auto& a) { a.Sharpness = 1; }, {0, 6, 7}},
        {[](auto& a) { a.Sharpness = -1; }, {0, 6, 8}},
        {[](auto& a) { a.ReservedDetail = 1; }, {0, 9}},
        {[](auto& a) { a.Vibrance = 1; }, {0, 10}},
        {[](auto& a) { a.Bri[7] = 1; }, {0, 11}},
        {[](auto& a) {
             // The middle point lies on the straight line between the ends, so the extra point
             // alone counts as a change, whatever the curve's shape.
             a.GCurve = {{0, 0}, {0.5f, 0.5f}, {1, 1}};
         },
         {0, 12}},
        {[](auto& a) { a.Tint = 1; }, {0, 13}},
        {[](auto& a) { a.OverlaySaturation = 1; }, {0, 14}},
    };
    for (const auto& [change, expected] : cases) {
        CSelectiveAdjustmentGroup group;
        change(Use(group, 4));
        std::vector<int> answering;
        for (int selector = 0; selector <= 15; ++selector) {
            if (group.HasAdjustment(static_cast<AdjustmentSelector>(selector))) answering.push_back(selector);
        }
        EXPECT_EQ(answering, expected);
        EXPECT_EQ(group.IsActive(), !expected.empty());
        // IsActive looks at Enabled and HasAdjustment does not: a disabled adjustment still
        // answers until its mask is dropped.
        group.Adjustments[4].Enabled = 0;
        EXPECT_FALSE(group.IsActive());
        EXPECT_EQ(group.HasAdjustment(AdjustmentSelector::Any), !expected.empty());
        group.DropMasks();
        EXPECT_FALSE(group.HasAdjustment(AdjustmentSelector::Any));
    }
}

TEST(SelectiveAdjustments, TheSelectedMaskOfTheLastChosenGroupIsShown) {
    CDevelopParams params;
    SelectiveAdjustment& brush = Use(params.DetailBrushes, 1);
    SelectiveAdjustment& radial = Use(params.DetailRadialGradients, 6);
    EXPECT_FALSE(params.HasDetailMask() || GetFirstSelectiveMaskSize(AdjustmentFamily::Detail, params));

    brush.MaskSelected = radial.MaskSelected = 1;
    // The colour is set on the tuning brushes, yet the detail mask comes back with it: once in
    // blue, green, red order as 3, 2, 1, and once as red, green, blue times 256 with a fourth 0.
    params.TuningBrushes.OverlayColor = RGB(1, 2, 3);
    EXPECT_TRUE(params.HasDetailMask() && !params.HasTuningMask());
    EXPECT_THAT(params.GetDetailMask(true, true, true),
                FieldsAre(radial.Mask, ElementsAre(3, 2, 1), ElementsAre(256, 512, 768, 0)));
    // Leaving out the third group brings back the brush mask, so here the last chosen group wins,
    // whereas the size function below takes the first active one.
    EXPECT_EQ(params.GetDetailMask(true, true, false).mask, brush.Mask);
    EXPECT_EQ(GetFirstSelectiveMaskSize(AdjustmentFamily::Detail, params), brush.Mask->GetSize());
    EXPECT_FALSE(GetFirstSelectiveMaskSize(AdjustmentFamily::Tuning, params));
    params.DetailBrushes.Active = 0;
    EXPECT_EQ(GetFirstSelectiveMaskSize(AdjustmentFamily::Detail, params), radial.Mask->GetSize());
}

TEST(SelectiveMasks, CollectorsAndAccumulatorsPairEachMaskWithItsValues) {
    CSelectiveAdjustmentGroup group;
    // Active decides whether an adjustment is collected, not Enabled: index 0 is left out and
    // index 5 stays in. Its exposure of 0 is collected too, which keeps masks and values in step.
    Use(group, 0).Active = 0;
    SelectiveAdjustment& first = Use(group, 2);
    SelectiveAdjustment& second = Use(group, 5);
    second.Enabled = 0;
    first.Exposure = 1.5;
    first.OverlaySaturation = 0.5f;
    second.Tint = 1;
    const auto exposure = CollectValues(group, &SelectiveAdjustment::Exposure);
    EXPECT_THAT(exposure.m_pMasks, ElementsAre(first.Mask, second.Mask));
    EXPECT_THAT(exposure.m_pValues, ElementsAre(1.5, 0.0));

    // Rows follow the collected order, not the adjustment index: the second row belongs to
    // adjustment 5. Column 0 is 0 in both and must add nothing.
    const BYTE firstRow[] = {0, 255};
    const BYTE secondRow[] = {0, 51};
    const BYTE* const rows[] = {firstRow, secondRow};
    std::array<ChannelGains, 8> gains{};
    // Gains are indexed by adjustment, so entry 5 serves the second mask. At column 1 its weight
    // is 51 / 255 = 0.2, which gives 0.2 * (2 - 1) = 0.2, then 0, then 0.2 * (0.5 - 1) = -0.1.
    // Adjustment 2 has a full mask there but no tint, so its zero gains must stay out of the sums.
    gains[5] = {2.0, 1.0, 0.5};
    OverlayEntry entries[2];
    int count = 0;
    ChannelGains sums{};
    for (const int x : {0, 1}) {
        AccumulateOverlayEntries(CollectOverlay(group), entries, count, rows, x);
        AccumulateMaskWhiteBalance(CollectIndices(group), group, gains, sums, rows, x);
    }
    // One entry after two columns: only the first adjustment has an overlay saturation, and only
    // column 1 has a mask value.
    ASSERT_EQ(count, 1);
    EXPECT_THAT(entries[0], FieldsAre(0.3f, 0.5f, 1.0f));
    EXPECT_THAT(sums, testing::Pointwise(testing::DoubleNear(1e-7), ChannelGains{0.2, 0.0, -0.1}));
}

TEST(SelectiveMasks, UnrotatingTurnsOrientedMasksOnceAndKeepsThemAfterwards) {
    for (const auto& [angle, mirrored] : {std::pair{90, false}, {90, true}, {180, false}, {0, true}}) {
        SCOPED_TRACE(testing::Message() << angle << " degrees" << (mirrored ? ", mirrored" : ""));
        CSelectiveAdjustmentGroup group;
        SelectiveAdjustment& adjustment = Use(group, 0);
        adjustment.Clarity = 1;
        Use(group, 1).Enabled = 0;
        const CDIBPtr source = adjustment.Mask;
        // The oriented geometry flips the source upside down first, and then turns it.
        adjustment.Mask = RotateDIB(mirrored ? FlipDIB(source, false, true) : source, angle);
        group.MaskProjection = MaskGeometry::Oriented;
        // An angle of 45 is refused and has to leave the mask as it was, or the runs below would
        // not get back to the source.
        EXPECT_FALSE(UnrotateGroupMasks(group, 45, mirrored));

        // The second run gets the same arguments and must not turn the mask again, which would
        // move it away from the source. The disabled adjustment's mask is dropped instead of
        // turned.
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(UnrotateGroupMasks(group, angle, mirrored));
            EXPECT_TRUE(SameImage(adjustment.Mask, source));
            EXPECT_FALSE(group.Adjustments[1].Mask);
        }
        // An inactive group succeeds too, but by releasing its masks.
        group.Active = 0;
        EXPECT_TRUE(UnrotateGroupMasks(group, angle, mirrored));
        EXPECT_FALSE(adjustment.Mask);
    }
}

}  // namespace
}  // namespace ovk::test
