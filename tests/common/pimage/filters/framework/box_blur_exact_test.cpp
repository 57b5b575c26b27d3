#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/pimage/filters/framework/gaussian_blur.h"
#include "common/pimage/image/dib_factory.h"
#include "platform/heap.h"
#include "tests/support/test_images.h"

namespace ovk::test {
namespace {

// Samples in memory order, row by row.
struct Samples {
    int width, height, channels;
    bool wide;
    std::vector<long long> values;

    long long& At(int x, int y, int c) { return values[(static_cast<std::size_t>(y) * width + x) * channels + c]; }
};

// The first `columns` pixels of every row, or all of them.
Samples Read(const CDIBPtr& dib, int columns = 0) {
    const bool wide = dib->GetBitCount() == 16 || dib->GetBitCount() == 64;
    Samples samples{
        columns > 0 ? columns : dib->GetWidth(), dib->GetHeight(), dib->GetBitCount() / (wide ? 16 : 8), wide, {}};
    for (int y = 0; y < samples.height; ++y) {
        for (int i = 0; i < samples.width * samples.channels; ++i) {
            WORD sample = dib->GetRow(y)[i];
            if (wide) std::memcpy(&sample, dib->GetRow(y) + 2 * i, 2);
            samples.values.push_back(sample);
        }
    }
    return samples;
}

// The tent of two boxes of b samples, whose weights b - |m| add up to b x b. Samples beyond the ends repeat the end
// sample; with normalised edges their weight is left out, and the mean of what remains is rounded.
std::vector<long long> BoxLine(const std::vector<long long>& line, int b, bool normalize) {
    const int n = static_cast<int>(line.size());
    const long long square = static_cast<long long>(b) * b;
    std::vector<long long> out(n);
    for (int i = 0; i < n; ++i) {
        long long sum = 0;
        for (int m = -(b - 1); m <= b - 1; ++m) sum += (b - std::abs(m)) * line[std::clamp(i + m, 0, n - 1)];
        long long cut = 0;
        if (normalize) {
            const long long top = std::max(b - i, 0);
            const long long bottom = std::max(i + b + 1 - n, 0);
            const long long topWeight = top * (top - 1) / 2;
            const long long bottomWeight = bottom * (bottom - 1) / 2;
            sum -= line[0] * topWeight + line[n - 1] * bottomWeight;
            cut = topWeight + bottomWeight;
        }
        out[i] = (sum + (square - cut) / 2) / (square - cut);
    }
    return out;
}

// How a sum becomes a sample: the quotient truncated, or the product with the reciprocal truncated or rounded.
enum class Quotient { Divided, Reciprocal, RoundedReciprocal };

// The tent of half-width l lifted by a, as running sums in single precision: S1 is the slope and S2 the sum, both
// started from the first sample.
std::vector<long long> TentLine(const std::vector<long long>& line, int l, float lift, bool normalize,
                                Quotient quotient) {
    const int n = static_cast<int>(line.size());
    const auto y = [&](int k) { return line[std::clamp(k, 0, n - 1)]; };
    const float weight = static_cast<float>(2 * l + 1) * lift + static_cast<float>(l * l);
    std::vector<long long> out(n);
    float s1 = -static_cast<float>(line[0]);
    float s2 = static_cast<float>(line[0]);
    for (int i = -2 * l - 1; i < n; ++i) {
        const auto v = static_cast<float>(y(i + l));
        s2 = s2 + (lift * v + s1);
        s1 = s1 + v;
        if (i >= -l && i < 0) s1 = s1 - static_cast<float>(2 * y(i));
        if (i < 0) continue;
        s2 = s2 - lift * static_cast<float>(y(i - l - 1));
        s1 = s1 + static_cast<float>(y(i - l) - 2 * y(i));
        float sum = s2;
        float total = weight;
        if (normalize) {
            const auto excluded = [&](int c) {
                return c > 0 ? static_cast<int>(static_cast<float>(c * (c - 1) / 2) + static_cast<float>(c) * lift) : 0;
            };
            const int top = excluded(l - i);
            const int bottom = excluded(i + l + 1 - n);
            if (top + bottom > 0) {
                sum = s2 - static_cast<float>(line[0] * top + line[n - 1] * bottom);
                total = weight - static_cast<float>(top + bottom);
            }
        }
        const float reciprocal = 1 / total;
        out[i] = quotient == Quotient::Divided      ? static_cast<long long>(sum / total)
                 : quotient == Quotient::Reciprocal ? static_cast<long long>(sum * reciprocal)
                                                    : static_cast<long long>(sum * reciprocal + 0.5f);
    }
    return out;
}

// Down the columns, then along the rows of the result, for the first `channels` samples of each pixel.
template <class Line, class RowLine = Line>
Samples BlurBothWays(Samples image, Line blurLine, RowLine blurRow, int channels = 4) {
    for (int c = 0; c < std::min(channels, image.channels); ++c) {
        for (int x = 0; x < image.width; ++x) {
            std::vector<long long> column;
            for (int y = 0; y < image.height; ++y) column.push_back(image.At(x, y, c));
            const auto blurred = blurLine(column);
            for (int y = 0; y < image.height; ++y) image.At(x, y, c) = blurred[y];
        }
        for (int y = 0; y < image.height; ++y) {
            std::vector<long long> row;
            for (int x = 0; x < image.width; ++x) row.push_back(image.At(x, y, c));
            const auto blurred = blurRow(row);
            for (int x = 0; x < image.width; ++x) image.At(x, y, c) = blurred[x];
        }
    }
    return image;
}

// The first sample that differs in the first `columns` pixels and `channels` samples of each, if any.
testing::AssertionResult SameSamples(Samples& actual, Samples& expected, int columns, int channels) {
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < columns; ++x) {
            for (int c = 0; c < channels; ++c) {
                if (actual.At(x, y, c) != expected.At(x, y, c)) {
                    return testing::AssertionFailure() << actual.At(x, y, c) << " instead of " << expected.At(x, y, c)
                                                       << " at " << x << ", " << y << " channel " << c;
                }
            }
        }
    }
    return testing::AssertionSuccess();
}

TEST(BoxBlurExact, RoundsTheMeanOfEachPassAndLeavesCutEdgesOut) {
    const struct {
        float radius;
        int b;
    } radii[] = {{0.7f, 2}, {1.9f, 2}, {2.0f, 3}, {3.3f, 3}, {5.0f, 5}, {21.5f, 17}};
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr src = NoiseImage(23, 15, format, 3);
        for (const auto& [radius, b] : radii) {
            for (const bool normalize : {false, true}) {
                CGaussianBlurParams params;
                params.radius = radius;
                params.boxKernel = true;
                params.normalizeEdges = normalize;
                const CDIBPtr blurred = CGaussianBlur().Run(src, params);
                ASSERT_TRUE(blurred);
                const auto box = [&](const auto& line) { return BoxLine(line, b, normalize); };
                Samples expected = BlurBothWays(Read(src), box, box);
                Samples actual = Read(blurred);
                ASSERT_TRUE(SameSamples(actual, expected, expected.width, expected.channels))
                    << testing::PrintToString(format) << " radius " << radius << (normalize ? " normalised" : "");
            }
        }
    }
}

TEST(BoxBlurExact, TheFractionalTentFollowsItsRunningSums) {
    for (const PixelFormat format : kLayoutFormats) {
        const CDIBPtr src = NoiseImage(29, 17, format, 4);
        for (const float radius : {0.0f, 0.7f, 1.0f, 3.3f, 8.0f, 25.0f}) {
            const float width = std::sqrt(radius * radius * 0.5625f + 1.0f);
            const auto l = static_cast<int>(std::floor(width));
            const float lift = width - static_cast<float>(l);
            for (const bool normalize : {false, true}) {
                CGaussianBlurParams params;
                params.radius = radius;
                params.normalizeEdges = normalize;
                const CDIBPtr blurred = CGaussianBlur().Run(src, params);
                ASSERT_TRUE(blurred);
                const Quotient quotient = src->IsGrayscale() ? Quotient::Divided : Quotient::RoundedReciprocal;
                const auto tent = [&](const auto& line) { return TentLine(line, l, lift, normalize, quotient); };
                Samples expected = BlurBothWays(Read(src), tent, tent);
                Samples actual = Read(blurred);
                ASSERT_TRUE(SameSamples(actual, expected, expected.width, expected.channels))
                    << testing::PrintToString(format) << " radius " << radius << (normalize ? " normalised" : "");
            }
        }
    }
}

// Rows kept in strips truncate the product with the reciprocal down the columns and the quotient along the rows. Such
// an image is larger than a strip of 4 MB; its first columns are checked, which the rows' right ends do not reach.
TEST(BoxBlurExact, StripsTruncateTheirQuotients) {
    constexpr int kChecked = 24;
    const CDIBPtr whole = NoiseImage(600, 900, PixelFormat::RGBA64, 6);
    CGaussianBlurParams params;
    params.radius = 2.6f;
    params.normalizeEdges = false;
    CDIBPtr src;
    CDIBPtr blurred;
    {
        const platform::ScopedAllocationFilter smallBlocksOnly([](std::size_t size) { return size <= 4 << 20; });
        CDIBFactory::GetInstance()->allowStrips = true;
        src = CDIBFactory::CloneDIB(whole);
        blurred = CGaussianBlur().Run(src, params);
        CDIBFactory::GetInstance()->allowStrips = false;
    }
    ASSERT_TRUE(src && src->HasStrips() && blurred);
    const float width = std::sqrt(params.radius * params.radius * 0.5625f + 1.0f);
    const auto l = static_cast<int>(std::floor(width));
    const float lift = width - static_cast<float>(l);
    Samples expected = BlurBothWays(
        Read(whole, kChecked + l + 1),
        [&](const auto& line) { return TentLine(line, l, lift, false, Quotient::Reciprocal); },
        [&](const auto& line) { return TentLine(line, l, lift, false, Quotient::Divided); }, 3);
    Samples actual = Read(blurred, kChecked);
    EXPECT_TRUE(SameSamples(actual, expected, kChecked, 3));
}

}  // namespace
}  // namespace ovk::test
