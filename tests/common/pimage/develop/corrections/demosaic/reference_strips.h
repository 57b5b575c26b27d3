// The interior of the strip demosaic written out the plainest way: strip after strip, tile after tile, one formula per
// line over absolute coordinates, sorting for medians. Every value that a written site depends on is worked out
// afresh for its tile, so nothing is left over from an earlier tile.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/common/pimage/develop/corrections/demosaic/reference_demosaic.h"

namespace ovk::test::reference {

using ColourAt = std::function<int(int r, int c)>;

// Values over the rows [top, bottom) and columns [left, right), zero at first.
template <class T>
class Area {
public:
    // Indexed by absolute site positions, so a tile and its margin share the mosaic's coordinates.
    // The size of v depends on w, which must be declared before it.
    Area(int top, int left, int bottom, int right)
        : t(top), l(left), w(right - left), v(static_cast<std::size_t>(bottom - top) * w) {}
    T& operator()(int r, int c) { return v[static_cast<std::size_t>(r - t) * w + (c - l)]; }

private:
    int t;
    int l;
    int w;
    std::vector<T> v;
};

// The order in which a smoothing kernel's taps are summed, which nothing fixes; it moves a few samples by one level.
enum class KernelOrder { NearestPairsFirst, FarthestPairsFirst, LeftToRight };
inline constexpr KernelOrder kKernelOrders[] = {KernelOrder::NearestPairsFirst, KernelOrder::FarthestPairsFirst,
                                                KernelOrder::LeftToRight};

// The measured sample of a site as one strip sees it: its own rows as its earlier tiles left them, the rest as they
// were before any strip began.
struct StripView {
    Mosaic& live;
    Mosaic& measured;
    ColourAt colour;
    int first;
    int end;
    KernelOrder order;

    // Tiles of one strip run in order and overlap, so a later tile can read samples an earlier one
    // has written. Rows outside [first, end) come from the untouched copy, which makes a strip
    // independent of its neighbours.
    int Own(int r, int c) const { return (r >= first && r < end ? live : measured).S(colour(r, c), r, c); }
};

// Rounds half up, then clamps before the cast, since converting an out-of-range float to int is
// undefined: 0.5 gives 32767.5 + 0.5 = 32768.
inline int ToSample16(float unit) {
    const float t = std::trunc(unit * 65535.0f + 0.5f);
    return t < 0 ? 0 : t > 65535 ? 65535 : static_cast<int>(t);
}

// The symmetric kernel, given centre first, at the site that `at(0)` reads.
template <std::size_t Taps, class At>
float Smoothed(KernelOrder order, const std::array<float, Taps>& kernel, At at) {
    // Taps counts the centre and one side, so nine values span seventeen sites. The branches
    // differ in how the float additions are ordered and grouped, which changes their rounding.
    const int last = static_cast<int>(Taps) - 1;
    float sum = 0;
    switch (order) {
        case KernelOrder::NearestPairsFirst:
            sum = kernel[0] * at(0);
            for (int d = 1; d <= last; ++d) sum += kernel[d] * (at(-d) + at(d));
            break;
        case KernelOrder::FarthestPairsFirst:
            for (int d = last; d >= 1; --d) sum += kernel[d] * (at(-d) + at(d));
            sum += kernel[0] * at(0);
            break;
        case KernelOrder::LeftToRight:
            for (int d = -last; d <= last; ++d) sum += kernel[std::abs(d)] * at(d);
            break;
    }
    return sum;
}

// The statistics of a colour difference over the nine sites of a line, and the estimate and error of one site.
struct Lmmse {
    // Sum of squared deviations of the smoothed difference from its mean, a measure of signal; n
    // sums the squares of what smoothing removed, a measure of noise. Neither is divided by nine,
    // which leaves their ratio unchanged.
    float p = 0;
    float n = 0;

    template <class Raw, class Smooth>
    Lmmse(Raw raw, Smooth smooth) {
        float sum = 0;
        for (int i = -4; i <= 4; ++i) sum += smooth(i);
        const float m = sum * 0.11111111f;
        for (int i = -4; i <= 4; ++i) p += (smooth(i) - m) * (smooth(i) - m);
        // Keeps p + n above zero on a flat line, where both sums vanish.
        p += 1e-7f;
        for (int i = -4; i <= 4; ++i) n += (raw(i) - smooth(i)) * (raw(i) - smooth(i));
        n += 1e-7f;
    }
    float Error() const { return p * n / (p + n); }
    // Leans on the raw value in proportion to the signal: p = 3 and n = 1 give three quarters raw
    // and one quarter smooth.
    float Estimate(float raw, float smooth) const { return (p * raw + n * smooth) / (p + n); }
};

// ---- The table-driven worker, for the 6 x 6 pattern ----

struct Term {
    int dr;
    int dc;
    int weight;
};

struct GreenEstimator {
    std::vector<Term> terms;
    int divisor = 0;
    std::vector<Term> bounds;  // The greens that limit the estimate.
};

// Green at (r, c) along the step (sy, sx); sideways is the perpendicular step.
inline GreenEstimator BuildGreenEstimator(const ColourAt& colour, int r, int c, int sy, int sx) {
    const int X = colour(r, c);
    std::vector<Term> pairs;
    std::vector<Term> greens;
    int centre = 0, L = 0, N = 0;
    // Looks both ways along the direction and takes the closest match: the same colour two steps
    // out, else the two sites beside that spot; green one step out, else two steps, else the two
    // sites beside the first step.
    for (const int s : {-1, 1}) {
        const int r1 = s * sy, c1 = s * sx, r2 = 2 * s * sy, c2 = 2 * s * sx;
        if (colour(r + r2, c + c2) == X) {
            pairs.push_back({r2, c2, -2});
            centre += 2;
            L += 8;
        } else {
            for (const int side : {-1, 1}) {
                if (colour(r + r2 + side * sx, c + c2 + side * sy) != X) continue;
                pairs.push_back({r2 + side * sx, c2 + side * sy, -2});
                centre += 2;
                L += 8;
            }
        }
        if (colour(r + r1, c + c1) == 1) {
            greens.push_back({r1, c1, 4});
            N += 4;
        } else if (colour(r + r2, c + c2) == 1) {
            greens.push_back({r2, c2, 2});
            N += 2;
        } else {
            for (const int side : {-1, 1}) {
                if (colour(r + r1 + side * sx, c + c1 + side * sy) != 1) continue;
                greens.push_back({r1 + side * sx, c1 + side * sy, 2});
                N += 2;
            }
        }
    }
    GreenEstimator e;
    const bool both = L != 0 && N != 0;
    // Brings the colour correction over L and the green mean over N to one denominator, so there
    // is a single truncating division. At row 2, column 0 of the 6 x 6 pattern, horizontally,
    // three matching sites and two greens give L = 24, N = 6 and a divisor of 144. The centre
    // weighs 36, the matches -12 apiece and the greens 96 and 48, which add up to 144.
    e.divisor = both ? L * N : L != 0 ? L : N;
    if (centre != 0) e.terms.push_back({0, 0, centre * (both ? N : 1)});
    for (const Term& t : pairs) e.terms.push_back({t.dr, t.dc, t.weight * (both ? N : 1)});
    for (const Term& t : greens) e.terms.push_back({t.dr, t.dc, t.weight * (both ? L : 1)});
    e.bounds = greens;
    return e;
}

// Builds a horizontal and a vertical candidate picture, smooths their colour differences, blends
// them by estimated error, then fills in the colours. Margins shrink from stage to stage because
// the stages read neighbours. The first covers 14 extra sites and its formulas reach two further,
// hence tiles must stay 16 sites from the mosaic's edges.
inline void TableTile(const StripView& view, int top, int left, int bottom, int right) {
    const ColourAt& colour = view.colour;
    // By candidate (horizontal, vertical), then sample.
    Area<std::array<std::array<int, 3>, 2>> cand(top - 14, left - 14, bottom + 14, right + 14);
    // Slots 0 and 1 hold green minus red, horizontal and vertical, with their smoothed forms in 2
    // and 3; 4 to 7 repeat this for blue. Slots 8 and 9 hold the two greens, and 10 takes the
    // blended difference at red and blue sites. At the end 0 to 2 are reused for red, green and
    // blue.
    Area<std::array<float, 11>> slot(top - 14, left - 14, bottom + 14, right + 14);
    for (int r = top - 14; r < bottom + 14; ++r) {
        for (int c = left - 14; c < right + 14; ++c) {
            const int X = colour(r, c);
            for (int d = 0; d < 2; ++d) {
                int g = view.Own(r, c);
                if (X != 1 && X != 3) {
                    const GreenEstimator e = BuildGreenEstimator(colour, r, c, d == 0 ? 0 : 1, d == 0 ? 1 : 0);
                    int sum = 0;
                    for (const Term& t : e.terms) sum += t.weight * view.Own(r + t.dr, c + t.dc);
                    g = sum / e.divisor;
                    if (!e.bounds.empty()) {
                        int lo = 65535, hi = 0;
                        for (const Term& t : e.bounds) {
                            lo = std::min(lo, view.Own(r + t.dr, c + t.dc));
                            hi = std::max(hi, view.Own(r + t.dr, c + t.dc));
                        }
                        // The correction can overshoot, so the estimate is held between the greens
                        // it was built from.
                        g = std::clamp(g, lo, hi);
                    }
                }
                cand(r, c)[d][1] = g;
                if (X != 1 && X != 3) cand(r, c)[d][X] = view.Own(r, c);
            }
        }
    }
    for (int r = top - 13; r < bottom + 13; ++r) {
        for (int c = left - 13; c < right + 13; ++c) {
            for (int d = 0; d < 2; ++d) {
                for (const int k : {0, 2}) {
                    if (k == colour(r, c)) continue;
                    int sum = 0, count = 0;
                    for (int y = r - 1; y <= r + 1; ++y) {
                        for (int x = c - 1; x <= c + 1; ++x) {
                            if ((y == r && x == c) || colour(y, x) != k) continue;
                            sum += view.Own(y, x) - cand(y, x)[d][1];
                            ++count;
                        }
                    }
                    // Averages the neighbours' differences to green, not their colours, within one
                    // candidate. count divides here, so the pattern must place colour k among the
                    // eight neighbours.
                    cand(r, c)[d][k] = std::clamp((sum + count * cand(r, c)[d][1]) / count, 0, 65535);
                }
            }
            auto& s = slot(r, c);
            const auto& h = cand(r, c)[0];
            const auto& v = cand(r, c)[1];
            s[0] = static_cast<float>(h[1] - h[0]) / 65535.0f;
            s[1] = static_cast<float>(v[1] - v[0]) / 65535.0f;
            s[4] = static_cast<float>(h[1] - h[2]) / 65535.0f;
            s[5] = static_cast<float>(v[1] - v[2]) / 65535.0f;
            s[8] = static_cast<float>(h[1]) / 65535.0f;
            s[9] = static_cast<float>(v[1]) / 65535.0f;
            s[10] = static_cast<float>(view.Own(r, c)) / 65535.0f;
        }
    }
    constexpr std::array<float, 9> kKernel = {0.10315262f,  0.099978946f, 0.091031864f, 0.07786368f, 0.06256522f,
                                              0.047226712f, 0.03348875f,  0.022308318f, 0.013960189f};
    // Five extra sites: one for the final 3 x 3 fill and four for the statistics. The kernel
    // reaches eight more, which uses up the 13 filled above.
    for (int r = top - 5; r < bottom + 5; ++r) {
        for (int c = left - 5; c < right + 5; ++c) {
            for (const int k : {0, 4}) {
                slot(r, c)[k + 2] = Smoothed(view.order, kKernel, [&](int i) { return slot(r, c + i)[k]; });
                slot(r, c)[k + 3] = Smoothed(view.order, kKernel, [&](int i) { return slot(r + i, c)[k + 1]; });
            }
        }
    }
    for (int r = top - 1; r < bottom + 1; ++r) {
        for (int c = left - 1; c < right + 1; ++c) {
            const int X = colour(r, c);
            auto& s = slot(r, c);
            if (X == 0 || X == 2) {
                const int o = X == 0 ? 0 : 4;
                const auto across = [&](int k) {
                    return Lmmse([&](int i) { return slot(r, c + i)[4 * k]; },
                                 [&](int i) { return slot(r, c + i)[4 * k + 2]; });
                };
                const auto down = [&](int k) {
                    return Lmmse([&](int i) { return slot(r + i, c)[4 * k + 1]; },
                                 [&](int i) { return slot(r + i, c)[4 * k + 3]; });
                };
                const Lmmse h0 = across(0), h1 = across(1), v0 = down(0);
                const int k = h0.n + v0.n > h1.n + v0.n ? 0 : 1;
                const Lmmse H = k == 0 ? h0 : h1;
                const Lmmse V = k == 0 ? v0 : down(1);
                const float aH = H.Estimate(s[o], s[o + 2]);
                const float aV = V.Estimate(s[o + 1], s[o + 3]);
                const float eH = H.Error(), eV = V.Error();
                // Each direction is multiplied by the other's error, so errors of 1 and 3 give the
                // first direction three quarters of the result. Green is mixed likewise, but by
                // the noise terms alone.
                s[10] = (eV * aH + eH * aV) / (eH + eV);
                s[8] = (V.n * s[8] + H.n * s[9]) / (H.n + V.n);
            }
        }
    }
    // A loop of its own, because it overwrites slots 0 to 2, which the statistics of neighbouring
    // sites read in the loop above.
    for (int r = top - 1; r < bottom + 1; ++r) {
        for (int c = left - 1; c < right + 1; ++c) {
            const int X = colour(r, c);
            auto& s = slot(r, c);
            if (X == 0 || X == 2) {
                s[X] = s[8] - s[10];
                s[1] = s[8];
            } else {
                s[1] = static_cast<float>(view.Own(r, c)) / 65535.0f;
            }
        }
    }
    for (int r = top; r < bottom; ++r) {
        for (int c = left; c < right; ++c) {
            const int X = colour(r, c);
            auto& s = slot(r, c);
            for (const int k : {0, 2}) {
                if (k == X) continue;
                float sum = 0;
                int count = 0;
                for (int y = r - 1; y <= r + 1; ++y) {
                    for (int x = c - 1; x <= c + 1; ++x) {
                        if ((y == r && x == c) || colour(y, x) != k) continue;
                        sum += slot(y, x)[k] - slot(y, x)[1];
                        ++count;
                    }
                }
                // Channel k is read where k is the neighbour's own colour and written where it is
                // not, so the scan order does not matter.
                s[k] = sum / static_cast<float>(count) + s[1];
            }
        }
    }
    // Samples go out after the tile's last read through Own. The measured channel is written too,
    // and at red and blue sites it now holds green minus the blended difference, so the next
    // overlapping tile of the strip starts from changed samples.
    for (int r = top; r < bottom; ++r) {
        for (int c = left; c < right; ++c) {
            for (int k = 0; k < 3; ++k) view.live.S(k, r, c) = ToSample16(slot(r, c)[k]);
        }
    }
}

// Only the strip's own rows of a tile are worked out: the rest would be thrown away. No tile starts in the strip's
// last two rows, which the tile above covers, unless the strip has no more rows than that.
inline void TableStrip(const StripView& view) {
    const int height = view.live.height, width = view.live.width;
    // Tiles are up to 256 rows tall but start 250 apart, so where two overlap the later result
    // stays. With first = 16 and end = 268 a second tile would start at 266, which is end - 2, so
    // the first tile does the strip alone.
    for (int top = view.first; top < view.end && (top == view.first || top < view.end - 2); top += 250) {
        for (int left = 16; left < width - 16; left += 250) {
            TableTile(view, top, left, std::min({top + 256, height - 16, view.end}), std::min(left + 256, width - 16));
        }
    }
}

// ---- The Bayer worker ----

inline float Median9(std::array<float, 9> values) {
    std::ranges::sort(values);
    return values[4];
}

// Writes the rows [top, writeEnd) of the tile.
inline void BayerTile(const StripView& view, int passes, int top, int left, int bottom, int right, int writeEnd) {
    const ColourAt& colour = view.colour;
    const auto isGreen = [&](int r, int c) { return colour(r, c) == 1 || colour(r, c) == 3; };
    // The margin of 14 is spent step by step: two sites for the estimate, four for the smoothing
    // kernel and four for the statistics, leaving four for the colour fill and the median passes.
    const int T = top - 14, Lf = left - 14, B = bottom + 14, R = right + 14;
    Area<float> v(T, Lf, B, R);
    Area<std::array<float, 2>> raw(T, Lf, B, R), smooth(T, Lf, B, R);
    Area<float> d(T, Lf, B, R);
    Area<std::array<float, 3>> rgb(T, Lf, B, R);
    for (int r = T; r < B; ++r) {
        for (int c = Lf; c < R; ++c) v(r, c) = static_cast<float>(view.Own(r, c)) / 65535.0f;
    }
    for (int r = T + 2; r < B - 2; ++r) {
        for (int c = Lf + 2; c < R - 2; ++c) {
            const float V = v(r, c);
            for (int dir = 0; dir < 2; ++dir) {
                const int sy = dir, sx = 1 - dir;
                const float n1 = v(r - sy, c - sx), p1 = v(r + sy, c + sx);
                // Half the sum of the site and its two neighbours, minus a quarter of the two
                // samples beyond. At a green site this estimates the other colour, elsewhere
                // green, so raw is green minus colour in both cases.
                const float est =
                    (V + n1 + p1) * 0.5f - (v(r - 2 * sy, c - 2 * sx) + v(r + 2 * sy, c + 2 * sx)) * 0.25f;
                if (isGreen(r, c)) {
                    raw(r, c)[dir] = V - std::clamp(est, 0.0f, 1.0f);
                    continue;
                }
                const float Y =
                    (v(r - 1, c - 1) + v(r - 1, c + 1) + v(r + 1, c - 1) + v(r + 1, c + 1)) * 0.109375f + V * 0.4375f;
                // A sample far above its surroundings confines the estimate to the range of the
                // two adjacent greens. With V = 0.8, diagonals of 0.1 and est = 0.3 the bound is
                // 0.2625 + 0.39375 = 0.65625, which V exceeds. Below the bound est is limited to 0
                // to 1 alone.
                const float limited = V <= est * 0.875f + Y ? std::clamp(est, 0.0f, 1.0f)
                                                            : std::clamp(est, std::min(n1, p1), std::max(n1, p1));
                raw(r, c)[dir] = limited - V;
            }
        }
    }
    constexpr std::array<float, 5> kKernel = {0.20416369f, 0.18017383f, 0.12383154f, 0.06628224f, 0.02763055f};
    for (int r = top - 8; r < bottom + 8; ++r) {
        for (int c = left - 8; c < right + 8; ++c) {
            smooth(r, c)[0] = Smoothed(view.order, kKernel, [&](int i) { return raw(r, c + i)[0]; });
            smooth(r, c)[1] = Smoothed(view.order, kKernel, [&](int i) { return raw(r + i, c)[1]; });
        }
    }
    // Red and blue sites outside the ring estimated next keep their own sample here and so get
    // twice that sample as green. Two median passes do not carry this into the tile; from the
    // third on it can reach the tile's edge.
    for (int r = T; r < B; ++r) {
        for (int c = Lf; c < R; ++c) d(r, c) = v(r, c);
    }
    for (int r = top - 4; r < bottom + 4; ++r) {
        for (int c = left - 4; c < right + 4; ++c) {
            if (isGreen(r, c)) continue;
            const Lmmse H([&](int i) { return raw(r, c + i)[0]; }, [&](int i) { return smooth(r, c + i)[0]; });
            const Lmmse V([&](int i) { return raw(r + i, c)[1]; }, [&](int i) { return smooth(r + i, c)[1]; });
            const float aH = H.Estimate(raw(r, c)[0], smooth(r, c)[0]);
            const float aV = V.Estimate(raw(r, c)[1], smooth(r, c)[1]);
            d(r, c) = (V.Error() * aH + H.Error() * aV) / (H.Error() + V.Error());
        }
    }
    for (int r = T; r < B; ++r) {
        for (int c = Lf; c < R; ++c) {
            const int X = isGreen(r, c) ? 1 : colour(r, c);
            rgb(r, c) = {};
            rgb(r, c)[X] = v(r, c);
            if (X != 1) rgb(r, c)[1] = v(r, c) + d(r, c);
        }
    }
    const auto above = [&](int k, int r, int c) { return rgb(r, c)[k] - rgb(r, c)[1]; };
    for (int r = T + 1; r < B - 1; ++r) {
        for (int c = Lf + 1; c < R - 1; ++c) {
            if (!isGreen(r, c)) continue;
            // Beside a green or a fourth colour, red is the one taken along the row.
            const int across = colour(r, c + 1) == 2 ? 2 : 0, down = 2 - across;
            rgb(r, c)[across] = rgb(r, c)[1] + (above(across, r, c - 1) + above(across, r, c + 1)) / 2;
            rgb(r, c)[down] = rgb(r, c)[1] + (above(down, r - 1, c) + above(down, r + 1, c)) / 2;
        }
    }
    // Runs once the green sites are complete, since it averages their differences; k is the colour
    // opposite to the site's own.
    for (int r = T + 1; r < B - 1; ++r) {
        for (int c = Lf + 1; c < R - 1; ++c) {
            if (isGreen(r, c)) continue;
            const int k = 2 - colour(r, c);
            rgb(r, c)[k] =
                rgb(r, c)[1] + (above(k, r - 1, c) + above(k, r, c - 1) + above(k, r, c + 1) + above(k, r + 1, c)) / 4;
        }
    }
    for (int pass = 0; pass < passes; ++pass) {
        // A fresh plane for the pass, so its windows see values from before it. The outermost ring
        // has no full window and passes its difference through.
        Area<std::array<float, 3>> median(T, Lf, B, R);
        for (const int k : {0, 2}) {
            for (int r = T; r < B; ++r) {
                for (int c = Lf; c < R; ++c) {
                    const bool inside = r > T && r < B - 1 && c > Lf && c < R - 1;
                    std::array<float, 9> window{};
                    for (int i = 0; inside && i < 9; ++i) window[i] = above(k, r + i / 3 - 1, c + i % 3 - 1);
                    median(r, c)[k] = inside ? Median9(window) : above(k, r, c);
                }
            }
        }
        for (int r = T; r < B; ++r) {
            for (int c = Lf; c < R; ++c) {
                auto& p = rgb(r, c);
                const float mR = median(r, c)[0], mB = median(r, c)[2];
                if (isGreen(r, c)) {
                    p[0] = p[1] + mR;
                    p[2] = p[1] + mB;
                } else {
                    const int k = 2 - colour(r, c);
                    p[k] = p[1] + (k == 0 ? mR : mB);
                    // p[k] was just set from the old green, so this averages the old green with
                    // the site's colour minus its median: green 0.5, red 0.6 and a red median of
                    // 0.2 give (0.4 + 0.5) / 2 = 0.45. Updating green first would change p[k].
                    p[1] = ((p[0] - mR) + (p[2] - mB)) / 2;
                }
            }
        }
    }
    for (int r = top; r < std::min(bottom, writeEnd); ++r) {
        for (int c = left; c < right; ++c) {
            for (int k = 0; k < 3; ++k) {
                // The measured channel stays, so Own returns the same value however many tiles
                // have run. A code 3 site matches no k and gets all three colours.
                if (k != colour(r, c)) view.live.S(k, r, c) = ToSample16(rgb(r, c)[k]);
            }
        }
    }
}

inline void BayerStrip(const StripView& view, int passes, bool last) {
    const int height = view.live.height, width = view.live.width;
    for (int top = view.first; top < view.end; top += 250) {
        for (int left = 14; left < width - 14; left += 250) {
            // A tile may be worked out past the strip's end, but writing stops there. The last
            // strip ends at height - 16 yet writes two rows more, up to the 14-site margin this
            // worker needs.
            BayerTile(view, passes, top, left, std::min(top + 256, height - 14), std::min(left + 256, width - 14),
                      last ? height - 14 : view.end);
        }
    }
}

// The sixteen strips after the border is filled; the 6 x 6 pattern takes the table-driven worker, every other one the
// Bayer worker.
inline void StripInterior(Mosaic& m, std::uint32_t pattern, int medianPasses, KernelOrder order) {
    // Values 1 and 9 select the tables; others pack two bits per site as in BayerReference, so row
    // 1, column 1 reads bits 6 and 7.
    const ColourAt colour = [&](int r, int c) {
        if (pattern == 1) return ColourOf16x16(r, c);
        return pattern == 9 ? ColourOf6x6(r, c) : static_cast<int>(pattern >> ((((r & 7) << 1) | (c & 1)) << 1) & 3);
    };
    // Copied before any strip writes, so the result does not depend on the order in which the
    // strips run.
    Mosaic measured = m;
    const int q = (m.height - 16) / 16;
    for (int i = 0; i < 16; ++i) {
        // The first 16 rows belong to the border, so early strips may be cut or empty: a height of
        // 100 gives q = 5, and strips 0 to 2 hold nothing. At 1000, q is 61 and the last strip
        // runs from 915 to 984, taking the eight rows the division leaves over.
        const int first = std::max(i * q, 16);
        const int end = i == 15 ? m.height - 16 : std::max((i + 1) * q, 16);
        const StripView view{m, measured, colour, first, end, order};
        if (pattern == 9) {
            TableStrip(view);
        } else {
            BayerStrip(view, medianPasses, i == 15);
        }
    }
}

}  // namespace ovk::test::reference
