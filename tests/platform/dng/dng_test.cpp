/*
 * Tests the colour model that turns camera values into the D50-based profile connection space
 * (PCS), together with the matrices, temperatures and lens warp around it. Expected values come
 * from published constants, from independent formulas or from round trips that must end where they
 * began. For the model itself, a camera profile and a channel count go through ModelOf, SetWhiteXY
 * chooses the white, and CameraWhite and CameraToPCS are then read and compared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/dng/camera_to_pcs.h"
#include "platform/dng/color_space.h"
#include "platform/dng/temperature.h"
#include "platform/dng/warp_params.h"

namespace {

constexpr dng_xy_coord kIlluminantA{0.44757, 0.40745};

const dng_matrix kIdentity{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const dng_matrix kTungstenMatrix{{0.85, -0.28, 0.02}, {-0.42, 1.17, 0.28}, {-0.04, 0.12, 0.76}};
const dng_matrix kDaylightMatrix{{0.72, -0.14, -0.07}, {-0.51, 1.29, 0.24}, {-0.11, 0.21, 0.62}};
// The rows add up to 0.96, 1.00 and 0.83, close to the XYZ of the D50 white, so a neutral camera
// colour lands near that white.
const dng_matrix kForwardMatrix{{0.70, 0.15, 0.11}, {0.28, 0.86, -0.14}, {0.02, -0.22, 1.03}};
const dng_matrix kFourChannelMatrix{
    {0.79, -0.19, -0.08}, {-0.82, 1.55, 0.29}, {-0.30, 0.35, 0.80}, {-0.75, 1.41, 0.42}};

void ExpectNear(const dng_matrix& actual, const dng_matrix& expected, double tolerance) {
    // The sizes come first because the loops index both matrices by the size of the first. A
    // failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(actual.Rows(), expected.Rows());
    ASSERT_EQ(actual.Cols(), expected.Cols());
    for (int row = 0; row < actual.Rows(); ++row) {
        for (int column = 0; column < actual.Cols(); ++column) {
            EXPECT_NEAR(actual[row][column], expected[row][column], tolerance) << row << ", " << column;
        }
    }
}

void ExpectNear(const dng_vector& actual, const dng_vector& expected, double tolerance) {
    // As diagonals, vectors can use the matrix comparison, which also covers their length.
    ExpectNear(actual.AsDiagonal(), expected.AsDiagonal(), tolerance);
}

dng_camera_profile TwoLightProfile() {
    dng_camera_profile profile;
    profile.SetCalibrationIlluminant1(kLightSourceStandardA);
    profile.SetCalibrationIlluminant2(kLightSourceD65);
    profile.SetColorMatrix1(kTungstenMatrix);
    profile.SetColorMatrix2(kDaylightMatrix);
    return profile;
}

// The negative lives only as long as this function, so the model has to take what it needs from it
// while being constructed. A profile that does not fit the channel count makes this throw.
dng_color_spec ModelOf(const dng_camera_profile& profile, int channels) {
    const auto negative = dng_host().Make_dng_negative();
    negative->SetColorChannels(channels);
    return dng_color_spec(*negative, profile);
}

TEST(DngMatrix, MultipliesInvertsAndRefusesBadSizes) {
    EXPECT_EQ((dng_matrix{{1, 2, 3}, {4, 5, 6}} * dng_matrix{{1, 0}, {0, 1}, {2, 3}}), (dng_matrix{{7, 11}, {16, 23}}));
    // The zero in the first pivot position forces an exchange of rows.
    ExpectNear(*Invert(dng_matrix{{0, 2}, {4, 0}}), dng_matrix{{0, 0.25}, {0.5, 0}}, 0);
    // A matrix of 4 rows and 3 columns has no true inverse; what comes back is a left inverse,
    // which gives the identity only when multiplied from this side.
    ExpectNear(*Invert(kFourChannelMatrix) * kFourChannelMatrix, kIdentity, 1e-12);
    // The determinant is 1 * 4 - 2 * 2 = 0.
    EXPECT_FALSE(Invert(dng_matrix{{1, 2}, {2, 4}}));
    EXPECT_FALSE(Invert(dng_matrix{{1, NAN}, {2, 4}}));
    EXPECT_EQ((dng_vector{3, 2, 5}.MinEntry()), 2);
    EXPECT_THROW(dng_vector(0), dng_exception);
    EXPECT_THROW(dng_vector(5), dng_exception);
    EXPECT_THROW(kFourChannelMatrix * kFourChannelMatrix, dng_exception);
}

TEST(DngColorSpace, MatricesHaveTheirPublishedValues) {
    const std::pair<dng_color_space, dng_matrix> cases[] = {
        {dng_space_sRGB::Get(), {{0.4361, 0.3851, 0.1431}, {0.2225, 0.7169, 0.0606}, {0.0139, 0.0971, 0.7142}}},
        {dng_space_AdobeRGB::Get(), {{0.6098, 0.2052, 0.1492}, {0.3111, 0.6257, 0.0632}, {0.0195, 0.0609, 0.7448}}},
        {dng_space_ColorMatch::Get(), {{0.5093, 0.3209, 0.1340}, {0.2749, 0.6581, 0.0670}, {0.0243, 0.1088, 0.6922}}},
        {dng_space_ProPhoto::Get(), {{0.7977, 0.1352, 0.0314}, {0.2880, 0.7119, 0.0001}, {0, 0, 0.8252}}},
    };
    for (const auto& [space, published] : cases) {
        // The tolerance allows for the four decimals of the published tables, while the round trip
        // below has to hold almost to the precision of a double.
        ExpectNear(space.MatrixToPCS(), published, 1e-3);
        ExpectNear(space.MatrixFromPCS() * space.MatrixToPCS(), kIdentity, 1e-12);
    }
}

TEST(DngTemperature, StandardLightsHaveTheirPublishedTemperatures) {
    EXPECT_NEAR(dng_temperature(kIlluminantA).Temperature(), 2856, 1);
    EXPECT_NEAR(dng_temperature(kIlluminantA).Tint(), 0, 0.5);
    EXPECT_NEAR(dng_temperature(kD50White).Temperature(), 5003, 4);
    EXPECT_NEAR(dng_temperature(kD65White).Temperature(), 6504, 4);
    // Daylight lies 0.0032 on the green side of the locus.
    EXPECT_NEAR(dng_temperature(kD65White).Tint(), 9.6, 0.4);
}

TEST(DngTemperature, FollowsTheBlackBodyLocusAndRoundTrips) {
    // Steps of 3 percent suit the locus, which changes quickly at low temperatures and slowly at
    // high ones.
    for (double kelvin = 1700; kelvin < 15000; kelvin *= 1.03) {
        // Krystek's rational approximation of the locus.
        const double u = (0.860117757 + 1.54118254e-4 * kelvin + 1.28641212e-7 * kelvin * kelvin) /
                         (1 + 8.42420235e-4 * kelvin + 7.08145163e-7 * kelvin * kelvin);
        const double v = (0.317398726 + 4.22806245e-5 * kelvin + 4.20481691e-8 * kelvin * kelvin) /
                         (1 - 2.89741816e-5 * kelvin + 1.61456053e-7 * kelvin * kelvin);
        const dng_xy_coord white = dng_temperature(kelvin, 0).Get_xy_coord();
        // Converts the u and v of the CIE 1960 diagram to x and y.
        EXPECT_NEAR(white.x, 3 * u / (2 * u - 8 * v + 4), 7e-4) << kelvin;
        EXPECT_NEAR(white.y, 2 * v / (2 * u - 8 * v + 4), 7e-4) << kelvin;
        for (const double tint : {-100.0, 2.0}) {
            const dng_temperature back(dng_temperature(kelvin, tint).Get_xy_coord());
            EXPECT_NEAR(back.Temperature(), kelvin, 1e-3);
            EXPECT_NEAR(back.Tint(), tint, 1e-6);
        }
    }
}

TEST(DngCameraProfile, IsValidOnlyWithUsableMatricesOfTheRightSize) {
    EXPECT_FALSE(dng_camera_profile().IsValid(3));
    dng_camera_profile profile = TwoLightProfile();
    EXPECT_TRUE(profile.IsValid(3));
    // The profile scales a colour matrix when it is set, so that the D50 white gives a largest
    // channel of 1. The getter therefore need not return the numbers that were passed in.
    EXPECT_NEAR((profile.ColorMatrix1() * XYtoXYZ(kD50White)).MaxEntry(), 1, 1e-12);
    // A matrix with three rows describes three channels, not four.
    EXPECT_FALSE(profile.IsValid(4));
    EXPECT_THROW(ModelOf(profile, 4), dng_exception);
    profile.SetColorMatrix2(dng_matrix(3, 3));
    EXPECT_FALSE(profile.IsValid(3));
}

TEST(DngColorSpec, InterpolatesByInverseTemperature) {
    const dng_camera_profile profile = TwoLightProfile();
    dng_camera_profile swapped;
    swapped.SetCalibrationIlluminant1(kLightSourceD65);
    swapped.SetCalibrationIlluminant2(kLightSourceStandardA);
    swapped.SetColorMatrix1(kDaylightMatrix);
    swapped.SetColorMatrix2(kTungstenMatrix);

    // The mean is taken of 1/T, not of T: about 3969 K is halfway between 2856 K and 6504 K, where
    // a plain average would give 4680 K.
    const double halfway = 2 / (1 / 2856.0 + 1 / 6504.0);
    // Outside the range of the two lights the nearer matrix is used alone, without extrapolation.
    for (const auto& [kelvin, tungstenShare] : {std::pair{2000.0, 1.0}, {halfway, 0.5}, {9000.0, 0.0}}) {
        const dng_xy_coord white = dng_temperature(kelvin, 0).Get_xy_coord();
        // Uses the matrices as the profile returns them, already scaled, since unscaled ones would
        // shift the balance of the mixture.
        const dng_matrix mixed = tungstenShare * profile.ColorMatrix1() + (1 - tungstenShare) * profile.ColorMatrix2();
        const dng_vector response = mixed * XYtoXYZ(white);
        // Which light comes first in a profile must make no difference.
        for (const auto& either : {profile, swapped}) {
            dng_color_spec model = ModelOf(either, 3);
            model.SetWhiteXY(white);
            // The camera white is scaled so that its largest channel is 1.
            ExpectNear(model.CameraWhite().AsDiagonal(), (1 / response.MaxEntry()) * response.AsDiagonal(), 1e-9);
        }
    }
}

TEST(DngColorSpec, EveryKindOfProfileFindsTheWhiteAndTakesItToD50) {
    dng_camera_profile forward = TwoLightProfile();
    forward.SetForwardMatrix1(kForwardMatrix);
    dng_camera_profile fourChannels;
    fourChannels.SetColorMatrix1(kFourChannelMatrix);
    dng_camera_profile reduced = fourChannels;
    // Brings four channels down to three by averaging the second and the fourth.
    reduced.SetReductionMatrix1({{1, 0, 0, 0}, {0, 0.5, 0, 0.5}, {0, 0, 1, 0}});

    for (const auto& [profile, channels] :
         {std::pair{TwoLightProfile(), 3}, {forward, 3}, {fourChannels, 4}, {reduced, 4}}) {
        for (const double kelvin : {2900, 4000, 5500, 12000}) {
            const dng_xy_coord white = dng_temperature(kelvin, 12).Get_xy_coord();
            dng_color_spec model = ModelOf(profile, channels);
            model.SetWhiteXY(white);
            // Whatever the chosen white, its camera colour must arrive at exactly the D50 white of
            // the PCS.
            ExpectNear(model.CameraToPCS() * model.CameraWhite(), XYtoXYZ(kD50White), 1e-9);
            // NeutralToXY undoes SetWhiteXY followed by CameraWhite. It has to find the white
            // although the matrix it needs depends on that same white.
            ExpectNear(XYtoXYZ(model.NeutralToXY(model.CameraWhite())), XYtoXYZ(white), 1e-6);
        }
    }

    const dng_color_spec model = ModelOf(forward, 3);
    // Multiplying by the white cancels the white balance and leaves the forward matrix. The match
    // is loose because its row sums only come near the D50 white, which the model reaches exactly.
    ExpectNear(model.CameraToPCS() * model.CameraWhite().AsDiagonal(), kForwardMatrix, 0.01);
}

TEST(DngColorSpec, ACameraThatRecordsSRGBGetsTheSRGBMatrix) {
    dng_camera_profile profile;
    // This is the usual matrix from XYZ to linear sRGB, so equal channels mean the D65 white of
    // sRGB, and the result must be the matrix already adapted to D50.
    profile.SetColorMatrix1({{3.2406, -1.5372, -0.4986}, {-0.9689, 1.8758, 0.0415}, {0.0557, -0.2040, 1.0570}});
    dng_color_spec model = ModelOf(profile, 3);
    model.SetWhiteXY(model.NeutralToXY({1, 1, 1}));
    ExpectNear(model.CameraToPCS(), dng_space_sRGB::Get().MatrixToPCS(), 1e-3);
}

TEST(DngColorSpec, AbsurdWhitesGiveFiniteMatrices) {
    dng_color_spec model = ModelOf(TwoLightProfile(), 3);
    for (const dng_xy_coord white : {model.NeutralToXY({INFINITY, 0, NAN}), dng_temperature(0, 1e9).Get_xy_coord(),
                                     dng_xy_coord{NAN, -3}, dng_xy_coord{2, 2}}) {
        model.SetWhiteXY(white);
        // The lower bound keeps divisions by the camera white finite.
        EXPECT_GE(model.CameraWhite().MinEntry(), 0.001);
        // Invert refuses NaN and singular matrices, so its success shows that the result is
        // usable.
        EXPECT_TRUE(Invert(model.CameraToPCS()));
    }
}

TEST(DngWarp, EvaluatesThePlanesInUse) {
    dng_warp_params_rectilinear warp;
    // Plane 2 is not yet in use, so its coefficients do not count until planeCount is raised to 3.
    warp.planes[2].radial = {1, 2, 4, 8};
    EXPECT_TRUE(warp.IsNOPAll());
    warp.planeCount = 3;
    EXPECT_FALSE(warp.IsRadNOPAll());
    EXPECT_TRUE(warp.IsTanNOPAll());
    // The coefficients form a polynomial in the argument: 1 + 2 * 0.5 + 4 * 0.25 + 8 * 0.125 = 4.
    EXPECT_EQ(warp.EvaluateRatio(2, 0.5), 4);

    warp.planes[0].tangential = {0.1, 0.01};
    EXPECT_FALSE(warp.IsTanNOPAll());
    // The arguments are the squared radius 0.25, the offsets v = 0.3 and h = 0.4, and their
    // squares. Then v shifts by 0.1 * (0.25 + 2 * 0.09) + 2 * 0.01 * 0.12 = 0.0454, and h by 0.01
    // * (0.25 + 2 * 0.16) + 2 * 0.1 * 0.12 = 0.0297.
    const dng_point_real64 shift = warp.EvaluateTangential(0, 0.25, {0.3, 0.4}, {0.09, 0.16});
    EXPECT_NEAR(shift.v, 0.0454, 1e-12);
    EXPECT_NEAR(shift.h, 0.0297, 1e-12);
}

}  // namespace
