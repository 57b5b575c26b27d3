#include "common/pimage/filters/framework/samplers.h"

#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;
using Bytes3 = PixelOf<layout::BGR24>;

TEST(Samplers, BilinearFormsTruncateOrRoundAndClampAtTheEdge) {
    const CDIBPtr image = CreateDIB(2, 2, PixelFormat::BGR24);
    const int levels[2][2] = {{10, 21}, {110, 201}};
    for (const int y : {0, 1}) {
        for (const int x : {0, 1}) SetPixelAt(image, x, y, {levels[y][x], levels[y][x], levels[y][x]});
    }
    const auto rows = ConstRows<layout::BGR24>(*image).TopDown();
    struct Row {
        SamplePosition at;
        int quarter, truncated, rounded;
    };
    const Row cases[] = {{{0, 0}, 10, 10, 10},
                         {{0.8, 0}, 18, 18, 19},
                         {{0.3, 0.6}, 72, 87, 88},
                         {{1.9, 0}, 21, 21, 21},
                         {{0.5, 1.5}, 155, 155, 156}};
    for (const Row& row : cases) {
        Bytes3 quarter, exact, between, perChannel;
        BilinearSampleBGR24Quarter(rows, row.at, quarter.data());
        BilinearSampleBGR24(rows, row.at, exact.data());
        const int y = static_cast<int>(row.at.y);
        BilinearSampleRows<layout::BGR24>(rows.Row(y), rows.Row(1), 2, row.at, y, between.data());
        BilinearSampleBGR24PerChannel(rows, {.red = row.at, .green = {1, 1}, .blue = {0, 1}}, perChannel.data());
        EXPECT_EQ(quarter[1], row.quarter);
        EXPECT_EQ(exact[1], row.truncated);
        EXPECT_EQ(between, exact);
        EXPECT_EQ(perChannel, (Bytes3{110, 201, static_cast<BYTE>(row.rounded)}));
    }
}

TEST(Samplers, BicubicWeighsItsTapsAndKeepsFlatImagesFlat) {
    EXPECT_EQ(BicubicKernel(-1.5f), -0.125f);
    const CDIBPtr image = FlatImage(9, 9, PixelFormat::RGBA64, {0.2, 0.2, 0.2, 1.0});
    const auto rows = ConstRows<layout::RGBA64>(*image).TopDown();
    PixelOf<layout::RGBA64> out;
    for (const double x : {0.0, 0.4, 3.5, 7.7, 8.6, 9.0 - 1e-12}) {
        for (const double y : {0.3, 2.5, 8.5, 9.0 - 1e-12}) {
            BicubicSample(rows, {x, y}, out.data());
            EXPECT_EQ(out, (PixelOf<layout::RGBA64>{13107, 13107, 13107, 65535})) << x << ", " << y;
        }
    }

    SetPixelAt(image, 4, 3, {13107 + 6400, 13107 + 6400, 13107 + 6400, 0});
    BicubicSamplePerChannel(rows, {.red = {3.5, 3.5}, .green = {4, 3}, .blue = {2.5, 3}}, out.data());
    EXPECT_EQ(out, (PixelOf<layout::RGBA64>{13107 + 2500, 13107 + 6400, 13107 - 800, 0}));
    EXPECT_FALSE(BicubicSample(rows, {3.5, 3.5}, out.data(), nullptr, true));
    EXPECT_TRUE(BicubicSample(rows, {1.5, 3.5}, out.data(), nullptr, true));
    EXPECT_TRUE(BicubicSample(rows, {5.5, 3.5}, out.data(), nullptr, true)) << "near the border";
}

TEST(Samplers, BicubicTapsOutsideReadTheBackgroundOrTheEdge) {
    const CDIBPtr image =
        PaintImage(3, 3, PixelFormat::Gray8, [](int x, int) { return UnitColor{x == 2 ? 0.8 : 0.4}; });
    const ConstRows<layout::Gray8> rows(*image);
    const PixelOf<layout::Gray8> background{4};
    const auto sample = [&](SamplePosition at, const PixelOf<layout::Gray8>* outside) {
        BYTE out = 0;
        BicubicSample(rows, at, &out, outside);
        return out;
    };
    EXPECT_EQ(sample({2.5, 1}, &background), 117);  // -102 / 8 + 204 * 5 / 8 + 4 / 2
    EXPECT_EQ(sample({2.5, 1}, nullptr), 211);      // (-102 / 8 + 204 * 15 / 8) / (14 / 8)
    EXPECT_EQ(sample({-1e30, 1e30}, &background), 4);
}

}  // namespace
}  // namespace ovk
