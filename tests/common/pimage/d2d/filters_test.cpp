/*
 * Checks the Direct2D image filters by properties rather than stored pictures: zero amounts change
 * nothing, flat input stays flat, a colour table gives the mapping it was built from, and failures
 * give a null image. Small helpers build the parameters, and Filtered runs them on a filter made
 * for that call, so its result can serve as the reference for an object used before. Mapped
 * derives expected images from a source pixel by pixel. The tests count on the fixture to have the
 * manager in place at the start; one releases it midway, and another runs the program again as a
 * child process.
 */
#include <cmath>
#include <cstdlib>

#include "common/pimage/d2d/add_color.h"
#include "common/pimage/d2d/color_lut.h"
#include "common/pimage/d2d/dehaze.h"
#include "common/pimage/d2d/effects/effect_photo_effect.h"
#include "common/pimage/d2d/photo_effect.h"
#include "common/pimage/d2d/skin_tune.h"
#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/filters/resample/resample.h"
#include "platform/module.h"
#include "tests/common/pimage/d2d/d2d_fixture.h"
#include "tests/support/filter_contract.h"
#include "tests/support/sandbox.h"

namespace ovk::test {
namespace {

using EffectFilters = Direct2DTest;

// Filter is named by the caller and never deduced, which is what lets a call pass plain braces for
// default parameters.
template <class Filter>
CDIBPtr Filtered(const CDIBPtr& source, typename Filter::Params params) {
    return Filter().Run(source, params);
}

// The reference size keeps its default here; only the test of the radius sets it.
CSkinTuneParams Skin(float smoothing, float glow, float radius = 0.8f) {
    CSkinTuneParams params;
    params.m_smoothing = smoothing;
    params.m_glow = glow;
    params.m_radius = radius;
    return params;
}

CDehazeParams Dehaze(float amount) {
    CDehazeParams params;
    params.m_amount = amount;
    return params;
}

CPhotoEffectParams Look(int index) {
    CPhotoEffectParams params;
    params.m_effectIndex = index;
    return params;
}

// The identity, or with `rotate` a table that turns (r, g, b) into (g, b, r).
CColorLUTParams Table(UINT32 n, bool rotate = false) {
    // Blue varies fastest and red slowest: for n = 2, entry 4 has the levels (1, 0, 0). With
    // `rotate`, channel 0 reads levels[1], channel 1 levels[2] and channel 2 levels[0], so that
    // entry becomes (0, 0, 1) and pure red turns into pure blue. n must be at least 2, since the
    // levels are divided by n - 1.
    CColorLUTParams params;
    params.m_extents = {n, n, n};
    for (UINT32 entry = 0; entry < n * n * n; ++entry) {
        const UINT32 levels[] = {entry / n / n, entry / n % n, entry % n};
        for (int channel = 0; channel < 3; ++channel) {
            params.m_table.push_back(float(levels[(channel + rotate) % 3]) / float(n - 1));
        }
    }
    return params;
}

// Samples are scaled to 0..1 before `map` sees them and painted back in the format of the source,
// so an expected image carries the rounding of its own bit depth. The alpha is whatever `map`
// returns.
CDIBPtr Mapped(const CDIBPtr& image, const std::function<UnitColor(UnitColor)>& map) {
    return PaintImage(image->GetWidth(), image->GetHeight(), image->GetFormat(), [&](int x, int y) {
        UnitColor color;
        std::ranges::transform(PixelAt(image, x, y), color.begin(), [&](double v) { return v / MaxSample(image); });
        return map(color);
    });
}

TEST_F(EffectFilters, ThreeOfThemNeedTheManager) {
    const CDIBPtr image = SceneImage(16, 16, PixelFormat::BGR24);
    // The round with the manager has to come first, because the release is not undone within the
    // test.
    for (const bool present : {true, false}) {
        if (!present) CDirect2DManager::ReleaseInstance();
        EXPECT_EQ(bool(Filtered<CPhotoEffect>(image, Look(0))), present);
        EXPECT_EQ(bool(Filtered<CColorLUT>(image, Table(2))), present);
        EXPECT_EQ(bool(Filtered<CAddColor>(image, {})), present);
        EXPECT_TRUE(Filtered<CSkinTune>(image, {}));
        EXPECT_TRUE(Filtered<CDehaze>(image, {}));
        CColorLUTParams noTable;
        // Without a table, Apply hands back the very same image object rather than a copy, and it
        // does so with or without the manager.
        EXPECT_EQ(CColorLUT().Apply(image, noTable), image);
    }
}

TEST_F(EffectFilters, AmountZeroChangesNothing) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr image = SceneImage(70, 45, format);
        // The radius stays at 0.8, so it is the two amounts alone that must switch the effect off,
        // down to the last bit.
        EXPECT_TRUE(SameImage(Filtered<CSkinTune>(image, Skin(0, 0)), image));
        EXPECT_TRUE(SameImage(Filtered<CDehaze>(image, Dehaze(0)), image));
    }
}

TEST_F(EffectFilters, FlatImagesStayFlatIntoTheCornersAndKeepTheirAlpha) {
    // The sizes run from a single pixel, where every neighbour lies outside the image, to a strip
    // far wider than it is high.
    for (const SIZE size : {SIZE{1, 1}, SIZE{7, 3}, SIZE{300, 70}, SIZE{2901, 5}}) {
        const CDIBPtr flat = FlatImage(size.cx, size.cy, PixelFormat::RGBA64, {0.8, 0.6, 0.5, 0.75});
        for (const CDIBPtr& result : {Filtered<CSkinTune>(flat, Skin(1, 1, 1)), Filtered<CDehaze>(flat, Dehaze(1))}) {
            ASSERT_TRUE(result);
            // The filters may shift the colour, so the middle pixel supplies the expected one and
            // only evenness is tested. The alpha is not taken from the result but fixed at 0.75,
            // the value that went in.
            const Rgba middle = PixelAt(result, size.cx / 2, size.cy / 2);
            const UnitColor expected{middle[0] / 65535.0, middle[1] / 65535.0, middle[2] / 65535.0, 0.75};
            EXPECT_LE(MaxDifference(result, FlatImage(size.cx, size.cy, PixelFormat::RGBA64, expected)), 2) << size.cx;
        }
    }
}

TEST_F(EffectFilters, DehazeBringsAHazySceneCloserToTheClearOne) {
    const CDIBPtr clear = Mapped(SceneImage(240, 160, PixelFormat::BGR24), [](UnitColor c) {
        // Taking away 80% of the smallest channel leaves each pixel with one channel near black:
        // (0.5, 0.4, 0.3) loses 0.24 and becomes (0.26, 0.16, 0.06).
        const double dark = std::min({c[0], c[1], c[2]}) * 0.8;
        return UnitColor{c[0] - dark, c[1] - dark, c[2] - dark, 1};
    });
    // Haze as a blend of 60% scene and 40% of a veil at 0.95, which gives the 0.38. Black rises to
    // 0.38 and white to 0.98, so nothing clips and the contrast lost could be restored.
    const CDIBPtr hazy = Mapped(clear, [](UnitColor c) {
        return UnitColor{c[0] * 0.6 + 0.38, c[1] * 0.6 + 0.38, c[2] * 0.6 + 0.38, 1};
    });
    EXPECT_GT(Psnr(Filtered<CDehaze>(hazy, Dehaze(1)), clear), Psnr(hazy, clear) + 8);
}

TEST_F(EffectFilters, SkinTuneSmoothsAndBrightensSkinAndLeavesGrey) {
    const auto patch = [](UnitColor color, double blemish) {
        return PaintImage(200, 200, PixelFormat::BGR24, [=](int x, int y) {
            // The same offset goes to all three channels, so the spots change brightness and not
            // the differences between channels. At 0.04 they reach about 10 of 255 levels either
            // way.
            const double spot = blemish * std::sin(x * 1.7) * std::sin(y * 1.3);
            return UnitColor{color[0] + spot, color[1] + spot, color[2] + spot, 1};
        });
    };
    constexpr UnitColor kSkin{0.85, 0.62, 0.55, 1}, kGrey{0.3, 0.3, 0.3, 1};
    const CDIBPtr even = patch(kSkin, 0), spotted = patch(kSkin, 0.04);
    EXPECT_GT(Psnr(Filtered<CSkinTune>(spotted, Skin(1, 0)), even), Psnr(spotted, even) + 8);
    EXPECT_GT(PixelAt(Filtered<CSkinTune>(even, Skin(0, 1)), 9, 9)[1], PixelAt(even, 9, 9)[1] + 10);
    // The grey patch has spots as well and both amounts are at full, so an exact match shows that
    // the filter picks its pixels by colour.
    EXPECT_TRUE(SameImage(Filtered<CSkinTune>(patch(kGrey, 0.04), Skin(1, 1)), patch(kGrey, 0.04)));
}

TEST_F(EffectFilters, TheSkinRadiusScalesWithTheReferenceSize) {
    CSkinTuneParams params = Skin(0, 0, 0.5f);
    EXPECT_FLOAT_EQ(CSkinTune::GetEffectRadius(params, {4000, 3000}), 0.0055f);
    // The reference is 20 times the image in both directions, and the radius grows by the same
    // factor: 0.0055 * 20 = 0.11.
    params.m_referenceWidth = 80000;
    params.m_referenceHeight = 60000;
    EXPECT_FLOAT_EQ(CSkinTune::GetEffectRadius(params, {4000, 3000}), 0.11f);
}

TEST_F(EffectFilters, ASecondRunEqualsThatOfAFreshObject) {
    // The filter must be passed as a temporary: Filter is then deduced as the plain class, which
    // Filtered<Filter> needs, whereas a named object would make it a reference. The first run
    // differs in size, format and parameters, so anything kept from it would show in the second.
    const auto check = []<class Filter>(Filter&& used, auto first, auto second) {
        ASSERT_TRUE(used.Run(SceneImage(90, 50, PixelFormat::BGRA32), first));
        const CDIBPtr image = SceneImage(61, 77, PixelFormat::RGBA64);
        EXPECT_TRUE(SameImage(used.Run(image, second), Filtered<Filter>(image, second)));
    };
    check(CSkinTune(), Skin(1, 0, 0.2f), Skin(0.5f, 1));
    check(CDehaze(), Dehaze(0.2f), Dehaze(0.9f));
    check(CColorLUT(), Table(3), Table(5, true));
}

TEST_F(EffectFilters, IdentityAndChannelSwapTablesHold) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr image = Mapped(NoiseImage(40, 40, format), [](UnitColor c) {
            return UnitColor{c[0], c[1], c[2], 1};
        });
        const CDIBPtr rotated = Mapped(image, [](UnitColor c) { return UnitColor{c[1], c[2], c[0], 1}; });
        // Both mappings are linear, so interpolating between entries reproduces them at any table
        // size, even with the two levels per channel of n = 2.
        for (const UINT32 n : {2, 17, 33}) {
            EXPECT_LE(MaxDifference(Filtered<CColorLUT>(image, Table(n)), image), 1);
            EXPECT_LE(MaxDifference(Filtered<CColorLUT>(image, Table(n, true)), rotated), 1);
        }
    }
}

TEST_F(EffectFilters, ATableShorterThanItsExtentFails) {
    CColorLUTParams params = Table(2);
    for (const UINT32 n : {0u, 3u, 1u << 22, 0xFFFFFFFFu}) {
        // The table holds 2 * 2 * 2 entries, 24 floats. An extent of 3 would need 3 * 2 * 2
        // entries, 36 floats, and with 0xFFFFFFFF the number of entries no longer fits in 32 bits.
        // Zero has to fail too, although the table is then longer than needed.
        params.m_extents[0] = n;
        EXPECT_FALSE(Filtered<CColorLUT>(SceneImage(4, 4, PixelFormat::BGR24), params)) << n;
    }
}

TEST_F(EffectFilters, EveryPhotoEffectIsItsOwnLook) {
    const CDIBPtr image = SceneImage(32, 24, PixelFormat::BGR24);
    std::vector<CDIBPtr> seen{image};
    for (int index = 0; index <= 20; ++index) {
        const CDIBPtr look = Filtered<CPhotoEffect>(image, Look(index));
        ASSERT_TRUE(look);
        // `seen` starts with the source, so a look that leaves the image as it was fails just like
        // one that repeats an earlier look.
        for (const CDIBPtr& other : seen) EXPECT_GT(MaxDifference(look, other), 10) << index;
        seen.push_back(look);
    }
    EXPECT_FALSE(Filtered<CPhotoEffect>(image, Look(-1)));
    EXPECT_FALSE(Filtered<CPhotoEffect>(image, Look(21)));
    EXPECT_FALSE(CPhotoEffectResourceSource().LoadLUT(8843));

    // The vivid look keeps the primaries, so a mirrored or transposed cube would show.
    for (const UnitColor primary : {UnitColor{1, 0, 0, 1}, UnitColor{0, 1, 0, 1}, UnitColor{0, 0, 1, 1}}) {
        const CDIBPtr flat = FlatImage(2, 2, PixelFormat::BGR24, primary);
        EXPECT_TRUE(SameImage(Filtered<CPhotoEffect>(flat, Look(18)), flat));
    }
}

TEST_F(EffectFilters, AddColorMixesInThreeTenths) {
    CAddSolidColorParams params;
    params.m_color = RGB(0, 64, 255);
    const CDIBPtr image = SceneImage(20, 20, PixelFormat::RGBA64);
    const CDIBPtr expected = Mapped(image, [](UnitColor c) {
        // The source weighs 0.7 and the colour 0.3, with its bytes divided by 256 and not 255: 64
        // counts as 0.25 and 255 as 255/256. A blue sample of 0.5 thus becomes 0.35 + 0.2988 =
        // 0.6488.
        return UnitColor{0.7 * c[0], 0.7 * c[1] + 0.3 * 0.25, 0.7 * c[2] + 0.3 * 255 / 256, 1};
    });
    EXPECT_LE(MaxDifference(Filtered<CAddColor>(image, params), expected), 1);
}

TEST_F(EffectFilters, RunningOutOfMemoryAnywhereGivesNoImage) {
    const CDIBPtr image = SceneImage(20, 20, PixelFormat::BGRA32);
    const CDIBPtr expected = Filtered<CSkinTune>(image, Skin(1, 1));
    // Each round lets one more allocation through than the last. As long as one was refused, the
    // result must be null; the first round in which none was refused must match the image made
    // beforehand, and ends the loop.
    for (int allowed = 0;; ++allowed) {
        int calls = 0;
        const platform::ScopedAllocationFilter filter([&](std::size_t) { return ++calls <= allowed; });
        const CDIBPtr result = Filtered<CSkinTune>(image, Skin(1, 1));
        if (calls > allowed) {
            EXPECT_FALSE(result) << allowed;
            continue;
        }
        EXPECT_TRUE(SameImage(result, expected));
        break;
    }
}

// Runs itself again in a copy of this program that stands alone, from the folder that has the shaders.
TEST_F(EffectFilters, FailWithoutShadersBesideTheProgram) {
    const std::filesystem::path program = GetModuleFileName(nullptr), home = program.parent_path();
    constexpr std::string_view kCopyName = "without-shaders";
    // This is the branch the child process takes. The file name tells it apart, and returning here
    // keeps the copy from starting yet another one.
    if (program.filename() == kCopyName) {
        const CDIBPtr image = SceneImage(16, 16, PixelFormat::BGR24);
        EXPECT_FALSE(Filtered<CSkinTune>(image, {}));
        EXPECT_FALSE(Filtered<CDehaze>(image, {}));
        EXPECT_FALSE(Filtered<CPhotoEffect>(image, {}));
        EXPECT_FALSE(Filtered<CColorLUT>(image, Table(2)));
        EXPECT_FALSE(Filtered<CAddColor>(image, {}));
        return;
    }
    const ScratchFolder folder;
    const std::filesystem::path copy = folder.Path() / kCopyName;
    std::filesystem::copy_file(program, copy);
    // The copy lies in a scratch folder, so the loader is pointed at the folder above the
    // program's own for shared libraries.
    const ScopedVariable libraries("LD_LIBRARY_PATH", home.parent_path());
    // The child starts in the folder with the shaders, yet its filters must fail: the working
    // directory does not count in the search. The filter on the test name limits it to this one
    // test, and its exit code carries the outcome back.
    const std::string command = "cd '" + home.string() + "' && '" + copy.string() +
                                "' --gtest_brief=1 --gtest_filter=*." +
                                testing::UnitTest::GetInstance()->current_test_info()->name();
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(EffectFilters, BlurAndResampleTakeTheirDirect2DRoutes) {
    const CDIBPtr image = SceneImage(120, 80, PixelFormat::RGBA64);
    CGaussianBlurParams blur;
    blur.radius = 6.0f;
    CResampleParams resample;
    resample.m_width = 171;
    resample.m_height = 131;
    resample.m_method = ResampleMethod::GpuCubic;
    // Both results have to be made before the parameters are switched over for the references
    // below.
    const CDIBPtr blurred = Filtered<CGaussianBlur>(image, blur), resized = Filtered<CResample>(image, resample);

    blur.gpuFor64Bit = false;
    resample.m_method = ResampleMethod::Lanczos3;
    for (const double psnr :
         {Psnr(blurred, Filtered<CGaussianBlur>(image, blur)), Psnr(resized, Filtered<CResample>(image, resample))}) {
        // Above 40 dB the two routes agree closely; the upper bound catches a switch without
        // effect, since the same route taken twice would come out far closer than 80 dB.
        EXPECT_GT(psnr, 40);
        EXPECT_LT(psnr, 80);
    }
}

}  // namespace

// These are the two filters here that also run without the manager.
TEST_FILTER_CONTRACT(Direct2D,
                     Case<CSkinTune>("SkinTune", [](auto& params, SIZE) { params = Skin(1, 0.5f); },
                                     {.reportsProgress = false}),
                     Case<CDehaze>("Dehaze", [](auto& params, SIZE) { params = Dehaze(0.7f); },
                                   {.reportsProgress = false}));

}  // namespace ovk::test
