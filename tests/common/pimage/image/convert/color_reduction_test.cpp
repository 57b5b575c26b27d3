/*
 * Checks the colour quantiser, the colour reducer and ReduceColors, partly against values worked
 * out by hand and partly row by row against plain versions of the same algorithms in `naive`.
 * There, Cube and the dither matrices answer for the reducer, MedianCut, NearestToCell and
 * ErrorLimit for the quantiser, and both take error diffusion from Diffusion. A quantiser gets its
 * palette either from AddRow for each row and then SelectColors, or from SetPalette, and only then
 * maps rows. Diffusion carries errors from one row to the next, so both sides must see the same
 * rows once, in order from the top.
 */
#include <gmock/gmock.h>

#include <array>
#include <climits>
#include <random>
#include <sstream>

#include "common/pimage/image/convert/color_quantizer.h"
#include "common/pimage/image/convert/color_reducer.h"
#include "common/pimage/image/convert/palette_converters.h"
#include "tests/common/pimage/image/raw_images.h"

namespace ovk::test {
namespace {

using enum PixelFormat;
using testing::ElementsAre;

// Of blue, green and red.
std::array<double, 3> MeanColor(const CDIBPtr& image) {
    std::array<double, 3> mean{};
    const double pixels = image->GetWidth() * image->GetHeight();
    for (int y = 0; y < image->GetHeight(); ++y) {
        for (int x = 0; x < image->GetWidth(); ++x) {
            const RGBTRIPLE color = image->GetPixel(x, y);
            mean = {mean[0] + color.rgbtBlue / pixels, mean[1] + color.rgbtGreen / pixels,
                    mean[2] + color.rgbtRed / pixels};
        }
    }
    return mean;
}

TEST(Quantizer, GivesEachOfFewColoursTheCentreOfItsCell) {
    // The first and last pixels share a cell, as blue and red keep 5 bits and green 6: 10 >> 3 and
    // 11 >> 3 are 1, 10 >> 2 and 9 >> 2 are 2, 10 >> 3 and 15 >> 3 are 1. Its centre is 12, 10,
    // 12. The order of the palette is left open.
    const BYTE row[] = {10, 10, 10, 255, 0, 0, 0, 255, 0, 11, 9, 15};
    CColorQuantizer quantizer(4);
    EXPECT_FALSE(quantizer.SelectColors(16));
    quantizer.AddRow(row);
    ASSERT_TRUE(quantizer.SelectColors(16));
    EXPECT_THAT(quantizer.GetPalette(),
                testing::UnorderedElementsAre(RGBQUAD{12, 10, 12}, RGBQUAD{252, 2, 4}, RGBQUAD{4, 254, 4}));
}

TEST(Quantizer, CountsSaturate) {
    const BYTE black[] = {0, 0, 0};
    const BYTE white[] = {255, 255, 255};
    CColorQuantizer quantizer(1);
    // Both counts must stop at 65535, so that black and white weigh the same and average to (252 +
    // 4) / 2 = 128. A 16-bit count that wrapped would be back at 0 for black after 2 * 65536 rows,
    // and one without a limit would pull the mean towards black.
    for (int i = 0; i < 65535; ++i) quantizer.AddRow(white);
    for (int i = 0; i < 2 * 65536; ++i) quantizer.AddRow(black);
    ASSERT_TRUE(quantizer.SelectColors(1));
    EXPECT_THAT(quantizer.GetPalette(), ElementsAre(RGBQUAD{128, 128, 128}));
}

TEST(Quantizer, TheEarlierOfEquallyNearEntriesWins) {
    // Distances are taken from the centre of the pixel's cell, 12, 10, 12, so the blues 22 and 2
    // are both 10 away and entry 1 wins. Measured from the pixel's own blue, 8, entry 2 would be
    // nearer.
    const RGBQUAD palette[] = {{255, 255, 255}, {22, 10, 12}, {2, 10, 12}};
    const BYTE pixel[] = {8, 10, 12};
    BYTE index = 0;
    CColorQuantizer quantizer(1);
    quantizer.SetPalette(palette);
    quantizer.MapRow(pixel, &index);
    EXPECT_EQ(index, 1);
}

// The reducer and the quantiser written out plainly, from their tables and walks.
namespace naive {

using Matrix = std::array<std::array<int, 8>, 8>;

// The first dither matrix is the recursive ordered one: each bit of a position, from the lowest, picks a digit of
// the 2 x 2 matrix 0 2 / 3 1, from the highest. The second is the first moved three rows down. The third is irregular,
// holding two values twice, and stands as written.
std::array<Matrix, 3> OrderedMatrices() {
    std::array<Matrix, 3> m{};
    constexpr int kTwoByTwo[2][2] = {{0, 2}, {3, 1}};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Bit 0 of the position counts 16 times, bit 1 four times and bit 2 once, which gives
            // the values 0 to 63. At y = 0, x = 1 only bit 0 of x is set, so the value is 2 << 4 =
            // 32.
            for (int bit = 0; bit < 3; ++bit) m[0][y][x] += kTwoByTwo[y >> bit & 1][x >> bit & 1] << (2 * (2 - bit));
        }
    }
    for (int y = 0; y < 8; ++y) m[1][(y + 3) % 8] = m[0][y];
    std::istringstream third(
        "44 28 35 19 47 31 32 16 / 4 52 11 59 7 55 8 56 / 36 20 43 27 39 23 50 24 / 14 62 1 49 13 61 2 50 / "
        "46 30 33 17 45 29 34 18 / 6 54 9 57 5 53 10 58 / 38 22 41 26 37 21 42 26 / 12 60 3 51 15 63 0 48");
    for (Matrix::value_type& row : m[2]) {
        for (int& value : row) third >> value;
        third.ignore(3, '/');
    }
    return m;
}

// One matrix for each component. The ordered cube takes them in the order blue, green, red; the
// direct modes take them as red, green, blue.
const std::array<Matrix, 3> kOrdered = OrderedMatrices();

// Floyd-Steinberg over rows of blue, green and red. `choose` maps the corrected components to a palette index.
class Diffusion {
public:
    // One cell for each column and a spare one at each end, so that errors next to the row's ends
    // need no test. Column x lives in cell x + 1, three components a cell, in sixteenths.
    explicit Diffusion(int width) : m_width(width), m_errors((width + 2) * 3) {}

    template <class Limit, class Choose>
    void MapRow(const BYTE* bgr, int* out, const std::vector<std::array<int, 3>>& palette, Limit limit, Choose choose) {
        const int dir = m_odd ? -1 : 1;
        // Position trails the pixel by one cell. The cell ahead still holds the error from the row
        // above, while the cell at position gets its final sum for the row below, so one row of
        // cells serves for both.
        int position = m_odd ? m_width + 1 : 0;
        int cur[3] = {};
        int below[3] = {};
        int belowPrevious[3] = {};
        for (int n = 0; n < m_width; ++n) {
            const int x = m_odd ? m_width - 1 - n : n;
            for (int c = 0; c < 3; ++c) {
                cur[c] = (cur[c] + m_errors[(position + dir) * 3 + c] + 8) >> 4;
                cur[c] = std::clamp(limit(std::clamp(cur[c], -255, 255)) + bgr[3 * x + c], 0, 255);
            }
            const int index = choose(cur);
            out[x] = index;
            for (int c = 0; c < 3; ++c) {
                const int err = cur[c] - palette[index][c];
                // The shares are 7 for the next pixel, then 3, 5 and 1 for the row below, behind,
                // under and ahead: 16 in all. A cell is complete once the pixel after it has added
                // its 3, so the sums wait in two variables before they are stored.
                m_errors[position * 3 + c] = belowPrevious[c] + 3 * err;
                belowPrevious[c] = below[c] + 5 * err;
                below[c] = err;
                cur[c] = 7 * err;
            }
            position += dir;
        }
        for (int c = 0; c < 3; ++c) m_errors[position * 3 + c] = belowPrevious[c];
        // The next row runs the other way, so one object must get the rows of one image in order.
        m_odd = !m_odd;
    }

private:
    int m_width;
    std::vector<int> m_errors;
    bool m_odd = false;
};

struct Cube {
    // Arrays over components run blue, green, red. A palette index is the sum of one part from
    // each component, and `index` holds these parts already multiplied by block.
    int levels[3] = {};
    int total = 0;
    int block[3] = {};
    int map[3][256] = {};
    int index[3][256] = {};

    explicit Cube(int wanted) {
        if (wanted == 240) {
            levels[0] = 5, levels[1] = 8, levels[2] = 6, total = 240;
        } else {
            int k = 1;
            while ((k + 1) * (k + 1) * (k + 1) <= wanted) ++k;
            // Fewer than 8 colours cannot hold two levels a component, so total and the tables
            // stay zero. The direct modes of ReducedRow get such an empty cube and do not read it.
            if (k < 2) return;
            levels[0] = levels[1] = levels[2] = k;
            total = k * k * k;
            // Green, then red, then blue gains a level while the product still fits; the first
            // that does not fit ends the loop. For 256, k is 6: green makes 7 * 36 = 252, red
            // would make 294, so 252 remain.
            for (const int c : {1, 2, 0}) {
                if (total / levels[c] * (levels[c] + 1) > wanted) break;
                total = total / levels[c] * (levels[c] + 1);
                ++levels[c];
            }
        }
        // Blue is the most significant part: with 5, 8 and 6 levels the steps are 48, 6 and 1.
        block[0] = total / levels[0];
        block[1] = block[0] / levels[1];
        block[2] = block[1] / levels[2];
        for (int c = 0; c < 3; ++c) {
            const int n = levels[c] - 1;
            for (int p = 0; p < total; ++p) map[c][p] = (255 * (p / block[c] % levels[c]) + n / 2) / n;
            for (int v = 0; v < 256; ++v) {
                int j = 0;
                while (v > (255 * (2 * j + 1) + n) / (2 * n)) ++j;
                index[c][v] = j * block[c];
            }
        }
    }

    // Values beyond 0..255 take the nearest end.
    int Index(int c, int v) const { return index[c][std::clamp(v, 0, 255)]; }
};

// What the reducer writes for a row, as bytes.
std::vector<BYTE> ReducedRow(const Cube& cube, int mode, bool direct, const BYTE* bgr, int width, int y,
                             Diffusion& diffusion) {
    std::vector<BYTE> out;
    const auto word = [&](int value) {
        out.push_back(static_cast<BYTE>(value));
        out.push_back(static_cast<BYTE>(value >> 8));
    };
    if (mode == 2) {
        std::vector<std::array<int, 3>> palette(cube.total);
        for (int p = 0; p < cube.total; ++p) palette[p] = {cube.map[0][p], cube.map[1][p], cube.map[2][p]};
        std::vector<int> indices(width);
        diffusion.MapRow(
            bgr, indices.data(), palette, [](int e) { return e; },
            [&](const int* cur) { return cube.Index(0, cur[0]) + cube.Index(1, cur[1]) + cube.Index(2, cur[2]); });
        for (const int index : indices) out.push_back(static_cast<BYTE>(index));
        return out;
    }
    for (int x = 0; x < width; ++x) {
        const int B = bgr[3 * x], G = bgr[3 * x + 1], R = bgr[3 * x + 2];
        if (mode == 0 && direct) {
            word(((R & 0xF8) << 7) | ((G & 0xF8) << 2) | (B >> 3));
        } else if (mode == 0) {
            out.push_back(static_cast<BYTE>(cube.index[0][B] + cube.index[1][G] + cube.index[2][R]));
        } else if (mode == 1) {
            int index = 0;
            const int values[3] = {B, G, R};
            for (int c = 0; c < 3; ++c) {
                const int m = kOrdered[c][y % 8][x % 8];
                // Shifts the value by up to about half the gap between levels, then takes the
                // nearest level. With 5 levels the gap is about 64, and m from 0 to 63 gives 31
                // down to -29. The shifted value can leave 0..255, which Index allows for.
                index += cube.Index(c, values[c] + (16575 - 510 * m) / (130 * (cube.levels[c] - 1)));
            }
            out.push_back(static_cast<BYTE>(index));
        } else {
            const auto entry = [&](int slot, int v) {
                const int m = kOrdered[slot][(y + 1) % 8][x % 8];
                // The low three bits decide whether the value goes up by one step of 8. For v = 70
                // the remainder is 6, so m up to 54 gives 72 and a larger m gives 64. With m == 0
                // the value goes up even without a remainder.
                const int q = (v >> 3) + ((v & 7) * 63 > (m - 1) * 7 ? 1 : 0);
                // A value of 255 can reach q = 32, and 256 would not fit a byte.
                return std::min(q << 3, 255);
            };
            if (mode == 3) {
                word(((entry(0, R) & 0xF8) << 7) | ((entry(1, G) & 0xF8) << 2) | (entry(2, B) >> 3));
            } else {
                out.push_back(static_cast<BYTE>(entry(2, B)));
                out.push_back(static_cast<BYTE>(entry(1, G)));
                out.push_back(static_cast<BYTE>(entry(0, R)));
            }
        }
    }
    return out;
}

// Errors below 16 pass whole, those below 48 count half beyond 16, and the rest stop at 32: 10
// stays 10, 40 becomes 28 and 100 becomes 32. Negative errors mirror this.
int ErrorLimit(int e) {
    const int size = std::abs(e);
    const int limited = size < 16 ? size : size < 48 ? 16 + (size - 16) / 2 : 32;
    return e < 0 ? -limited : limited;
}

// The nearest entry to the centre of a colour's histogram cell, the earlier one of equals.
int NearestToCell(const std::vector<std::array<int, 3>>& palette, const int* colour) {
    const int centre[3] = {(colour[0] >> 3) * 8 + 4, (colour[1] >> 2) * 4 + 2, (colour[2] >> 3) * 8 + 4};
    // Differences in blue, green and red are scaled before squaring, so 10 off in green costs 900
    // and 10 off in blue only 100.
    const int scale[3] = {1, 3, 2};
    int best = 0;
    long long bestDistance = LLONG_MAX;
    for (int i = 0; i < std::ssize(palette); ++i) {
        long long distance = 0;
        for (int c = 0; c < 3; ++c)
            distance += 1LL * (scale[c] * (palette[i][c] - centre[c])) * (scale[c] * (palette[i][c] - centre[c]));
        if (distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
}

std::vector<std::array<int, 3>> MedianCut(const std::vector<int>& histogram, int wanted) {
    const auto cell = [&](int c0, int c1, int c2) { return histogram[(c0 * 64 + c1) * 32 + c2]; };
    // Bounds include both ends and count cells, not sample values. `volume` is the squared
    // diagonal, and `colours` is the number of occupied cells, however many pixels each holds.
    struct Box {
        int lo[3];
        int hi[3];
        long long volume;
        int colours;
    };
    const auto inside = [&](const Box& box, int axis, int plane) {
        for (int c0 = box.lo[0]; c0 <= box.hi[0]; ++c0) {
            for (int c1 = box.lo[1]; c1 <= box.hi[1]; ++c1) {
                for (int c2 = box.lo[2]; c2 <= box.hi[2]; ++c2) {
                    const int at[3] = {c0, c1, c2};
                    if (at[axis] == plane && cell(c0, c1, c2) != 0) return true;
                }
            }
        }
        return false;
    };
    // The width of a cell times the scales of NearestToCell: 8 * 1, 4 * 3 and 8 * 2.
    const int weights[3] = {8, 12, 16};
    const auto update = [&](Box& box) {
        // Cuts away empty planes until each end plane holds a colour. One pass is enough, as
        // removing an empty plane takes no colour from the other axes.
        for (int axis = 0; axis < 3; ++axis) {
            while (box.lo[axis] < box.hi[axis] && !inside(box, axis, box.lo[axis])) ++box.lo[axis];
            while (box.hi[axis] > box.lo[axis] && !inside(box, axis, box.hi[axis])) --box.hi[axis];
        }
        box.volume = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const long long length = (box.hi[axis] - box.lo[axis]) * weights[axis];
            box.volume += length * length;
        }
        box.colours = 0;
        for (int c0 = box.lo[0]; c0 <= box.hi[0]; ++c0) {
            for (int c1 = box.lo[1]; c1 <= box.hi[1]; ++c1) {
                for (int c2 = box.lo[2]; c2 <= box.hi[2]; ++c2) box.colours += cell(c0, c1, c2) != 0;
            }
        }
    };
    std::vector<Box> boxes{{{0, 0, 0}, {31, 63, 31}, 0, 0}};
    update(boxes[0]);
    while (std::ssize(boxes) < wanted) {
        // Early splits go to the box with the most occupied cells, later ones to the box with the
        // longest diagonal. For 16 colours the count decides while there are up to 8 boxes.
        const bool byColours = std::ssize(boxes) * 2 <= wanted;
        int pick = -1;
        for (int i = 0; i < std::ssize(boxes); ++i) {
            if (boxes[i].volume <= 0) continue;
            const long long key = byColours ? boxes[i].colours : boxes[i].volume;
            // The strict comparison keeps the earlier box on a tie; the order of the palette
            // depends on it.
            if (pick < 0 || key > (byColours ? boxes[pick].colours : boxes[pick].volume)) pick = i;
        }
        // Every box is down to one cell, so the palette ends up with fewer colours than wanted.
        if (pick < 0) break;
        // push_back below may move the boxes, so this reference must not be used after it.
        Box& box = boxes[pick];
        const int L0 = (box.hi[0] - box.lo[0]) * 8, L1 = (box.hi[1] - box.lo[1]) * 12,
                  L2 = (box.hi[2] - box.lo[2]) * 16;
        // Equal lengths go to green first, then red, then blue.
        const int axis = L0 > std::max(L1, L2) ? 0 : L2 > L1 ? 2 : 1;
        Box upper = box;
        // update has left a colour in both end planes, so each half gets at least one. Hence no
        // total below is zero, as long as the histogram holds a pixel.
        const int middle = (box.lo[axis] + box.hi[axis]) / 2;
        box.hi[axis] = middle;
        upper.lo[axis] = middle + 1;
        update(box);
        update(upper);
        boxes.push_back(upper);
    }
    std::vector<std::array<int, 3>> palette;
    for (const Box& box : boxes) {
        long long total = 0;
        long long sums[3] = {};
        for (int c0 = box.lo[0]; c0 <= box.hi[0]; ++c0) {
            for (int c1 = box.lo[1]; c1 <= box.hi[1]; ++c1) {
                for (int c2 = box.lo[2]; c2 <= box.hi[2]; ++c2) {
                    const long long count = cell(c0, c1, c2);
                    total += count;
                    sums[0] += count * (c0 * 8 + 4);
                    sums[1] += count * (c1 * 4 + 2);
                    sums[2] += count * (c2 * 8 + 4);
                }
            }
        }
        palette.push_back({static_cast<int>((sums[0] + total / 2) / total),
                           static_cast<int>((sums[1] + total / 2) / total),
                           static_cast<int>((sums[2] + total / 2) / total)});
    }
    return palette;
}

}  // namespace naive

// Pixels of a few clustered colours with noise, so that boxes, ties and dithering all have work.
std::vector<BYTE> ClusteredRows(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    const int centres[4][3] = {{30, 200, 90}, {220, 40, 60}, {128, 128, 128}, {250, 250, 5}};
    std::vector<BYTE> pixels;
    for (int i = 0; i < width * height; ++i) {
        const int* centre = centres[random() % 4];
        // Spread is 1, 41 or 81. With 1 the noise is zero and the pixel is the bare centre; with
        // 81 it runs from -40 to 40.
        const int spread = static_cast<int>(random() % 3) * 40 + 1;
        for (int c = 0; c < 3; ++c) {
            pixels.push_back(
                static_cast<BYTE>(std::clamp(centre[c] + static_cast<int>(random() % spread) - spread / 2, 0, 255)));
        }
    }
    return pixels;
}

TEST(Reducer, FollowsItsCubeAndDitherTables) {
    using enum CColorReducer::Mode;
    const struct {
        CColorReducer::Mode mode;
        int wanted;
    } cases[] = {{Plain, 8},
                 {Plain, 240},
                 {Plain, 256},
                 {Plain, CColorReducer::kDirectColor},
                 {Ordered, 16},
                 {Ordered, 27},
                 {Ordered, 50},
                 {Ordered, 240},
                 {Diffused, 12},
                 {Diffused, 64},
                 {Diffused, 240},
                 {Ordered555, CColorReducer::kDirectColor},
                 {Ordered5Bits, CColorReducer::kDirectColor}};
    // Every value of every component at every cell of the dither matrices, most likely.
    constexpr int kWidth = 128;
    constexpr int kHeight = 64;
    std::mt19937 random(5);
    std::vector<BYTE> pixels(3 * kWidth * kHeight);
    std::ranges::generate(pixels, [&] { return static_cast<BYTE>(random()); });
    for (const auto& test : cases) {
        const int mode = static_cast<int>(test.mode);
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << test.wanted << " colours");
        const bool direct = test.wanted > 256;
        const naive::Cube cube(direct ? 0 : test.wanted);
        CColorReducer reducer(test.wanted, test.mode, kWidth);
        if (!direct) {
            ASSERT_EQ(std::ssize(reducer.GetPalette()), cube.total);
            for (int p = 0; p < cube.total; ++p) {
                EXPECT_EQ(reducer.GetPalette()[p],
                          (RGBQUAD{static_cast<BYTE>(cube.map[0][p]), static_cast<BYTE>(cube.map[1][p]),
                                   static_cast<BYTE>(cube.map[2][p])}))
                    << p;
            }
        }
        // A new one for each case, since errors and direction must start afresh together with the
        // new reducer.
        naive::Diffusion diffusion(kWidth);
        for (int y = 0; y < kHeight; ++y) {
            const BYTE* row = pixels.data() + 3 * kWidth * y;
            const std::vector<BYTE> expected = naive::ReducedRow(cube, mode, direct, row, kWidth, y, diffusion);
            std::vector<BYTE> actual(expected.size());
            reducer.MapRow(row, actual.data(), y);
            ASSERT_EQ(actual, expected) << "row " << y;
        }
    }
}

TEST(Quantizer, FollowsTheMedianCutAndTheNearestColour) {
    constexpr int kWidth = 41;
    constexpr int kHeight = 37;
    std::mt19937 random(9);
    std::vector<RGBQUAD> chosen(11);
    for (RGBQUAD& entry : chosen) {
        entry = {static_cast<BYTE>(random()), static_cast<BYTE>(random()), static_cast<BYTE>(random()), 0};
    }
    chosen[7] = chosen[2];  // Equally near: the earlier wins.
    // 0 stands for the ready palette given to SetPalette; the other counts go through AddRow and
    // SelectColors.
    for (const int wanted : {0, 1, 2, 5, 16, 60, 236, 256}) {
        SCOPED_TRACE(testing::Message() << wanted << " colours");
        const std::vector<BYTE> pixels = ClusteredRows(kWidth, kHeight, 11 + wanted);
        CColorQuantizer quantizer(kWidth);
        std::vector<int> histogram(32 * 64 * 32);
        std::vector<std::array<int, 3>> palette;
        if (wanted == 0) {
            quantizer.SetPalette(chosen);
            for (const RGBQUAD& entry : chosen) palette.push_back({entry.rgbBlue, entry.rgbGreen, entry.rgbRed});
        } else {
            for (int y = 0; y < kHeight; ++y) quantizer.AddRow(pixels.data() + 3 * kWidth * y);
            for (std::size_t i = 0; i < pixels.size(); i += 3) {
                int& count = histogram[((pixels[i] >> 3) * 64 + (pixels[i + 1] >> 2)) * 32 + (pixels[i + 2] >> 3)];
                count = std::min(count + 1, 65535);
            }
            ASSERT_TRUE(quantizer.SelectColors(wanted));
            palette = naive::MedianCut(histogram, wanted);
            ASSERT_EQ(quantizer.GetPalette().size(), palette.size());
            for (std::size_t i = 0; i < palette.size(); ++i) {
                const RGBQUAD entry = quantizer.GetPalette()[i];
                EXPECT_EQ((std::array<int, 3>{entry.rgbBlue, entry.rgbGreen, entry.rgbRed}), palette[i]) << i;
            }
        }
        naive::Diffusion diffusion(kWidth);
        for (int y = 0; y < kHeight; ++y) {
            const BYTE* row = pixels.data() + 3 * kWidth * y;
            std::vector<int> expected(kWidth);
            diffusion.MapRow(row, expected.data(), palette, naive::ErrorLimit,
                             [&](const int* cur) { return naive::NearestToCell(palette, cur); });
            std::vector<BYTE> actual(kWidth);
            quantizer.MapRow(row, actual.data());
            ASSERT_TRUE(std::ranges::equal(actual, expected)) << "row " << y;
        }
    }
}

TEST(Reducer, CubesHaveTheirKnownSizes) {
    // 7 is too small for two levels a component and leaves no palette. 16 starts from 2 * 2 * 2
    // and green makes it 12; red would make 18.
    for (const auto& [wanted, built] : {std::pair{7, 0u}, {8, 8u}, {16, 12u}, {27, 27u}, {240, 240u}, {256, 252u}}) {
        EXPECT_EQ(CColorReducer(wanted, CColorReducer::Mode::Plain, 1).GetPalette().size(), built) << wanted;
    }
}

// With two levels a component, the walk can be followed on a whole plane of errors.
TEST(Reducer, DiffusionIsSerpentineFloydSteinberg) {
    constexpr int kSide = 9;
    const CDIBPtr src = NoiseImage(kSide, kSide, Gray8);
    const CDIBPtr dst = ReduceColors(src, ReduceDither::ErrorDiffusion, 8, 8);
    // A whole plane with a spare row below and a spare column at each side, so no write needs a
    // bounds test. Errors are added straight to their target, unlike the trailing sums of
    // Diffusion.
    int sixteenths[kSide + 1][kSide + 2] = {};
    for (int y = 0; y < kSide; ++y) {
        const int step = y % 2 == 0 ? 1 : -1;
        for (int x = step > 0 ? 0 : kSide - 1; x >= 0 && x < kSide; x += step) {
            const int wanted = std::clamp(src->GetRow(y)[x] + ((sixteenths[y][x + 1] + 8) >> 4), 0, 255);
            // With only the levels 0 and 255 the limit is (255 + 1) / 2 = 128, and 128 itself
            // still goes down. The components of a grey source run alike, so checking green is
            // enough.
            const int given = wanted > 128 ? 255 : 0;
            ASSERT_EQ(dst->GetPalette()[dst->GetRow(y)[x]].rgbGreen, given) << x << ", " << y;
            sixteenths[y][x + 1 + step] += 7 * (wanted - given);
            sixteenths[y + 1][x + 1 - step] += 3 * (wanted - given);
            sixteenths[y + 1][x + 1] += 5 * (wanted - given);
            sixteenths[y + 1][x + 1 + step] += wanted - given;
        }
    }
}

TEST(Reducer, DitheringKeepsTheMeanColour) {
    const CDIBPtr src = FlatImage(64, 64, BGR24, {0.31, 0.55, 0.87, 1});
    const auto near = [&](double tolerance) {
        return testing::Pointwise(testing::DoubleNear(tolerance), MeanColor(src));
    };
    EXPECT_THAT(MeanColor(ReduceColors(src, ReduceDither::Ordered, 8, 240)), near(1.5));
    EXPECT_THAT(MeanColor(ReduceColors(src, ReduceDither::ErrorDiffusion, 8, 240)), near(1));
    EXPECT_THAT(MeanColor(ReduceColors(src, ReduceDither::Ordered, 16, 0)), near(1.5));
    EXPECT_NEAR(MeanColor(ConvertPixelFormat(FlatImage(64, 64, BGR24, {0.5, 0.5, 0.5, 1}), Gray1))[0], 128, 8);
}

TEST(Reducer, UnditheredPixelsTakeTheNearestLevelOrTheirTopBits) {
    const CDIBPtr src = CreateDIB(1, 1, BGR24);
    SetPixelAt(src, 0, 0, {8, 255, 70});
    // Blue 70 lies between the limits 32 and 96 of its 5 levels and takes 64; red 8 is below 26,
    // the first limit of its 6 levels, and takes 0.
    EXPECT_EQ(ReduceColors(src, ReduceDither::None, 8, 240)->GetPixel(0, 0), (RGBTRIPLE{64, 255, 0}));
    EXPECT_EQ(ReduceColors(src, ReduceDither::None, 16, 0)->GetPixel(0, 0), (RGBTRIPLE{64, 248, 8}));
}

TEST(ReduceColors, AnySourceGivesWhatItsColoursWouldAndStaysInItsPalette) {
    for (const PixelFormat format : kAllFormats) {
        const CDIBPtr src = NoiseImage(33, 21, format);
        for (const int mode : {0, 1, 2, 3}) {
            for (const int colors : {16, 256}) {
                const auto dither = static_cast<ReduceDither>(mode);
                const CDIBPtr dst = ReduceColors(src, dither, 8, colors);
                ASSERT_TRUE(SameImage(dst, ReduceColors(ConvertPixelFormat(src, BGR24), dither, 8, colors)));
                // The cube for 16 has only 12 colours, yet the table keeps the size asked for.
                EXPECT_EQ(dst->GetNumColors(), colors);
                EXPECT_LT(*std::max_element(dst->GetBits(), dst->GetBits() + dst->GetImageSize()), dst->GetNumColors());
            }
        }
    }
}

TEST(ReduceColors, AChosenPaletteFillsTheWantedTableWithTheGreyRampAfterIt) {
    // Three colours, each of which median cut gives the centre of its cell.
    const Rgba colours[] = {{10, 10, 10}, {255, 0, 0}, {0, 255, 0}};
    const CDIBPtr src = CreateDIB(3, 2, BGR24);
    for (int i = 0; i < 6; ++i) SetPixelAt(src, i % 3, i / 3, colours[i % 3]);
    for (const int wanted : {3, 16, 236, 240, 256}) {
        const CDIBPtr dst = ReduceColors(src, ReduceDither::MedianCut, 8, wanted);
        ASSERT_TRUE(dst);
        ASSERT_EQ(dst->GetNumColors(), wanted);
        const RGBQUAD* table = dst->GetPalette();
        EXPECT_THAT(std::vector(table, table + 3),
                    testing::UnorderedElementsAre(RGBQUAD{12, 10, 12}, RGBQUAD{4, 2, 252}, RGBQUAD{4, 254, 4}));
        // Past the chosen colours, entry i is grey i, so with 16 wanted entries 3 to 15 are
        // checked; with 3 wanted there are none.
        for (int i = 3; i < wanted; ++i) {
            const auto grey = static_cast<BYTE>(i);
            ASSERT_EQ(table[i], (RGBQUAD{grey, grey, grey})) << wanted << " entry " << i;
        }
        EXPECT_LT(*std::max_element(dst->GetBits(), dst->GetBits() + dst->GetImageSize()), 3) << wanted;
    }
}

TEST(ReduceColors, AChosenPaletteBeatsTheCube) {
    const CDIBPtr src = SceneImage(120, 90, BGR24);
    const auto quality = [&](ReduceDither dither) {
        return Psnr(ConvertPixelFormat(ReduceColors(src, dither, 8, 236), BGR24), src);
    };
    // For 236 the cube holds 6 * 6 * 6 = 216 fixed colours, while median cut fits its own to the
    // scene.
    EXPECT_GT(quality(ReduceDither::MedianCut), quality(ReduceDither::ErrorDiffusion) + 5);
}

TEST(ReduceColors, RefusesImpossibleRequests) {
    const CDIBPtr src = NoiseImage(4, 4, BGR24);
    // Each row is mode, bits and colours. Seven is one short of the smallest cube, and 257 is one
    // more than a byte can index.
    const std::array<int, 3> requests[] = {{0, 8, 7},  {3, 8, 1},  {1, 8, 257}, {4, 8, 16},
                                           {0, 16, 5}, {2, 16, 0}, {0, 4, 16}};
    for (const auto& [mode, bits, colors] : requests) {
        EXPECT_FALSE(ReduceColors(src, static_cast<ReduceDither>(mode), bits, colors));
    }
    EXPECT_FALSE(ReduceColors({}, ReduceDither::None, 8, 240));
}

}  // namespace
}  // namespace ovk::test
