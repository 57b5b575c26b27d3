// The clipping statistics of local contrast enhancement against a pixel-by-pixel count.
#include <gmock/gmock.h>

#include "common/pimage/develop/corrections/lighting/local_contrast.h"
#include "tests/support/reference_luma.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Unit curves leave the picture alone, and the recount uses the level images the filter itself
// produced, so just the counting is under test.
TEST(LocalContrastStatistics, EveryChannelCountsAsAThirdOfAPixelRoundedUp) {
    for (const PixelFormat format : {PixelFormat::BGR24, PixelFormat::RGBA64}) {
        const CDIBPtr src = NoiseImage(29, 19, format, 4);
        CLocalContrastEnhancement filter;
        filter.m_collectClipping = true;
        CLocalContrastEnhancementParams params;
        params.whiteCurve.assign(256, 1.0);
        params.blackCurve.assign(256, 1.0);
        params.whiteRadius = 6;
        params.blackRadius = 3;
        // Minimum and maximum give the two level images different contents, so swapping them would
        // show.
        params.levelsSource = LevelsSource::MinimumAndMaximum;
        ASSERT_TRUE(filter.Run(src, params));

        // Deep samples are counted by their top eight bits.
        const int shift = MaxSample(src) > 255 ? 8 : 0;
        std::vector<std::uint32_t> black(256 * 256);
        std::vector<std::uint32_t> white(256 * 256);
        LevelCounts luma{};
        const CDIBPtr& blackLevels = filter.GetDarkeningLevelImage();
        const CDIBPtr& whiteLevels = filter.GetBrighteningLevelImage();
        for (int y = 0; y < 19; ++y) {
            for (int x = 0; x < 29; ++x) {
                const Rgba pixel = PixelAt(src, x, y);
                const int r = pixel[0] >> shift;
                const int g = pixel[1] >> shift;
                const int b = pixel[2] >> shift;
                // PixelAt counts rows from the top and GetRow from the bottom, hence 18 - y for a
                // height of 19.
                const int blackLevel = blackLevels->GetRow(18 - y)[x];
                const int whiteLevel = whiteLevels->GetRow(18 - y)[x];
                // The largest channel is the last to fall below 0, so it alone stands for the
                // pixel here.
                ++black[blackLevel * 256 + std::max({r, g, b})];
                for (const int channel : {r, g, b}) ++white[whiteLevel * 256 + channel];
                ++luma[reference::RoundedLuma(r, g, b)];
            }
        }
        // Rounding happens per bin, after all pixels are in: 1 and 3 channel hits both give 1, and
        // 4 give 2. Dividing earlier would change the counts.
        for (std::uint32_t& count : white) count = (count + 2) / 3;
        EXPECT_EQ(filter.m_blackClipHistogram, black) << testing::PrintToString(format);
        EXPECT_EQ(filter.m_whiteClipHistogram, white) << testing::PrintToString(format);
        EXPECT_EQ(filter.m_lumaHistogram, luma) << testing::PrintToString(format);
    }
}

}  // namespace
}  // namespace ovk::test
