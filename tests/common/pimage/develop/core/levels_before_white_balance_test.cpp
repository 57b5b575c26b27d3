// The RGB core sets levels, contrast and fill light before it balances the white: with both on, a render equals the
// white balance alone rendered onto the levels alone.
#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

// The source and the masks are built to the same size, so a mask lines up with the image pixel for
// pixel.
constexpr int kWidth = 40;
constexpr int kHeight = 24;

using Setter = void (*)(CDevelopParams& params);

void Contrast(CDevelopParams& p) {
    On(p.Exposure).Contrast = 45;
}

void FillLight(CDevelopParams& p) {
    On(p.Exposure).FillLight = 0.35;
}

// ReservedA is the black level and ReservedB the white one: 125 lies halfway between 30 and 220
// and moves to the middle of the range.
void BlackAndWhite(CDevelopParams& p) {
    On(p.Exposure).ReservedA = 30;
    p.Exposure.ReservedB = 220;
}

void LocalContrast(CDevelopParams& p) {
    Under(p.TuningBrushes, LeftHalfMask(kWidth, kHeight)).Contrast = -60;
}

void LocalFill(CDevelopParams& p) {
    Under(p.TuningGradients, LeftHalfMask(kWidth, kHeight)).FillLight = 0.5;
}

void Warm(CDevelopParams& p) {
    CDevelopWhiteBalanceParams& white = On(p.WhiteBalance);
    white.AsShot = 0;
    white.Temperature = 3200;
    white.Tint = 25;
}

void LocalCool(CDevelopParams& p) {
    Under(p.TuningRadialGradients, LeftHalfMask(kWidth, kHeight)).Temp = 70;
}

// Each call starts from a new rig, so nothing set or fitted for one render reaches the next. The
// test also reads the source again afterwards, so rendering must leave it unchanged.
CDIBPtr Rendered(const CDIBPtr& source, std::initializer_list<Setter> setters) {
    RenderRig rig;
    for (const Setter set : setters) set(rig.params);
    return rig.Render(source);
}

TEST(RgbCore, SetsLevelsContrastAndFillBeforeTheWhiteBalance) {
    const struct {
        const char* name;
        Setter levels;
        Setter white;
    } cases[] = {
        {"contrast, warm", Contrast, Warm},
        {"fill, warm", FillLight, Warm},
        {"black and white, warm", BlackAndWhite, Warm},
        {"local contrast, warm", LocalContrast, Warm},
        {"local fill, local cool", LocalFill, LocalCool},
        {"contrast, local cool", Contrast, LocalCool},
    };
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr source = SceneImage(kWidth, kHeight, format);
        for (const auto& [name, levels, white] : cases) {
            SCOPED_TRACE(testing::Message() << name << ", " << testing::PrintToString(format));
            const CDIBPtr leveled = Rendered(source, {levels});
            ASSERT_TRUE(leveled);
            // If either step did nothing, the final comparison would hold in any order, so both
            // must visibly change the image first.
            ASSERT_FALSE(SameImage(leveled, source));
            ASSERT_FALSE(SameImage(Rendered(source, {white}), source));
            // The order matters. With black 30 and white 220, a sample of 125 becomes 128, and a
            // channel gain of 0.5 makes that 64. With the gain first it becomes 63, and the levels
            // then give 44.
            EXPECT_TRUE(SameImage(Rendered(source, {levels, white}), Rendered(leveled, {white})));
        }
    }
}

}  // namespace
}  // namespace ovk::test
