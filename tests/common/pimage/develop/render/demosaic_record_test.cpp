// The develop's demosaic stage cuts the rectangle out of the mosaic, or takes the whole mosaic in place, and gives what
// the demosaicer gives on the cut with a record filled from the camera's settings, over all of its rows. It marks the
// result, and hands a marked image back as it is.
#include "common/pimage/develop/corrections/demosaic/demosaic.h"
#include "common/pimage/develop/render/raw_stages.h"
#include "platform/rect.h"
#include "tests/support/test_recipes.h"

namespace ovk::test {
namespace {

constexpr SIZE kSize{48, 40};

TEST(DemosaicStage, RunsTheDemosaicerOnTheCameraSettings) {
    const struct {
        int rowFactor, columnFactor, colours, option;
        std::array<double, 4> gains;
        RECT rect;  // Empty: the whole mosaic, demosaiced in place.
    } cases[] = {
        {1, 1, 3, 0, {1.6, 1.0, 2.3, 1.2}, {}},
        {1, 1, 3, 0, {1.0, 1.9, 1.3, 0.8}, {6, 4, 38, 40}},
        {2, 1, 3, 0, {1.4, 1.0, 2.0, 1.1}, {}},
        {1, 2, 3, 0, {2.1, 1.0, 1.5, 1.0}, {10, 2, 42, 30}},
        {2, 2, 3, 0, {1.2, 1.1, 2.6, 0.9}, {}},
        {1, 1, 4, 0, {1.6, 1.0, 2.3, 1.2}, {}},
        {1, 1, 3, 1, {1.6, 1.0, 2.3, 1.2}, {}},
        {1, 1, 3, 0, {1.9, 1.0, 1.4, 1.2}, {2, 4, 30, 22}},
        {1, 1, 3, 0, {1.5, 1.0, 1.8, 1.3}, {4, 0, 20, 24}},
        {2, 2, 3, 0, {1.7, 1.0, 1.2, 1.1}, {16, 2, 48, 24}},
    };
    const CDIBPtr mosaic = RawMosaicOf(SceneImage(kSize.cx, kSize.cy, PixelFormat::RGBA64));
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "factors " << each.rowFactor << " x " << each.columnFactor << ", "
                                        << each.colours << " colours, option " << each.option << ", cut at "
                                        << each.rect.left << ", " << each.rect.top);
        CDevelopRenderContext context = RawContext();
        context.demosaicOption = each.option;
        RAWRenderSettings& raw = context.rawSettings;
        raw.rowFactor = each.rowFactor;
        raw.columnFactor = each.columnFactor;
        raw.colorChannels = each.colours;
        raw.channelMultipliers = each.gains;
        const bool whole = IsRectEmpty(each.rect);

        const CDIBPtr cut = whole ? CDIBFactory::CloneDIB(mosaic) : Window(mosaic, each.rect);
        CDemosaikParams record;
        record.m_autoConvert = false;
        record.m_bandEnd = cut->GetHeight() / each.rowFactor;
        record.cfaPattern = static_cast<std::uint32_t>(raw.cfaPattern);
        record.cfaFlag = each.option;
        record.quality = DemosaicQuality::Median3x3;
        record.rowStep = each.rowFactor;
        record.columnStep = each.columnFactor;
        record.colourCount = each.colours;
        record.whiteBalance = each.gains;
        const CDIBPtr expected = CDemosaik().Run(cut, record);

        const CDIBPtr source = CDIBFactory::CloneDIB(mosaic);
        const CDIBPtr result = DemosaicRAW(source, each.rect, context, whole, {});
        ASSERT_EQ(bool(result), bool(expected));
        if (!result) continue;
        EXPECT_TRUE(SameImage(result, expected));
        EXPECT_TRUE(result->HasFlags(DIBFlags::Demosaiced));
        EXPECT_EQ(result == source, whole);
        EXPECT_EQ(DemosaicRAW(result, result->GetRect(), context, true, {}), result);
    }
}

}  // namespace
}  // namespace ovk::test
