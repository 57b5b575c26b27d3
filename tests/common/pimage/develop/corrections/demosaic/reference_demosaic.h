// The Bayer demosaic written out the plainest way: one loop per pass, one formula per line, sorting for medians. The
// demosaic tests hold the filter to it sample for sample.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace ovk::test::reference {

// Four samples per site, memory rows in order.
struct Mosaic {
    int width = 0;
    int height = 0;
    std::vector<int> samples;

    int& S(int k, int r, int c) { return samples[(static_cast<std::size_t>(r) * width + c) * 4 + k]; }
};

struct DemosaicSettings {
    // Two bits per site for eight rows of two columns, lowest bits first. Codes 0 and 2 are red
    // and blue, 1 is green, and 3 is a second green that the band form folds into channel 1.
    std::uint32_t pattern = 0;
    int quality = 1;
    bool bandForm = false;  // The tiled path's form of the passes.
    bool scaleEnabled = true;
    std::array<double, 4> multipliers{1, 1, 1, 1};
};

class BayerReference {
public:
    // Rows are absolute within the mosaic, so the difference planes span its full height even for
    // a narrow band. dB takes its size from dR, which relies on dR being declared first.
    BayerReference(Mosaic& mosaic, const DemosaicSettings& settings, int bandFirst, int bandEnd)
        : m(mosaic),
          s(settings),
          first(bandFirst),
          end(bandEnd),
          dR(static_cast<std::size_t>(m.width) * m.height),
          dB(dR.size()) {}

    // Later steps read what earlier ones leave: green first, then the differences at red and blue
    // sites, then those at green sites. Refining green makes the differences stale, so both
    // interpolations run again before the medians. The border fill comes before unscaling because
    // it averages samples in scaled units.
    void Run() {
        const bool quick = s.quality == 0;
        ScaleChannels();
        InterpolateGreen();
        InterpolateRedAtBlueBlueAtRed();
        InterpolateRedAndBlueAtGreen();
        if (!quick) {
            EnhanceGreen();
            InterpolateRedAtBlueBlueAtRed();
            InterpolateRedAndBlueAtGreen();
            const int n = s.quality == 1 ? 3 : 5;
            if (s.bandForm) {
                MedianFilterDifferences(n);
                RebuildFromDifferences();
            } else if (n == 3) {
                MultistageMedian3x3();
            } else {
                SlidingHistogramMedian(n);
            }
        }
        InterpolateBorder();
        UnscaleChannels();
    }

private:
    // The shift is ((row mod 8) * 2 + column mod 2) * 2 bits, so row 1, column 1 reads bits 6 and
    // 7. Row and column must not be negative, as % would then give a negative shift.
    int col(int r, int c) const { return static_cast<int>(s.pattern >> (((r % 8) * 2 + (c % 2)) * 2) & 3); }
    int N(int r, int c) { return m.S(col(r, c), r, c); }
    int& DR(int r, int c) { return dR[static_cast<std::size_t>(r) * m.width + c]; }
    int& DB(int r, int c) { return dB[static_cast<std::size_t>(r) * m.width + c]; }
    static int clamp(int v) { return std::clamp(v, 0, 65535); }

    void ScaleChannels() {
        if (!s.scaleEnabled) return;
        const float m0 = static_cast<float>(s.multipliers[0]);
        const float m1 = static_cast<float>(s.multipliers[1]);
        const float m2 = static_cast<float>(s.multipliers[2]);
        const float m3 = static_cast<float>(s.multipliers[3]);
        // The fourth multiplier stays out of the maximum. Multipliers 2, 1 and 1.5 give scales 1,
        // 0.5 and 0.75: positive ones can shrink the three colours but not raise them, so scaling
        // needs no clamp.
        const float max = std::max(std::max(m0, m1), m2);
        const float mk[4] = {m0, m1, m2, m3};
        for (int k = 0; k < 4; ++k) {
            scale[k] = mk[k] / max;
            invScale[k] = 1 / scale[k];
        }
        for (int r = first; r < end; ++r) {
            for (int c = 0; c < m.width; ++c) {
                for (int k = 0; k < (s.bandForm ? 4 : 3); ++k) {
                    m.S(k, r, c) = static_cast<int>(std::nearbyint(static_cast<float>(m.S(k, r, c)) * scale[k]));
                }
                if (!s.bandForm) m.S(3, r, c) = 0;
            }
        }
    }

    void InterpolateGreen() {
        for (int r = first + 2; r < end - 2; ++r) {
            for (int c = 2; c < m.width - 2; ++c) {
                const int x = col(r, c);
                // Later passes look for green in channel 1. N still reads this site from channel
                // 3, so the estimates of its neighbours do not depend on whether the copy has
                // happened yet.
                if (x == 3 && s.bandForm) m.S(1, r, c) = m.S(3, r, c);
                if (x != 0 && x != 2) continue;
                const int X = N(r, c);
                const int l = N(r, c - 1), rt = N(r, c + 1), u = N(r - 1, c), dn = N(r + 1, c);
                // Curvature of the site's own colour along the row, used both as a measure of
                // roughness and as a correction. With X = 100, both outer samples 90 and both
                // greens 80, hd is 20 and the estimate is 80 + 10 = 90.
                const int hd = 2 * X - m.S(x, r, c - 2) - m.S(x, r, c + 2);
                const int vd = 2 * X - m.S(x, r - 2, c) - m.S(x, r + 2, c);
                const int gradH = std::abs(l - rt) + std::abs(hd);
                const int gradV = std::abs(u - dn) + std::abs(vd);
                int G;
                if (gradH < gradV) {
                    G = ((l + rt) >> 1) + (hd >> 1);
                } else if (gradH > gradV) {
                    G = ((u + dn) >> 1) + (vd >> 1);
                } else {
                    G = ((4 * X - m.S(x, r, c - 2) - m.S(x, r, c + 2) - m.S(x, r - 2, c) - m.S(x, r + 2, c)) >> 3) +
                        ((l + rt + u + dn) >> 2);
                }
                // The difference stored next is green minus colour, taken from the clamped green,
                // so later passes get a colour back by subtracting it from green.
                m.S(1, r, c) = clamp(G);
                (x == 0 ? DR(r, c) : DB(r, c)) = clamp(G) - X;
            }
        }
    }

    // The pairs (a1, a2) and (b1, b2) lie opposite each other.
    static int Combine(int a1, int a2, int b1, int b2) {
        const int mean = (a1 + a2 + b1 + b2) >> 2;
        // One pair wholly above the mean and the other wholly below it points to an edge, so the
        // pair that agrees better with itself is used alone. For a = 10, 12 and b = 2, 6 the mean
        // is 7 and the spreads are 2 and 4, giving 22 >> 1 = 11. Equal spreads choose b.
        const bool aAboveBBelow = a1 > mean && a2 > mean && b1 < mean && b2 < mean;
        const bool aBelowBAbove = a1 < mean && a2 < mean && b1 > mean && b2 > mean;
        int sum;
        if (aAboveBBelow || aBelowBAbove) {
            sum = std::abs(a1 - a2) < std::abs(b1 - b2) ? a1 + a2 : b1 + b2;
        } else {
            // Without such a split the largest and smallest values are dropped and the middle two
            // averaged: 1, 9, 5, 4 gives (19 - 9 - 1) >> 1 = 4.
            sum = a1 + a2 + b1 + b2 - std::max({a1, a2, b1, b2}) - std::min({a1, a2, b1, b2});
        }
        return sum >> 1;
    }

    // Takes the missing difference from the four diagonal neighbours, which in a Bayer layout
    // carry the other colour. This pass does not write that plane at those sites, so working in
    // place does not alter later reads.
    void InterpolateRedAtBlueBlueAtRed() {
        for (int r = first + 2; r < end - 2; ++r) {
            for (int c = 2; c < m.width - 2; ++c) {
                const int x = col(r, c);
                if (x != 0 && x != 2) continue;
                const auto D = [&](int rr, int cc) -> int& { return x == 2 ? DR(rr, cc) : DB(rr, cc); };
                const int a = D(r - 1, c - 1), b = D(r - 1, c + 1), p = D(r + 1, c - 1), e = D(r + 1, c + 1);
                const int v = Combine(a, e, b, p);
                D(r, c) = v;
                m.S(x == 2 ? 0 : 2, r, c) = clamp(m.S(1, r, c) - v);
            }
        }
    }

    // Needs both differences at the red and blue sites, because the four direct neighbours of a
    // green site supply them for either colour. Vertical neighbours form one pair, horizontal ones
    // the other.
    void InterpolateRedAndBlueAtGreen() {
        for (int r = first + 2; r < end - 2; ++r) {
            for (int c = 2; c < m.width - 2; ++c) {
                const int x = col(r, c);
                if (x != 1 && !(x == 3 && s.bandForm)) continue;
                for (const bool blue : {true, false}) {
                    const auto D = [&](int rr, int cc) -> int& { return blue ? DB(rr, cc) : DR(rr, cc); };
                    const int lf = D(r, c - 1), rg = D(r, c + 1), u = D(r - 1, c), dn = D(r + 1, c);
                    const int v = Combine(u, dn, lf, rg);
                    D(r, c) = v;
                    m.S(blue ? 2 : 0, r, c) = clamp(m.S(1, r, c) - v);
                }
            }
        }
    }

    // Blends four one-sided guesses, weighted by how smooth each direction is. Channel x is read
    // at the adjacent green sites, so red and blue must already have been interpolated there.
    void EnhanceGreen() {
        for (int r = first + 2; r < end - 2; ++r) {
            for (int c = 2; c < m.width - 2; ++c) {
                const int x = col(r, c);
                if (x != 0 && x != 2) continue;
                const int X = N(r, c);
                const int gV = std::abs(N(r - 1, c) - N(r + 1, c));
                const int gH = std::abs(N(r, c - 1) - N(r, c + 1));
                // The 1 keeps the divisor above zero in flat areas.
                const double wU = 1.0 / (std::abs(m.S(x, r - 2, c) - X) + std::abs(m.S(x, r - 1, c) - X) + 1 + gV);
                const double wD = 1.0 / (std::abs(m.S(x, r + 2, c) - X) + std::abs(m.S(x, r + 1, c) - X) + 1 + gV);
                const double wL = 1.0 / (std::abs(m.S(x, r, c - 2) - X) + std::abs(m.S(x, r, c - 1) - X) + 1 + gH);
                const double wR = 1.0 / (std::abs(m.S(x, r, c + 2) - X) + std::abs(m.S(x, r, c + 1) - X) + 1 + gH);
                // The adjacent green plus half the colour's change toward the site: X = 100, 80
                // two rows up and a green of 60 above give 10 + 60 = 70.
                const int eU = ((X - m.S(x, r - 2, c)) >> 1) + N(r - 1, c);
                const int eD = ((X - m.S(x, r + 2, c)) >> 1) + N(r + 1, c);
                const int eL = ((X - m.S(x, r, c - 2)) >> 1) + N(r, c - 1);
                const int eR = ((X - m.S(x, r, c + 2)) >> 1) + N(r, c + 1);
                const int G = static_cast<int>((eU * wU + eD * wD + eL * wL + eR * wR) / (wU + wD + wL + wR));
                m.S(1, r, c) = clamp(G);
                (x == 0 ? DR(r, c) : DB(r, c)) = clamp(G) - X;
            }
        }
    }

    // Sets red, blue and green of one pixel from its two differences.
    void RebuildPixel(int r, int c, int mR, int mB) {
        const int R = clamp(m.S(1, r, c) - mR);
        const int B = clamp(m.S(1, r, c) - mB);
        m.S(0, r, c) = R;
        m.S(2, r, c) = B;
        // Without clamping this returns the old green. Once a colour hits a limit, green moves:
        // green 100 with differences 120 and 20 gives R = 0, B = 80 and green (0 + 120 + 80 + 20)
        // >> 1 = 110.
        m.S(1, r, c) = clamp((R + mR + B + mB) >> 1);
    }

    // n must be odd for the window to have a true middle: n = 5 collects 25 values and returns the
    // thirteenth in order. The whole window must lie inside the plane.
    template <class Plane>
    static int ExactMedian(Plane plane, int r, int c, int n) {
        std::vector<int> window;
        for (int dy = -(n / 2); dy <= n / 2; ++dy) {
            for (int dx = -(n / 2); dx <= n / 2; ++dx) window.push_back(plane(r + dy, c + dx));
        }
        std::ranges::sort(window);
        return window[window.size() / 2];
    }

    static int Median3(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

    // Limits the centre to the range of the medians of four lines through it. A lone 90 among 10s
    // gets 10 from each line and becomes 10, while a value that is the median along one line
    // stays, which spares thin detail. The difference planes remain unfiltered, so the scan order
    // has no effect.
    void MultistageMedian3x3() {
        const auto filtered = [&](auto plane, int r, int c) {
            const int C = plane(r, c);
            const int medians[4] = {Median3(plane(r - 1, c), C, plane(r + 1, c)),
                                    Median3(plane(r, c - 1), C, plane(r, c + 1)),
                                    Median3(plane(r - 1, c - 1), C, plane(r + 1, c + 1)),
                                    Median3(plane(r - 1, c + 1), C, plane(r + 1, c - 1))};
            const int lo = *std::min_element(medians, medians + 4);
            const int hi = *std::max_element(medians, medians + 4);
            return C < lo ? lo : C > hi ? hi : C;
        };
        for (int r = first + 5; r < end - 5; ++r) {
            for (int c = 5; c < m.width - 5; ++c) {
                RebuildPixel(r, c, filtered([&](int y, int x) { return DR(y, x); }, r, c),
                             filtered([&](int y, int x) { return DB(y, x); }, r, c));
            }
        }
    }

    // Leaves the difference planes as they were, so windows hold unfiltered values throughout.
    void SlidingHistogramMedian(int n) {
        for (int r = first + n + 2; r < end - n - 2; ++r) {
            for (int c = n + 2; c < m.width - n - 2; ++c) {
                RebuildPixel(r, c, ExactMedian([&](int y, int x) { return DR(y, x); }, r, c, n),
                             ExactMedian([&](int y, int x) { return DB(y, x); }, r, c, n));
            }
        }
    }

    // Writes the medians back into the planes it reads, so the windows of later sites hold already
    // filtered values above and to the left. The scan order is therefore part of the result.
    void MedianFilterDifferences(int n) {
        for (int r = first + n + 2; r < end - n - 2; ++r) {
            for (int c = n + 2; c < m.width - n - 2; ++c) {
                const int mR = ExactMedian([&](int y, int x) { return DR(y, x); }, r, c, n);
                const int mB = ExactMedian([&](int y, int x) { return DB(y, x); }, r, c, n);
                DR(r, c) = mR;
                DB(r, c) = mB;
            }
        }
    }

    // The margin of 4 is narrower than the median's n + 2, so the sites in between are rebuilt
    // from unfiltered differences: rings 4 to 6 for n = 5.
    void RebuildFromDifferences() {
        for (int r = first + 4; r < end - 4; ++r) {
            for (int c = 4; c < m.width - 4; ++c) RebuildPixel(r, c, DR(r, c), DB(r, c));
        }
    }

    // The 3 x 3 window is clipped to the mosaic, not to the band, so rows beside the band can be
    // read.
    void InterpolateBorder() {
        for (int r = first; r < end; ++r) {
            for (int c = 0; c < m.width; ++c) {
                // The top margin counts from row 0 but the bottom one from end, so a band that
                // starts further down gets no border fill at its top.
                if (!(r < 3 || r >= end - 3 || c < 3 || c >= m.width - 3)) continue;
                int sum[3] = {}, count[3] = {};
                for (int y = r - 1; y <= r + 1; ++y) {
                    for (int x = c - 1; x <= c + 1; ++x) {
                        if (y < 0 || y >= m.height || x < 0 || x >= m.width) continue;
                        int k = col(y, x);
                        if (k == 3) {
                            if (!s.bandForm) continue;
                            k = 1;
                        }
                        sum[k] += N(y, x);
                        count[k] += 1;
                    }
                }
                for (int k = 0; k < 3; ++k) {
                    // The measured channel is kept. At a code 3 site no k matches, so green is
                    // written too, in the band form as a mean that includes the site's own sample.
                    if (k != col(r, c) && count[k] > 0) m.S(k, r, c) = sum[k] / count[k];
                }
            }
        }
    }

    void UnscaleChannels() {
        if (!s.scaleEnabled) return;
        for (int r = first; r < end; ++r) {
            for (int c = 0; c < m.width; ++c) {
                // Saved before the loop unscales channel 1, so the fourth channel ends up with
                // green in scaled units. The clamp is needed because dividing out a scale can pass
                // 16 bits: 40000 at scale 0.5 would become 80000.
                const int g = m.S(1, r, c);
                for (int k = 0; k < 3; ++k) {
                    m.S(k, r, c) =
                        clamp(static_cast<int>(std::nearbyint(static_cast<float>(m.S(k, r, c)) * invScale[k])));
                }
                m.S(3, r, c) = g;
            }
        }
    }

private:
    Mosaic& m;
    DemosaicSettings s;
    int first;
    int end;
    // Green minus red here and green minus blue in dB, both zero until a pass writes them.
    std::vector<int> dR;
    std::vector<int> dB;
    float scale[4] = {};
    float invScale[4] = {};
};

// The row-parallel path over the band [first, end).
inline void DemosaicRows(Mosaic& mosaic, DemosaicSettings settings, int first, int end) {
    settings.bandForm = false;
    BayerReference(mosaic, settings, first, end).Run();
}

// The tiled path: thinning by `rowStep`, and on more than one processor a tall mosaic done in two bands whose seam is
// then replaced from a strip done on its own.
inline void DemosaicTiled(Mosaic& source, DemosaicSettings settings, int rowStep, bool split) {
    settings.bandForm = true;
    const int f = std::max(rowStep, 1);
    const int w = source.width;
    // Integer division drops leftover rows: a height of 100 with f = 3 keeps 33 rows, and row 99
    // of the source retains its samples after the copy back.
    Mosaic work{w, source.height / f, {}};
    for (int y = 0; y < work.height; ++y) {
        for (int x = 0; x < 4 * w; ++x)
            work.samples.push_back(source.samples[(static_cast<std::size_t>(y) * f * w) * 4 + x]);
    }
    const int h = work.height;
    if (!split || h <= 160) {
        BayerReference(work, settings, 0, h).Run();
    } else {
        // Rounded down to an even row. For h = 203, E is 100 and p is 1; the strip covers rows 86
        // to 119 and its inner rows replace 94 to 111.
        const int E = h / 2 / 2 * 2;
        const int p = h % 2;
        // Even by construction, since p takes away the odd row. A pattern that repeats every two
        // rows thus keeps its phase although the strip counts its rows from 0.
        const int stripFirst = h - E - 16 - p;
        Mosaic strip{w, 33 + p, {}};
        // Copied before the bands run, because they overwrite work in place.
        strip.samples.assign(work.samples.begin() + static_cast<std::ptrdiff_t>(stripFirst) * w * 4,
                             work.samples.begin() + static_cast<std::ptrdiff_t>(stripFirst + strip.height) * w * 4);
        BayerReference(strip, settings, 0, strip.height).Run();
        // The bands touch disjoint rows of the differences, so each may keep its own copy.
        BayerReference(work, settings, 0, E - 1).Run();
        // Row E - 1 belongs to neither band; the strip supplies it.
        BayerReference(work, settings, E, h).Run();
        // Starts eight rows into the strip and stops eight before its end, which keeps the strip's
        // own border rows out of the result.
        const int s = h - E - 8 - p;
        for (int i = 0; i < 17 + p; ++i) {
            std::copy_n(strip.samples.begin() + static_cast<std::ptrdiff_t>(8 + i) * w * 4, 4 * w,
                        work.samples.begin() + static_cast<std::ptrdiff_t>(s + i) * w * 4);
        }
    }
    if (f == 1) {
        source = work;
        return;
    }
    for (int y = 0; y < h; ++y) {
        for (int k = 0; k < f; ++k) {
            std::copy_n(work.samples.begin() + static_cast<std::ptrdiff_t>(y) * w * 4, 4 * w,
                        source.samples.begin() + (static_cast<std::ptrdiff_t>(y) * f + k) * w * 4);
        }
    }
}

// The colour of a site of the 6 x 6 pattern.
inline int ColourOf6x6(int r, int c) {
    constexpr int kTable[6][6] = {{1, 1, 0, 1, 1, 2}, {1, 1, 2, 1, 1, 0}, {2, 0, 1, 0, 2, 1},
                                  {1, 1, 2, 1, 1, 0}, {1, 1, 0, 1, 1, 2}, {0, 2, 1, 2, 0, 1}};
    return kTable[(r + 6) % 6][(c + 6) % 6];
}

// The colour of a site of the 16 x 16 pattern.
inline int ColourOf16x16(int r, int c) {
    constexpr int kTable[16][16] = {
        {2, 1, 1, 3, 2, 3, 2, 0, 3, 2, 3, 0, 1, 2, 1, 0}, {0, 3, 0, 2, 0, 1, 3, 1, 0, 1, 1, 2, 0, 3, 3, 2},
        {2, 3, 3, 2, 3, 1, 1, 3, 3, 1, 2, 1, 2, 0, 0, 3}, {0, 1, 0, 1, 0, 2, 0, 2, 2, 0, 3, 0, 1, 3, 2, 1},
        {3, 1, 1, 2, 0, 1, 0, 2, 1, 3, 1, 3, 0, 1, 3, 0}, {2, 0, 0, 3, 3, 2, 3, 1, 2, 0, 2, 0, 3, 2, 2, 1},
        {2, 3, 3, 1, 2, 1, 2, 1, 2, 1, 1, 2, 3, 0, 0, 1}, {1, 0, 0, 2, 3, 0, 0, 3, 0, 3, 0, 3, 2, 1, 2, 3},
        {2, 3, 3, 1, 1, 2, 1, 0, 3, 2, 3, 0, 2, 3, 1, 3}, {1, 0, 2, 0, 3, 0, 3, 2, 0, 1, 1, 2, 0, 1, 0, 2},
        {0, 1, 1, 3, 3, 2, 2, 1, 1, 3, 3, 0, 2, 1, 3, 2}, {2, 3, 2, 0, 0, 1, 3, 0, 2, 0, 1, 2, 3, 0, 1, 0},
        {1, 3, 1, 2, 3, 2, 3, 2, 0, 2, 0, 1, 1, 0, 3, 0}, {0, 2, 0, 3, 1, 0, 0, 1, 1, 3, 3, 2, 3, 2, 2, 1},
        {2, 1, 3, 2, 3, 1, 2, 1, 0, 3, 0, 2, 0, 2, 0, 2}, {0, 3, 1, 0, 0, 2, 0, 3, 2, 1, 3, 1, 1, 3, 1, 3},
    };
    // Masking with 15 wraps negative positions as well: site (0, 0) gives -8 & 15 = 8 and reads
    // row 8, column 2.
    return kTable[(r - 8) & 15][(c + 2) & 15];
}

// The 16 outermost rows and columns of the strip demosaic, from 5 x 5 means of each colour.
template <class ColourAt>
void BorderInterpolate(Mosaic& m, ColourAt colourAt) {
    for (int r = 0; r < m.height; ++r) {
        for (int c = 0; c < m.width; ++c) {
            if (!(r < 16 || r >= m.height - 16 || c < 16 || c >= m.width - 16)) continue;
            int sum[4] = {}, count[4] = {};
            for (int y = r - 2; y <= r + 2; ++y) {
                for (int x = c - 2; x <= c + 2; ++x) {
                    if (y < 0 || y >= m.height || x < 0 || x >= m.width) continue;
                    sum[colourAt(y, x)] += m.S(colourAt(y, x), y, x);
                    ++count[colourAt(y, x)];
                }
            }
            for (int k = 0; k < 3; ++k) {
                // Sums read measured channels and this writes the others, so filling in place does
                // not feed back into later means.
                if (k != colourAt(r, c) && count[k] > 0) m.S(k, r, c) = sum[k] / count[k];
            }
        }
    }
}

// The white balance around the strip demosaic, over the whole mosaic.
inline void ScaleForStrips(Mosaic& m, const std::array<double, 4>& multipliers, bool undo) {
    const float max = std::max(
        {static_cast<float>(multipliers[0]), static_cast<float>(multipliers[1]), static_cast<float>(multipliers[2])});
    for (int r = 0; r < m.height; ++r) {
        for (int c = 0; c < m.width; ++c) {
            // Kept aside because the loop overwrites channel 1; after undoing, the fourth channel
            // holds green as it was in balanced units.
            const int green = m.S(1, r, c);
            for (int k = 0; k < 3; ++k) {
                const float scale = static_cast<float>(multipliers[k]) / max;
                const float factor = undo ? 1 / scale : scale;
                m.S(k, r, c) =
                    std::clamp(static_cast<int>(std::nearbyint(static_cast<float>(m.S(k, r, c)) * factor)), 0, 65535);
            }
            m.S(3, r, c) = undo ? green : 0;
        }
    }
}

}  // namespace ovk::test::reference
