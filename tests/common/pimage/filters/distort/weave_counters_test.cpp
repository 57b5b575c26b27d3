// The weave against its counters run position by position: strand and gap counts per axis, the two boundary
// trackers that remember the nearest strand ends, and the over/under parity of each crossing.
#include <cmath>

#include "common/pimage/filters/distort/weave.h"
#include "tests/support/test_images.h"

namespace ovk {
namespace {

using namespace test;

// Position along one axis within the repeating strand and gap. Step must run once per position,
// starting at 0: with S = 7 and G = 2, positions 0 to 6 are strand, 7 and 8 are gap, and 9 opens
// period 1.
struct Counts {
    int strand = 0;
    int gap = 0;
    int periods = 0;
    bool inStrand = false;
    int incomingStrand = 0;

    void Step(int S, int G) {
        // Saved before the reset below, so the first position of a new period still sees the full
        // count of the strand before it.
        incomingStrand = strand;
        if (gap == G) {
            strand = gap = 0;
            ++periods;
        }
        inStrand = strand < S;
        if (inStrand) {
            ++strand;
        } else {
            ++gap;
        }
    }
};

// Follows the edges of every second strand: the last edge reached, the one ahead, and whether the
// step after next must also cross two gaps and the strand between them.
struct Tracker {
    int previous;
    int next;
    bool flag;
};

struct Trackers {
    Tracker a;
    Tracker b;

    // With S = 7 and G = 2, a meets the edges 9, 16, 27, 34 of the odd strands and b meets 7, 18,
    // 25, 36 of the even ones. Until its first edge is reached, previous equals next, so distances
    // are measured to that edge alone.
    Trackers(int S, int G) : a{S + G, S + G, false}, b{S, S, true} {}

    static void Advance(Tracker& tracker, int p, int S, int G) {
        tracker.previous = p;
        tracker.next += S + (tracker.flag ? 2 * G : 0);
        tracker.flag = !tracker.flag;
    }

    void Step(int p, int S, int G) {
        // Edges are matched by equality, so a skipped position would leave a tracker stuck. The
        // two never share an edge, as G is at least 2.
        if (p == a.next) {
            Advance(a, p, S, G);
        } else if (p == b.next) {
            Advance(b, p, S, G);
        }
    }
};

int Distance(const Tracker& tracker, int p) {
    return std::min(std::abs(tracker.previous - p), std::abs(tracker.next - p));
}

int Darkening(int d, int h) {
    // Returning here also keeps h = 0 out of the division. With h = 3 the darkening is -204 at d =
    // 0, -40 at 1, -8 at 2 and nothing from 3 on.
    if (d >= h) return 0;
    return static_cast<int>(std::trunc(-204 * std::pow(0.3, 4 - 4 * (1 - static_cast<double>(d) / h))));
}

TEST(Weave, EqualsRunningItsCountersAndTrackers) {
    struct Case {
        int width, height, strandWidth, gapWidth;
    };
    const Case cases[] = {{90, 70, 100, 70},  {70, 90, 100, 70}, {83, 61, 180, 0},
                          {97, 75, 140, 333}, {64, 64, 50, 250}, {75, 40, 375, 120}};
    constexpr COLORREF kFill = RGB(3, 90, 250);
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.width) + " x " + std::to_string(test.height) + ", " +
                     std::to_string(test.strandWidth) + " / " + std::to_string(test.gapWidth));
        const CDIBPtr src = NoiseImage(test.width, test.height, PixelFormat::BGR24, 4);
        CWeaveParams params;
        params.m_strandWidth = test.strandWidth;
        params.m_gapWidth = test.gapWidth;
        params.m_fillColor = kFill;
        const CDIBPtr result = CWeave().Run(src, params);
        ASSERT_TRUE(result);

        const int S = static_cast<int>(std::min(test.width, test.height) * test.strandWidth * 0.001);
        const int g = static_cast<int>(test.gapWidth * S * 0.004);
        const int G = std::max(g % 2 ? g + 1 : g, 2);
        const int h = S / 2;
        Counts rows;
        Trackers rowTrackers(S, G);
        for (int y = 0; y < test.height; ++y) {
            rows.Step(S, G);
            rowTrackers.Step(y, S, G);
            Counts columns;
            Trackers columnTrackers(S, G);
            int parityCounter = 2 + rows.periods % 2;
            for (int x = 0; x < test.width; ++x) {
                columns.Step(S, G);
                columnTrackers.Step(x, S, G);
                // True at each of the G gap positions and at the first position of the next
                // strand, G + 1 times per period. G is even, so the parity flips from one strand
                // to the next.
                if (columns.incomingStrand == S) ++parityCounter;
                int parity = parityCounter % 2;
                // Between row strands nothing can cover a column strand, so it shows whatever the
                // parity says.
                if (!rows.inStrand && columns.gap == 0) parity = 0;

                // Stays -1 where neither strand is present, which leaves the fill colour.
                int d = -1;
                if (columns.inStrand && parity == 0) {
                    // An even column strand passes under the odd row strands, whose edges a holds,
                    // so it darkens toward the places where it dives. The row branch below mirrors
                    // this with the trackers swapped.
                    d = Distance(columns.periods % 2 ? rowTrackers.b : rowTrackers.a, y);
                } else if (rows.inStrand) {
                    d = Distance(rows.periods % 2 ? columnTrackers.a : columnTrackers.b, x);
                }
                const Rgba in = PixelAtMemoryRow(src, x, y);
                Rgba expected{GetRValue(kFill), GetGValue(kFill), GetBValue(kFill), 255};
                if (d >= 0) {
                    const int add = Darkening(d, h);
                    for (int channel = 0; channel < 3; ++channel) {
                        expected[channel] = std::clamp(in[channel] + add, 0, 255);
                    }
                }
                ASSERT_EQ(PixelAtMemoryRow(result, x, y), expected) << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace ovk
