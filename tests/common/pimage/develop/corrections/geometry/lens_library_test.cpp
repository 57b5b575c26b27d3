/*
 * Exercises the lens library through its loader and wrapper: a loader creates a wrapper from a
 * profile, Initialize binds it to an image size, and MapPositions then tells where each pixel
 * goes. The tests cover a missing library, an unknown lens, a real lens with its reverse, terms
 * given by hand, and a wrapper kept after the database is released.
 */
#include <gtest/gtest.h>

#include "common/pimage/develop/corrections/geometry/lens_fun_loader.h"
#include "tests/common/pimage/develop/corrections/geometry/known_lens.h"

namespace ovk {
namespace {

using test::KnownLens;

// Odd sizes put the centre on a whole pixel, (3000, 2000), from which the expected distances below
// are counted.
constexpr int kWidth = 6001;
constexpr int kHeight = 4001;

// Null if the library refuses the lens.
std::unique_ptr<CLensFunModWrapper> Prepared(const LensDistortionProfile& profile) {
    auto lens = CLensFunLoader::GetInstance()->CreateModWrapper(profile);
    return lens && lens->Initialize(kHeight, kWidth) ? std::move(lens) : nullptr;
}

// Maps one pixel. There is room for three x, y pairs, one per colour; without TCA only the first
// is written and the rest stay zero.
std::array<float, 6> Mapped(CLensFunModWrapper& lens, float x, float y) {
    std::array<float, 6> out{};
    lens.MapPositions(x, y, 1, 1, out.data());
    return out;
}

TEST(LensLibrary, ItsAbsenceIsSilentAndNoRelativePathIsTried) {
    EXPECT_FALSE(CLensFunLoader("/nonexistent").CreateModWrapper(KnownLens()));
    const auto folder = GetModuleFileName(nullptr).parent_path();
    EXPECT_TRUE(CLensFunLoader(folder).CreateModWrapper(KnownLens()));
    EXPECT_FALSE(CLensFunLoader(std::filesystem::relative(folder)).CreateModWrapper(KnownLens()));
}

TEST(LensLibrary, UnknownLensesAreRefusedAndMoveNothing) {
    LensDistortionProfile profile = KnownLens();
    for (const char16_t* model : {u"", u"Pinhole in a shoebox"}) {
        profile.m_strLensModel = model;
        const auto lens = CLensFunLoader::GetInstance()->CreateModWrapper(profile);
        // An unknown lens still yields a wrapper, unlike a missing library; the refusal comes from
        // Initialize.
        ASSERT_TRUE(lens);
        EXPECT_FALSE(lens->Initialize(kHeight, kWidth));
        EXPECT_EQ(Mapped(*lens, 12, 34), (std::array<float, 6>{12, 34}));
    }
}

TEST(LensLibrary, ARealLensBendsAGridAndTheReverseStraightensIt) {
    LensDistortionProfile profile = KnownLens();
    const auto lens = Prepared(profile);
    profile.m_bFlag1 = 1;
    const auto reverse = Prepared(profile);
    ASSERT_TRUE(lens && reverse);
    EXPECT_TRUE(reverse->IsSameLens(&profile, kHeight, kWidth));
    EXPECT_FALSE(reverse->IsSameLens(&profile, kWidth, kHeight));
    // The flag was set after this wrapper was prepared, so the profile now describes only the
    // reverse.
    EXPECT_FALSE(lens->IsSameLens(&profile, kHeight, kWidth));
    EXPECT_GT(Mapped(*lens, 0, 0)[1], Mapped(*lens, 3000, 0)[1] + 30);

    // One x, y pair per pixel. A lens with TCA enabled writes three, which would overrun this
    // buffer.
    std::vector<float> row(2 * kWidth);
    for (int y = 0; y < kHeight; y += 1000) {
        lens->MapPositions(0, y, kWidth, 1, row.data());
        for (int x = 0; x < kWidth; x += 750) {
            // Allows -1 to 6001, one pixel beyond the first and last columns.
            EXPECT_NEAR(row[2 * x], 3000, 3001) << "the frame is not filled";
            EXPECT_NEAR(row[2 * x + 1], 2000, 2001) << "the frame is not filled";
            const auto back = Mapped(*reverse, row[2 * x], row[2 * x + 1]);
            EXPECT_LT(std::hypot(back[0] - x, back[1] - y), 0.25) << x << ", " << y;
        }
    }
}

TEST(LensLibrary, OwnTermsFollowTheirFormulasAndEitherCanBeSwitchedOff) {
    // Radii count in half the shorter side: r (1 - k + k r^2), then a factor for red and one for blue.
    const auto lens = Prepared({.m_dScale = 1.0,
                                .m_eDistModel = 1,
                                .m_dDistortionTerms = {0.1},
                                .m_bDoTCA = 1,
                                .m_eTCAModel = 1,
                                .m_dTCATerms = {1.01, 0.99}});
    ASSERT_TRUE(lens && lens->IsTCAEnabled());
    const auto expectReach = [&](std::initializer_list<double> reaches) {
        const auto mapped = Mapped(*lens, 4000, 2000);
        for (std::size_t i = 0; i < reaches.size(); ++i) EXPECT_NEAR(mapped[2 * i] - 3000, reaches.begin()[i], 0.1);
    };
    // Column 4000 is 1000 from the centre, so r = 1000 / 2000 = 0.5 and the factor is 1 - 0.1 +
    // 0.1 * 0.25 = 0.925.
    expectReach({925 * 1.01, 925, 925 * 0.99});
    lens->EnableDistortion(false);
    expectReach({1010, 1000, 990});
    lens->EnableDistortion(true);
    lens->EnableTCA(false);
    EXPECT_FALSE(lens->IsTCAEnabled());
    // With TCA off the second pair stays zero, and 0 - 3000 gives the -3000.
    expectReach({925, -3000});
}

TEST(LensLibrary, AWrapperOutlivesTheDatabase) {
    const platform::LoadedModule library(LoadLibrary(GetModuleFileName(nullptr).replace_filename("Optivane.dll")));
    const auto lens = Prepared(KnownLens());
    ASSERT_TRUE(library && lens);
    EXPECT_TRUE(platform::GetEntryPoint<const void*()>(library.get(), "RetrieveLensFunDB")());
    platform::GetEntryPoint<void()>(library.get(), "ReleaseLensFunDB")();
    // The wrapper was prepared before the release and must initialise again after it, then map
    // exactly like one created afresh.
    EXPECT_TRUE(lens->Initialize(kHeight, kWidth));
    EXPECT_EQ(Mapped(*lens, 5, 5), Mapped(*Prepared(KnownLens()), 5, 5));
}

}  // namespace
}  // namespace ovk
