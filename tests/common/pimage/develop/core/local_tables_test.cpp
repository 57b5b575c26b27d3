// The tables that local contrast, local fill light and local curves are read from, and how a pixel between their rows
// and columns is interpolated, against plain readings of their formulas.
#include <cmath>
#include <numeric>

#include "common/pimage/develop/core/camera_stages.h"
#include "common/pimage/develop/core/color_stages.h"
#include "common/pimage/develop/core/raw_stages.h"
#include "tests/common/pimage/develop/core/render_rig.h"

namespace ovk::test {
namespace {

constexpr int kWhite = 65535;

// x at row r of the tables is the sample 256 r; rows have 256 entries.
int ContrastEntry(int row, int column) {
    // Pi goes through single precision and comes back to double as a slightly larger number. The
    // entries are truncated and compared exactly, so full pi could turn some of them by one.
    const double pi = static_cast<float>(3.14159265358979);
    const double mid = 32767;
    const double x = 256.0 * row;
    // Columns spread the contrast from -100 at column 0 through 0 at column 128 to 99.21875 at
    // column 255, so the table has no column for exactly 100.
    const double c = -100 + 0.78125 * column;
    const double k = c > 0 ? 0.02 : 0.01;
    // Where k * c is 1 the entry is the sine itself: at row 64, column 192, x is 16384, c is 50
    // and the result is about 9598. Where c is 0 the entry is x, and a negative c pushes x away
    // from the sine.
    const double value = std::trunc(k * c * ((std::sin((x - mid) * pi / kWhite) + 1) * mid - x) + x);
    return static_cast<int>(std::clamp(value, 0.0, 65535.0));
}

// Column 0 must not be asked for: x2 would be 1 and the quotient 0 / 0. Callers start at column 1
// or take the sample as it is.
int FillEntry(int row, int column) {
    const double amount = column / 256.0;
    const double x2 = 20 * amount * amount + 1;
    // Row 256 repeats row 255, so that a sample in the last row, interpolated toward the next one,
    // gets a step of zero. For row 128 and column 128, x2 is 6, v is about 0.5 and the entry about
    // 45800.
    const double v = std::min(row, 255) * 256.0 / kWhite;
    const double value = std::trunc(kWhite * std::log((x2 - 1) * v + 1) / std::log(x2) + 0.5);
    return static_cast<int>(std::clamp(value, 0.0, 65535.0));
}

// Single precision, to the nearest integer, halves to the even one.
int Nearest(double value) {
    // Narrowing comes before rounding and can decide it: 3.4999999999 becomes 3.5 as a float and
    // then 4, where the double would give 3.
    return static_cast<int>(std::nearbyint(static_cast<float>(value)));
}

TEST(LocalTables, ContrastRowsBendEachSampleTowardTheSineOfItsColumn) {
    const SampleTable table = BuildSelectiveContrastTable();
    ASSERT_EQ(table.size(), 256u * 256);
    for (int row = 0; row < 256; ++row) {
        for (int column = 0; column < 256; ++column) {
            ASSERT_EQ(table[row * 256 + column], ContrastEntry(row, column)) << row << ", " << column;
        }
    }
}

TEST(LocalTables, FillLightRowsLiftEachSampleByTheLogarithmOfItsColumn) {
    const SampleTable table = BuildSelectiveFillLightTable();
    // The 257th row is there for reading row + 1 at row 255. Column 0 is left out below because
    // FillEntry has no value for it.
    ASSERT_EQ(table.size(), 257u * 256);
    for (int row = 0; row <= 256; ++row) {
        for (int column = 1; column < 256; ++column) {
            ASSERT_EQ(table[row * 256 + column], FillEntry(row, column)) << row << ", " << column;
        }
    }
}

TEST(LocalTables, GlobalContrastAndFillLightFollowTheSameCurves) {
    const double pi = static_cast<float>(3.14159265358979);
    for (const int slider : {-100, -37, 1, 64, 100}) {
        const double k = slider < 1 ? 0.01 * slider : 0.02 * slider;
        const SampleTable table = BuildContrastTable(slider);
        for (int i = 0; i <= kWhite; ++i) {
            const double curved = ((std::sin((i - 32767.0) * pi / kWhite) + 1) * 32767 - i) * k + i;
            ASSERT_EQ(table[i], std::clamp(std::trunc(curved), 0.0, 65535.0)) << slider << ", " << i;
        }
    }
    for (const double slider : {0.1, 0.5, 1.0}) {
        const double x2 = 20 * slider * slider + 1;
        const SampleTable table = BuildFillLightTable(slider);
        for (int i = 0; i <= kWhite; ++i) {
            const double filled = std::trunc(kWhite * std::log(1 + (x2 - 1) * i / kWhite) / std::log(x2) + 0.5);
            ASSERT_EQ(table[i], filled) << slider << ", " << i;
        }
    }
}

// One row of 16-bit pixels, each under the mask byte of its column, that a single stage is run on.
class StageRow : public testing::Test {
protected:
    void SetUp() override { context.isRaw = true; }

    // One sample for each channel of each pixel, and one mask byte for each pixel.
    void Lay(const std::vector<Rgb>& pixels, const std::vector<BYTE>& maskBytes, PixelFormat format = RGBA64) {
        source = CreateDIB(static_cast<int>(pixels.size()), 1, format);
        for (std::size_t x = 0; x < pixels.size(); ++x) {
            SetPixelAt(source, static_cast<int>(x), 0, {pixels[x][0], pixels[x][1], pixels[x][2], 0});
        }
        mask = CreateDIB(static_cast<int>(maskBytes.size()), 1, PixelFormat::Gray8);
        std::ranges::copy(maskBytes, mask->GetRow(0));
        request.rect = source->GetRect();
    }

    RenderJob Job() const {
        std::optional<RenderJob> job = RenderJob::Make(source, params, context, request);
        EXPECT_TRUE(job);
        return *std::move(job);
    }

    // The stage works in place on this by-value copy, so the caller's pixels stay as the input to
    // compare against. The identity columns put pixel x under mask byte x.
    std::vector<Rgb> Run(const PixelStage& stage, std::vector<Rgb> pixels) const {
        std::vector<int> columns(pixels.size());
        std::iota(columns.begin(), columns.end(), 0);
        const PixelRun run{.pixels = pixels, .maskColumns = columns.data()};
        stage(run);
        return pixels;
    }

    static constexpr PixelFormat RGBA64 = PixelFormat::RGBA64;

    CDevelopParams params;
    CDevelopRenderContext context;
    RenderRequest request{};
    CDIBPtr source;
    CDIBPtr mask;
    CDevelopRenderTables tables;
};

TEST_F(StageRow, LocalContrastTakesTheRoundedColumnAndTheFractionOfItsPosition) {
    const struct {
        int global;
        int local;
    } cases[] = {{10, 30}, {0, -47}, {-20, 90}, {25, 80}, {-60, -60}, {0, 100}};
    const std::vector<BYTE> maskBytes{255, 200, 131, 77, 13, 1, 0, 255, 251, 97};
    std::vector<Rgb> pixels;
    for (std::size_t x = 0; x < maskBytes.size(); ++x) {
        const int base = static_cast<int>(x) * 6553;
        pixels.push_back({base + 101, std::min(base + 40000, kWhite - 3), (base * 7 + 255) % 65536});
    }
    pixels[7] = {kWhite, 65280, 65279};
    Lay(pixels, maskBytes);
    for (const auto& [global, local] : cases) {
        On(params.Exposure).Contrast = global;
        Under(params.TuningGradients, mask).Contrast = local;
        const RenderJob job = Job();
        const std::vector<Rgb> result = Run(RawContrastStage(job, tables), pixels);
        for (std::size_t x = 0; x < pixels.size(); ++x) {
            const double k = global + maskBytes[x] / 255.0 * local;
            const double u = (k + 100) * 1.28;
            // At k = 70, u is 217.6: the column is rounded to 218 while the fraction stays 0.6, so
            // the reading lies 0.6 of the way from column 218 to 219. Negative positions are held
            // at column 0.
            const int j = std::max(Nearest(u), 0);
            for (int c = 0; c < 3; ++c) {
                const int sample = pixels[x][c];
                const int r = sample >> 8;
                int expected = sample;
                // The last column has no neighbour on its right, so it is read without
                // interpolation. A k of 0 skips the table altogether, which keeps the low byte
                // that a read by row would lose.
                if (k != 0 && j >= 255) {
                    expected = ContrastEntry(r, 255);
                } else if (k != 0) {
                    const double low = ContrastEntry(r, j);
                    // Below column 0 the fraction is negative: k = -120 gives u = -25.6 and a
                    // fraction of -0.6, which carries the line backwards past column 0.
                    const double between = low + (ContrastEntry(r, j + 1) - low) * (u - std::trunc(u));
                    expected = static_cast<int>(std::clamp(std::trunc(between), 0.0, 65535.0));
                }
                ASSERT_EQ(result[x][c], expected) << global << " + " << local << " at " << x << ", " << c;
            }
        }
    }
}

TEST_F(StageRow, LocalFillLightInterpolatesBetweenRowsOfItsRoundedColumn) {
    const struct {
        double global;
        double local;
    } cases[] = {{0.2, 0.3}, {0, 0.75}, {0.5, -0.6}, {0.9, 0.4}, {0, 0.005}};
    const std::vector<BYTE> maskBytes{255, 181, 128, 64, 3, 0, 255, 90};
    std::vector<Rgb> pixels;
    for (std::size_t x = 0; x < maskBytes.size(); ++x) {
        const int base = static_cast<int>(x) * 8191;
        pixels.push_back({base + 77, base + 4000, std::min(base * 3 + 130, kWhite)});
    }
    pixels[6] = {kWhite, 65281, 255};
    Lay(pixels, maskBytes);
    const CameraColor camera{.white = kWhite};
    for (const auto& [global, local] : cases) {
        On(params.Exposure).FillLight = global;
        Under(params.TuningBrushes, mask).FillLight = local;
        const RenderJob job = Job();
        // The run starts with blank pixels because this stage fetches its samples from the source
        // image; the expected values therefore start from what Lay stored.
        const std::vector<Rgb> result = Run(ReadCameraStage(job, camera, tables), std::vector<Rgb>(pixels.size()));
        for (std::size_t x = 0; x < pixels.size(); ++x) {
            // Under a full mask 0.9 and 0.4 give 333, held at column 255, while 0.5 and -0.6 give
            // -26; a column of 0 or less leaves the sample alone.
            const int j = std::min(Nearest((global + maskBytes[x] / 255.0 * local) * 256), 255);
            for (int c = 0; c < 3; ++c) {
                const int sample = pixels[x][c];
                const int r = sample >> 8;
                const int q = sample & 255;
                // A sample of 4000 is row 15 with q = 160, so 160 / 256 of the step to row 16 is
                // added. That share is rounded by itself, before the addition.
                const int expected =
                    j <= 0 ? sample : FillEntry(r, j) + Nearest((FillEntry(r + 1, j) - FillEntry(r, j)) * q / 256.0);
                ASSERT_EQ(result[x][c], expected) << global << " + " << local << " at " << x << ", " << c;
            }
        }
    }
}

// A mask weight is m / 255 in single precision, which is exact only for 255. Elsewhere the data must keep the shifts
// clear of whole numbers, or the truncation would hang on the last bit.
bool ClearlyTruncated(double shift, BYTE maskByte) {
    // The margin grows with the shift: at 100 it is 0.00011. A shift of zero fails under a partial
    // mask, so new test data must be moved by its curve.
    return maskByte == 255 || std::abs(shift - std::round(shift)) > 1e-6 * std::abs(shift) + 1e-5;
}

// A curve that no spline would give, with levels outside 0..255 at both ends. The first step of the red one is one at
// which the interpolation, in double precision, falls just short of a whole number.
SelectiveAdjustment::LevelTable Curve(int channel) {
    SelectiveAdjustment::LevelTable table;
    for (int level = 0; level < 256; ++level) {
        // Level 255 becomes 266, 241 and 216 for channels 0, 1 and 2, and level 0 becomes -34 and
        // -59 for the last two, so the results have to be limited at either end.
        table[level] =
            static_cast<int>(std::lround(275 * std::pow(level / 255.0, 0.6 + 0.3 * channel))) - 9 - 25 * channel;
    }
    if (channel == 0) table[0] = 0, table[1] = 3;
    return table;
}

TEST_F(StageRow, LocalCurvesOfDeepSamplesInterpolateBetweenMultiplesOf257) {
    const std::vector<BYTE> maskBytes{255, 200, 131, 77, 13, 255, 128, 1, 255, 66, 200, 255};
    const std::vector<Rgb> pixels{
        {0, 257, 514},         {65535, 65534, 65278}, {100, 1000, 10000},
        {32767, 32768, 128},   {256, 258, 12850},     {64250, 60000, 40000},
        {12345, 23456, 34567}, {65000, 65535, 0},     {257 * 200, 257 * 200 + 1, 257 * 201 - 1},
        {770, 5140, 51400},    {33, 65400, 65300},    {65000, 65300, 65400}};
    Lay(pixels, maskBytes);
    ChannelTables global;
    for (int c = 0; c < 3; ++c) {
        global[c] = Tabulate(kWhite + 1, [c](int i) { return (i * (c + 2) / 3) % 65536; });
    }
    SelectiveAdjustment& adjustment = Under(params.TuningRadialGradients, mask);
    // The expected values use the level tables alone, so these bent nodes must not add a bend of
    // their own.
    adjustment.RGBCurve = {{0, 0}, {0.5f, 0.6f}, {1, 1}};
    adjustment.RedTable = Curve(0);
    adjustment.GreenTable = Curve(1);
    adjustment.BlueTable = Curve(2);
    const ChannelTables* const tones[] = {nullptr, &global};
    for (const ChannelTables* tone : tones) {
        const RenderJob job = Job();
        const std::vector<Rgb> result = Run(ToneCurveStage(job, tone), pixels);
        for (std::size_t x = 0; x < pixels.size(); ++x) {
            for (int c = 0; c < 3; ++c) {
                const int sample = pixels[x][c];
                const SelectiveAdjustment::LevelTable curve = Curve(c);
                const int j = sample / 257;
                const double t = (sample % 257) * (1.0 / 257);
                // Sample 65535 is level 255 with t = 0; the cap keeps its neighbour inside the
                // table.
                const int j1 = std::min(j + 1, 255);
                const double curved = std::trunc((curve[j1] * 257.0 - curve[j] * 257.0) * t + curve[j] * 257.0);
                const double shift = static_cast<float>(curved - sample) * (maskBytes[x] / 255.0);
                ASSERT_TRUE(ClearlyTruncated(shift, maskBytes[x])) << x << ", " << c;
                // The shift is measured from the incoming sample, not from the global curve's
                // output, and is then added to that output.
                const int start = tone ? global[c][sample] : sample;
                ASSERT_EQ(result[x][c], std::clamp(start + static_cast<int>(shift), 0, kWhite))
                    << (tone != nullptr) << " at " << x << ", " << c;
            }
        }
    }
}

TEST_F(StageRow, LocalCurvesOfBytesMoveEachSampleByTheirOwnLevel) {
    const std::vector<BYTE> maskBytes{255, 200, 131, 77, 13, 100};
    const std::vector<Rgb> pixels{{0, 1, 2}, {255, 254, 128}, {17, 99, 201}, {3, 250, 60}, {200, 100, 50}, {9, 8, 7}};
    Lay(pixels, maskBytes, PixelFormat::BGR24);
    SelectiveAdjustment& adjustment = Under(params.TuningBrushes, mask);
    adjustment.RCurve = {{0, 0}, {0.5f, 0.6f}, {1, 1}};
    adjustment.RedTable = Curve(0);
    adjustment.GreenTable = Curve(1);
    adjustment.BlueTable = Curve(2);
    const RenderJob job = Job();
    const std::vector<Rgb> result = Run(ToneCurveStage(job, nullptr), pixels);
    for (std::size_t x = 0; x < pixels.size(); ++x) {
        for (int c = 0; c < 3; ++c) {
            const int sample = pixels[x][c];
            // Bytes index the table directly. Red 255 under mask byte 200 moves by 11 * 200 / 255
            // = 8.6, cut to 8, and the sum of 263 is held at 255.
            const double shift = static_cast<float>(Curve(c)[sample] - sample) * (maskBytes[x] / 255.0);
            ASSERT_TRUE(ClearlyTruncated(shift, maskBytes[x])) << x << ", " << c;
            ASSERT_EQ(result[x][c], std::clamp(sample + static_cast<int>(shift), 0, 255)) << x << ", " << c;
        }
    }
}

}  // namespace
}  // namespace ovk::test
