/*
 * Compares CfaColorAt with the reference colour functions of the 16 x 16 and 6 x 6 patterns at
 * every row and column from -6 to 39, so that negative coordinates are covered too.
 */
#include "common/pimage/develop/corrections/demosaic/cfa_pattern.h"

#include <gtest/gtest.h>

#include "tests/common/pimage/develop/corrections/demosaic/reference_demosaic.h"

namespace ovk {
namespace {

TEST(CfaColorAt, FollowsTheSixteenAndSixSiteTablesAtTheirOffsets) {
    for (int r = -6; r < 40; ++r) {
        for (int c = -6; c < 40; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
            EXPECT_EQ(CfaColorAt(kPattern16x16, r, c), test::reference::ColourOf16x16(r, c));
            EXPECT_EQ(CfaColorAt(kPattern6x6, r, c), test::reference::ColourOf6x6(r, c));
        }
    }
}

}  // namespace
}  // namespace ovk
