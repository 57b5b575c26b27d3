/*
 * Runs the distortion filter end to end and checks what is visible in the result: where markers
 * land, how edges mix with the background, and which colours change. Expected places come from the
 * filter's own point mappers or from simple shifts, and ShiftingLens replaces a real lens with
 * known offsets of whole pixels. Most tests set one or two parameters and leave the rest at their
 * defaults. The last tests cover the removal of purple fringes, including a filter object that is
 * run twice on images of different heights.
 */
#include "common/pimage/filters/geometry/distortion_correction.h"
#include "platform/rect.h"
#include "tests/common/pimage/filters/geometry/warp_cases.h"

namespace ovk {
namespace {

using namespace test;

// Reads green 6 pixels to the right, red 3 and blue 9.
class ShiftingLens final : public CLensFunModWrapper {
public:
    // An unusable lens fails in Initialize, which lets a test check that the filter then leaves
    // the picture where it was.
    explicit ShiftingLens(bool usable = true) : m_usable(usable) {}

    BOOL Initialize(int, int) override { return m_usable; }
    void MapPositions(float x, float y, int count, int step, float* out) override {
        // The output holds x, y pairs: three per position while colours are separate, otherwise
        // green's alone, so the caller's buffer must have room for 6 or 2 floats per position.
        // From x = 10 with step 4 and count 2, the x values are 13, 16, 19 and then 17, 20, 23.
        for (int i = 0; i < count; ++i) {
            for (const int shift : {3, 6, 9}) {
                if (shift != 6 && !m_perChannel) continue;
                *out++ = x + static_cast<float>(i * step + shift);
                *out++ = y;
            }
        }
    }
    // True for any profile and size; the tests here set no profile.
    BOOL IsSameLens(const LensDistortionProfile*, int, int) override { return true; }
    BOOL IsTCAEnabled() override { return m_perChannel; }
    // This switch decides how many pairs MapPositions writes, so it has to be set before that
    // call.
    void EnableTCA(BOOL enable) override { m_perChannel = enable; }
    void EnableDistortion(BOOL) override {}

private:
    bool m_usable;
    bool m_perChannel = true;
};

TEST_FILTER_CONTRACT(Distortion,
                     Case<CDistortionCorrection>("Barrel", [](auto& params, SIZE) { params.m_amount = 40; }),
                     Case<CDistortionCorrection>("FarOutOnBackground",
                                                 [](auto& params, SIZE) {
                                                     params.m_amount = 100;
                                                     params.m_model = DistortionModel::Pincushion;
                                                     // At 20 percent the source is read at five times the
                                                     // distance from the centre, so much of the output
                                                     // lies on the background.
                                                     params.m_scalePercent = 20;
                                                     params.m_redShift = 100;
                                                     params.m_useBackground = true;
                                                 }),
                     Case<CDistortionCorrection>("LensAndFringes",
                                                 [](auto& params, SIZE) {
                                                     params.m_useLensProfile = params.m_useLensProfileTCA = true;
                                                     // Lens shifts and fringe removal are combined in one
                                                     // case, so the contract also covers the two working
                                                     // on the same picture.
                                                     params.m_lensWrapper = std::make_unique<ShiftingLens>();
                                                     params.m_defringeAmount = 50;
                                                 },
                                                 {.leastSide = 3}));

TEST(Distortion, TheCubicGivesThePhysicalRoot) {
    // Each value solves k * u^3 + u = r: 0.2 * 0.10931 + 0.47814 = 0.5. For k = -1 and r = 0.3
    // there are three real roots, near -1.125, 0.339 and 0.786, and the one that tends to 0 with r
    // is wanted.
    EXPECT_NEAR(CDistortionCorrection::SolveRadiusCubic(0.2, 0.5), 0.47814, 1e-5);
    EXPECT_NEAR(CDistortionCorrection::SolveRadiusCubic(0.2, 0.25), 0.24699, 1e-5);
    EXPECT_NEAR(CDistortionCorrection::SolveRadiusCubic(-1.0, 0.3), 0.33894, 1e-5);
}

TEST(Distortion, AMarkerLandsWhereItsPointDoes) {
    ForEachFormatAndInterpolation([](PixelFormat format, Interpolation interpolation) {
        constexpr SIZE kSize{160, 120};
        constexpr POINT kMarker{125, 30};
        for (const auto model : {DistortionModel::Barrel, DistortionModel::Pincushion, DistortionModel::Fisheye}) {
            CDistortionCorrectionParams params;
            params.m_amount = 60;
            params.m_model = model;
            params.m_scalePercent = model == DistortionModel::Barrel ? 110 : 100;
            params.m_interpolation = interpolation;
            POINT points[] = {kMarker};
            // MapPoint predicts the place before the filter runs. By the cubic formula the marker,
            // 45 columns right of the centre, goes to column 132 for barrel at 110 percent and to
            // 123 for pincushion.
            CDistortionCorrection::MapPoint(kSize, 60, model, params.m_scalePercent, points[0], nullptr);
            const CDIBPtr result = CDistortionCorrection().Run(MarkerImage(kSize, kMarker, format), params);
            EXPECT_LT(MarkerDistance(result, points[0]), 1.6);
            // The marker must also have left its old place, or a filter that did nothing could
            // pass.
            EXPECT_GT(MarkerDistance(result, kMarker), 1.6);
            EXPECT_EQ(points[0].x < kMarker.x, model == DistortionModel::Pincushion);
            CDistortionCorrection::UnmapPoints(kSize, 60, model, params.m_scalePercent, points, nullptr);
            // Both directions round to whole pixels, so a round trip may miss by one pixel in
            // total.
            EXPECT_LE(std::abs(points[0].x - kMarker.x) + std::abs(points[0].y - kMarker.y), 1);
        }
    });
}

TEST(Distortion, ARegionEqualsTheWindowOfTheWhole) {
    const CDIBPtr src = SceneImage(120, 90, PixelFormat::BGR24);
    CDistortionCorrectionParams params;
    params.m_amount = 30;
    params.m_blueShift = 80;
    // The whole image is processed before the region is switched on, since the same parameters
    // serve both runs.
    const CDIBPtr whole = CDistortionCorrection().Run(src, params);
    params.m_useRegion = true;
    // The filter receives just the cropped pixels, so it needs the full size and the crop's place
    // to find the common centre.
    params.m_imageSize = src->GetSize();
    // Inside, and at each edge of the image.
    for (const RECT region : {RECT{30, 10, 110, 70}, RECT{0, 0, 80, 60}, RECT{40, 30, 120, 90}}) {
        SCOPED_TRACE(testing::Message() << region.left << ", " << region.top);
        params.m_region = region;
        const CDIBPtr part = CDistortionCorrection().Run(Window(src, region), params);
        // Each region is 80 x 60. Six pixels are left out on every side, because output near the
        // border of the crop may need source pixels that the crop does not hold.
        const RECT inside{6, 6, 74, 54};
        EXPECT_LE(MaxDifference(Window(part, inside), Window(whole, OffsetRect(inside, region.left, region.top))), 1);
    }
}

TEST(Distortion, HalfAPixelBeforeTheImageIsHalfBackground) {
    CDistortionCorrectionParams params;
    params.m_useBackground = true;
    params.m_scalePercent = 80;  // Column 0 of 4 reads position -0.5.
    params.m_useLensProfile = true;
    // A red shift of 1 gives red a position of its own but leaves green's alone, so green must be
    // the same in both rounds.
    for (const int redShift : {0, 1}) {
        params.m_redShift = redShift;
        const CDIBPtr result = CDistortionCorrection().Run(FlatImage(4, 4, PixelFormat::BGR24, {0, 0.8, 0}), params);
        // The column reads half image and half background: 0.8 * 255 = 204, and half of that is
        // 102. Row 1 is at the vertical centre, so no second mix comes in.
        EXPECT_EQ(PixelAt(result, 0, 1)[1], 102);
    }
}

TEST(Distortion, ShiftsScaleRedAndBlueAboutTheCenter) {
    CDistortionCorrectionParams params;
    params.m_redShift = params.m_blueShift = 100;
    // A scale of 0 must act as no zoom: green stays at 1050.
    params.m_scalePercent = 0;
    const CDIBPtr result = CDistortionCorrection().Run(MarkerImage({1100, 21}, {1050, 10}), params);
    // The marker is 500 right of the centre at 550. Red reads at 0.992 of its distance, so it
    // appears at 500 / 0.992 = 504, column 1054; blue, at 1.008, appears at 1046.
    for (const int channel : {0, 1, 2}) EXPECT_LT(MarkerDistance(result, {1054 - 4 * channel, 10}, channel), 0.2);
    params.m_interpolation = Interpolation::Nearest;
    // Gray has no separate colours to shift, so the picture must come back unchanged.
    const CDIBPtr gray = NoiseImage(1000, 10, PixelFormat::Gray8);
    EXPECT_TRUE(SameImage(CDistortionCorrection().Run(gray, params), gray));
}

TEST(Distortion, TheLensMovesEachColorOnlyIfAskedAndAble) {
    struct Row {
        bool lens, lateral, usable;
        int redShift, greenShift;
    };
    ForEachFormatAndInterpolation([](PixelFormat format, Interpolation interpolation) {
        // The rows are: separate colours, one shift for all colours, lens not requested, and lens
        // that fails to start. The last two must not move the marker.
        for (const Row& row : {Row{true, true, true, 3, 6}, Row{true, false, true, 6, 6}, Row{false, true, true, 0, 0},
                               Row{true, true, false, 0, 0}}) {
            CDistortionCorrectionParams params;
            params.m_interpolation = interpolation;
            params.m_defringeAmount = -1;  // Keeps the filter from just copying.
            params.m_useLensProfile = row.lens;
            params.m_useLensProfileTCA = row.lateral;
            params.m_lensWrapper = std::make_unique<ShiftingLens>(row.usable);
            const CDIBPtr result = CDistortionCorrection().Run(MarkerImage({50, 30}, {25, 12}, format), params);
            // Reading 6 pixels to the right moves the picture 6 to the left, hence the subtraction
            // below. Gray has one channel, which follows green.
            const int redShift = format == PixelFormat::Gray8 ? row.greenShift : row.redShift;
            EXPECT_LT(MarkerDistance(result, {25 - redShift, 12}, 0), 0.01);
            EXPECT_LT(MarkerDistance(result, {25 - row.greenShift, 12}), 0.01);
            // A clone of the parameters does not carry the lens along, so a caller that needs it
            // there must set it again.
            EXPECT_FALSE(dynamic_cast<CDistortionCorrectionParams&>(*params.Clone()).m_lensWrapper);
        }
    });
    POINT points[] = {{10, 20}};
    CDistortionCorrection::UnmapPoints({50, 30}, 0, {}, 100, points, std::make_shared<ShiftingLens>());
    // Unmapping goes from output to source, so the point takes green's shift: 10 + 6 = 16.
    EXPECT_EQ(points[0], (POINT{16, 20}));
}

// A purple line at column 20 and a green one at 40 on black, and a purple field from column 60 on.
CDIBPtr FringedImage(PixelFormat format, double green = 0.2, int height = 20) {
    return PaintImage(100, height, format, [&](int x, int) {
        if (x == 20 || x >= 60) return UnitColor{0.7, green, 0.8, 1.0};
        return UnitColor{0.0, x == 40 ? 0.8 : 0.0, 0.0, 1.0};
    });
}

TEST(Distortion, OnlyPurpleAtAnEdgeLosesItsSaturation) {
    for (const auto format : {PixelFormat::BGR24, PixelFormat::BGRA32, PixelFormat::RGBA64}) {
        for (const bool linear : {false, true}) {
            CDistortionCorrectionParams params;
            params.m_defringeAmount = 100;
            params.m_interpolation = Interpolation::Nearest;
            params.m_linearGains = linear;
            // Gains of 1 leave the colours alone, so any change comes from the fringe removal.
            params.m_channelGains = {1.0, 1.0, 1.0};
            const CDIBPtr src = FringedImage(format);
            const CDIBPtr result = CDistortionCorrection().Run(src, params);
            const Rgba fringe = PixelAt(result, 20, 10);
            // Blue drops to the level of green. Green itself is kept exactly when linear gains are
            // on and the format is RGBA64; in the other combinations it changes too.
            EXPECT_NEAR(fringe[2], fringe[1], 1);
            EXPECT_EQ(fringe[1] == PixelAt(src, 20, 10)[1], linear && format == PixelFormat::RGBA64);
            // Column 40 is an edge but green, and column 80 is purple but 20 columns from the
            // nearest edge, so neither may change.
            for (const int x : {40, 80}) EXPECT_EQ(PixelAt(result, x, 10), PixelAt(src, x, 10));
        }
    }
}

TEST(Distortion, FringesSurviveNoGreenAndAStaleEdgeMap) {
    CDistortionCorrectionParams params;
    params.m_defringeAmount = 100;
    params.m_interpolation = Interpolation::Nearest;
    params.m_linearGains = params.m_useRegion = true;
    params.m_channelGains = {1.0, 1.0, 1.0};
    params.m_imageSize = {100, 200};
    params.m_region = {0, 0, 100, 20};
    // One filter object serves both runs, so anything it keeps from the 20 row image is still
    // there when the 90 row image arrives. The region stays 20 rows high in both.
    CDistortionCorrection filter;
    for (const int height : {20, 90}) {
        const CDIBPtr src = FringedImage(PixelFormat::RGBA64, 0.0, height);
        // With no green in the purple, the picture is expected to return unchanged, unlike the
        // fringe with green 0.2 above.
        EXPECT_TRUE(SameImage(filter.Run(src, params), src));
    }
}

}  // namespace
}  // namespace ovk
