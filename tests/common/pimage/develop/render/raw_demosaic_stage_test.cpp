#include "common/pimage/develop/corrections/demosaic/demosaic.h"
#include "common/pimage/develop/render/raw_stages.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

// The stage cuts the rectangle out of the mosaic and demosaics the cut with the camera's pattern, factors, channel
// count and multipliers, over all of its rows, and marks the result.
TEST(DemosaicStage, DemosaicsTheCutWithTheCamerasSettings) {
    struct Case {
        int rowFactor;
        int columnFactor;
        RECT rect;
    };
    const Case cases[] = {{1, 1, {2, 4, 30, 22}}, {2, 2, {0, 2, 32, 24}}, {1, 1, {4, 0, 20, 24}}};
    const CDIBPtr mosaic = RawMosaicOf(SceneImage(32, 24, PixelFormat::RGBA64));
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        CDevelopRenderContext context = RawContext();
        context.rawSettings.rowFactor = c.rowFactor;
        context.rawSettings.columnFactor = c.columnFactor;
        context.rawSettings.channelMultipliers = {1.9, 1.0, 1.4, 1.2};

        CDemosaikParams record;
        record.m_autoConvert = false;
        record.m_bandEnd = (c.rect.bottom - c.rect.top) / c.rowFactor;
        record.cfaPattern = kRGGB;
        record.rowStep = c.rowFactor;
        record.columnStep = c.columnFactor;
        record.colourCount = 3;
        record.whiteBalance = {1.9, 1.0, 1.4, 1.2};
        const CDIBPtr expected = CDemosaik().Run(Window(mosaic, c.rect), record);
        ASSERT_TRUE(expected);

        const CDIBPtr result = DemosaicRAW(mosaic, c.rect, context, false, {});
        ASSERT_TRUE(result);
        EXPECT_TRUE(SameImage(result, expected));
        EXPECT_TRUE(result->HasFlags(DIBFlags::Demosaiced));
        EXPECT_EQ(DemosaicRAW(result, result->GetRect(), context, true, {}), result);
    }
}

}  // namespace
}  // namespace ovk::test
