/*
 * Paints, reads, compares and stores bitmaps for tests. Most of the work goes through PixelAt and
 * SetPixelAt, which turn a position counted from the top and a red, green, blue, alpha order into
 * the memory row and sample position of the format. The painters build on SetPixelAt and the
 * measures on PixelAt, while SameImage and NoiseImage work on raw rows and so also cope with
 * indexed and packed formats.
 */
#include "tests/support/test_images.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

#include "common/pimage/image/parallel_rows.h"
#include "platform/rect.h"

namespace ovk {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PixelFormat.
void PrintTo(PixelFormat format, std::ostream* out) {
    *out << "format " << static_cast<int>(format);
}

}  // namespace ovk

namespace ovk::test {
namespace {

constexpr int kBmpFileHeaderSize = 14;

// The layouts are spelt out here, so that tests do not share the library's description of them.
struct SampleOrder {
    int channels;
    // Where red, green, blue and alpha stand within a pixel, counted in samples and not in bytes.
    std::array<int, 4> positions;
};

SampleOrder OrderOf(const CDIB& image) {
    switch (image.GetBitCount()) {
        case 24:
            return {3, {2, 1, 0}};
        case 32:
            return {4, {2, 1, 0, 3}};
        case 64:
            return {4, {0, 1, 2, 3}};
        default:
            // All positions are 0, so each colour of a grey pixel reads the same sample. Any
            // 16-bit image is taken for deep grey here, so RGB555 must not come this way.
            return {1, {}};
    }
}

bool IsDeep(const CDIB& image) {
    return image.GetBitCount() == 16 || image.GetBitCount() == 64;
}

bool SameShape(const CDIBPtr& a, const CDIBPtr& b) {
    return a && b && a->GetSize() == b->GetSize() && a->GetFormat() == b->GetFormat();
}

void ForEachPixelPair(const CDIBPtr& a, const CDIBPtr& b, const std::function<void(Rgba, Rgba)>& visit) {
    for (int y = 0; y < a->GetHeight(); ++y) {
        for (int x = 0; x < a->GetWidth(); ++x) visit(PixelAt(a, x, y), PixelAt(b, x, y));
    }
}

// The first column in which two rows differ, or -1.
int FirstDifference(const BYTE* a, const BYTE* b, int width, int bitCount) {
    const std::int64_t bits = std::int64_t{width} * bitCount;
    // Whole equal bytes are skipped first, then single bits are examined, so padding bits after
    // the last pixel are ignored. With 12 pixels of 1 bit, one whole byte is compared and then
    // bits 8 to 11. With 24 bits a pixel, a first difference in byte 7 starts the search at bit 56
    // and gives column 2.
    for (std::int64_t bit = (std::mismatch(a, a + bits / 8, b).first - a) * 8; bit < bits; ++bit) {
        // The leftmost pixel of a byte is in its highest bit.
        if ((a[bit / 8] ^ b[bit / 8]) & 0x80 >> bit % 8) return static_cast<int>(bit / bitCount);
    }
    return -1;
}

}  // namespace

int MaxSample(const CDIBPtr& image) {
    return IsDeep(*image) ? 65535 : 255;
}

Rgba PixelAt(const CDIBPtr& image, int x, int y) {
    const SampleOrder order = OrderOf(*image);
    const BYTE* row = image->GetRow(image->GetHeight() - 1 - y);
    Rgba pixel{0, 0, 0, MaxSample(image)};
    // Grey goes round three times to fill three colours. Without an alpha channel the loop stops
    // at blue and alpha keeps its opaque starting value. In BGR24, red of column 2 is at index 2 *
    // 3 + 2 = 8.
    for (int c = 0; c < std::max(order.channels, 3); ++c) {
        const int index = x * order.channels + order.positions[c];
        pixel[c] = IsDeep(*image) ? reinterpret_cast<const WORD*>(row)[index] : row[index];
    }
    return pixel;
}

Rgba PixelAtMemoryRow(const CDIBPtr& image, int x, int y) {
    return PixelAt(image, x, image->GetHeight() - 1 - y);
}

void SetPixelAt(const CDIBPtr& image, int x, int y, Rgba pixel) {
    const SampleOrder order = OrderOf(*image);
    BYTE* row = image->GetRow(image->GetHeight() - 1 - y);
    // Grey takes only the first value, red. Values must already fit the sample: the casts wrap, so
    // 256 would be stored as 0 in 8 bits.
    for (int c = 0; c < order.channels; ++c) {
        const int index = x * order.channels + order.positions[c];
        if (IsDeep(*image)) {
            reinterpret_cast<WORD*>(row)[index] = static_cast<WORD>(pixel[c]);
        } else {
            row[index] = static_cast<BYTE>(pixel[c]);
        }
    }
}

CDIBPtr PaintImage(int width, int height, PixelFormat format, const std::function<UnitColor(int, int)>& color) {
    CDIBPtr image = CreateDIB(width, height, format);
    const int white = MaxSample(image);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba pixel;
            // The colour function is called once for each pixel, row by row from the top, so one
            // that draws random numbers gives the same picture every time. Adding 0.5 rounds: 0.5
            // in 8 bits is 127.5 + 0.5, stored as 128.
            std::ranges::transform(color(x, y), pixel.begin(), [&](double unit) {
                return static_cast<int>(std::clamp(unit, 0.0, 1.0) * white + 0.5);
            });
            SetPixelAt(image, x, y, pixel);
        }
    }
    return image;
}

CDIBPtr FlatImage(int width, int height, PixelFormat format, UnitColor color) {
    return PaintImage(width, height, format, [&](int, int) { return color; });
}

CDIBPtr SceneImage(int width, int height, PixelFormat format) {
    // The default seed is fixed, so the grain is the same in every run for a given size.
    std::minstd_rand random;
    return PaintImage(width, height, format, [&](int x, int y) {
        // Positions are pixel centres as shares of the width and height, which keeps the shapes in
        // place at every size.
        const double u = (x + 0.5) / width;
        const double v = (y + 0.5) / height;
        UnitColor color{0.15 + 0.6 * u, 0.25 + 0.4 * v, 0.85 - 0.5 * u - 0.25 * v, 1.0};
        // A disc of radius 0.2 in these relative units, so an ellipse unless the image is square.
        if ((u - 0.3) * (u - 0.3) + (v - 0.35) * (v - 0.35) < 0.04) color = {0.88, 0.66, 0.54, 1.0};
        if (u > 0.6 && u < 0.9 && v > 0.5 && v < 0.85) color = {0.08, 0.22, 0.1, 1.0};
        // The bottom tenth is cut into 16 columns, and every second one from the left is light.
        if (v > 0.9 && static_cast<int>(u * 16) % 2 == 0) color = {0.95, 0.95, 0.93, 1.0};
        // The remainder runs from -100 to 100, so each colour moves by at most 0.02.
        for (int c = 0; c < 3; ++c) color[c] += (static_cast<int>(random() % 201) - 100) * 0.0002;
        return color;
    });
}

CDIBPtr NoiseImage(int width, int height, PixelFormat format, unsigned seed) {
    CDIBPtr image = CreateDIB(width, height, format);
    std::mt19937 random(seed);
    const auto randomByte = [&] { return static_cast<BYTE>(random()); };
    // Rounded up to whole bytes: 12 pixels of 1 bit take 2. Row padding is not filled.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * image->GetBitCount() + 7) / 8;
    for (int y = 0; y < height; ++y) {
        BYTE* row = image->GetRow(y);
        std::generate_n(row, rowBytes, randomByte);
        if (format == PixelFormat::RGB555) {
            // The top bit of a 5-5-5 pixel carries no colour. It is in the second byte, as the low
            // byte comes first.
            for (int x = 0; x < width; ++x) row[2 * x + 1] &= 0x7F;
        }
    }
    if (IsIndexedFormat(format)) {
        std::generate_n(image->GetPalette(), image->GetNumColors(), [&] {
            // Braces evaluate from left to right, so the same seed gives the same colours.
            return RGBQUAD{randomByte(), randomByte(), randomByte(), 0};
        });
    }
    return image;
}

testing::AssertionResult SameImage(const CDIBPtr& actual, const CDIBPtr& expected) {
    if (!actual || !expected) return testing::AssertionFailure() << (actual ? "expected" : "actual") << " is empty";
    if (!SameShape(actual, expected)) {
        return testing::AssertionFailure()
               << actual->GetWidth() << " x " << actual->GetHeight() << " of "
               << testing::PrintToString(actual->GetFormat()) << ", expected " << expected->GetWidth() << " x "
               << expected->GetHeight() << " of " << testing::PrintToString(expected->GetFormat());
    }
    // The whole table is compared, including entries that no pixel uses.
    if (actual->GetBitCount() <= 8 &&
        !std::equal(actual->GetPalette(), actual->GetPalette() + kMaxPaletteColors, expected->GetPalette())) {
        return testing::AssertionFailure() << "the colour tables differ";
    }
    // Runs through memory rows, so the difference reported is in the lowest differing row of the
    // picture; its y is then turned to count from the top.
    for (int row = 0; row < actual->GetHeight(); ++row) {
        const int x =
            FirstDifference(actual->GetRow(row), expected->GetRow(row), actual->GetWidth(), actual->GetBitCount());
        if (x >= 0)
            return testing::AssertionFailure() << "differs at (" << x << ", " << actual->GetHeight() - 1 - row << ")";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult EveryPixelIs(const CDIBPtr& actual, const std::function<Rgba(int, int)>& expected) {
    if (!actual) return testing::AssertionFailure() << "actual is empty";
    for (int y = 0; y < actual->GetHeight(); ++y) {
        for (int x = 0; x < actual->GetWidth(); ++x) {
            const Rgba got = PixelAt(actual, x, y);
            const Rgba want = expected(x, y);
            if (got != want) {
                return testing::AssertionFailure() << "at (" << x << ", " << y << ") " << testing::PrintToString(got)
                                                   << ", expected " << testing::PrintToString(want);
            }
        }
    }
    return testing::AssertionSuccess();
}

int MaxDifference(const CDIBPtr& a, const CDIBPtr& b) {
    // The largest int fails any upper limit that a test sets.
    if (!SameShape(a, b)) return INT_MAX;
    int largest = 0;
    ForEachPixelPair(a, b, [&](Rgba first, Rgba second) {
        for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(first[c] - second[c]));
    });
    return largest;
}

int DifferingColourSamples(const CDIBPtr& a, const CDIBPtr& b) {
    if (!SameShape(a, b)) return INT_MAX;
    int count = 0;
    ForEachPixelPair(a, b, [&](Rgba first, Rgba second) {
        for (int c = 0; c < 3; ++c) count += first[c] != second[c];
    });
    return count;
}

double Psnr(const CDIBPtr& a, const CDIBPtr& b) {
    if (!SameShape(a, b)) return 0.0;
    double squares = 0.0;
    ForEachPixelPair(a, b, [&](Rgba first, Rgba second) {
        for (int c = 0; c < 3; ++c) squares += std::pow(first[c] - second[c], 2);
    });
    // Equal images divide by zero and give infinity, while images of different shape give 0, which
    // fails any positive lower limit. If every colour sample is off by 1 in 8 bits, the mean
    // square is 1 and the result is 20 * log10(255), about 48.1.
    return 20.0 * std::log10(MaxSample(a) / std::sqrt(squares / (3.0 * a->GetWidth() * a->GetHeight())));
}

CDIBPtr Window(const CDIBPtr& image, RECT window) {
    // An empty result covers both a missing image and a window that reaches outside it.
    if (!image || !RectContains(image->GetRect(), window)) return {};
    CDIBPtr copy = CreateDIBLike(*image, RectWidth(window), RectHeight(window));
    for (int y = 0; y < copy->GetHeight(); ++y) {
        for (int x = 0; x < copy->GetWidth(); ++x)
            SetPixelAt(copy, x, y, PixelAt(image, window.left + x, window.top + y));
    }
    return copy;
}

bool SaveBmp(const CDIBPtr& image, const std::filesystem::path& path) {
    if (!image) return false;
    const CDIBPtr colour = CreateDIB(image->GetWidth(), image->GetHeight(), PixelFormat::BGR24);
    ParallelRows(image->GetHeight(), [&](int y) {
        for (int x = 0; x < image->GetWidth(); ++x) {
            const RGBTRIPLE pixel = image->GetPixel(x, y);
            SetPixelAt(colour, x, y, {pixel.rgbtRed, pixel.rgbtGreen, pixel.rgbtBlue});
        }
    });
    // The pixels start at 14 + 40 = 54 bytes.
    constexpr DWORD kPixelOffset = kBmpFileHeaderSize + sizeof(BITMAPINFOHEADER);
    // The size, reserved and offset fields, 12 bytes after the two letters. They are written apart
    // from the letters, since a plain struct of both would get padding between them.
    const DWORD fileHeader[] = {static_cast<DWORD>(kPixelOffset + colour->GetImageSize()), 0, kPixelOffset};
    std::ofstream file(path, std::ios::binary);
    file.write("BM", 2).write(reinterpret_cast<const char*>(fileHeader), sizeof fileHeader);
    file.write(reinterpret_cast<const char*>(colour->GetBitmapInfo()), sizeof(BITMAPINFOHEADER));
    // BMP stores the bottom row first, as memory does, so the bits go out unchanged.
    file.write(reinterpret_cast<const char*>(colour->GetBits()), static_cast<std::streamsize>(colour->GetImageSize()));
    return file.good();
}

CDIBPtr LoadBmp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // The file is opened at its end to learn its size. If it cannot be opened, tellg gives -1, the
    // size turns negative and the result is empty.
    const std::streamsize size = static_cast<std::streamsize>(file.tellg()) - kBmpFileHeaderSize;
    if (size <= 0) return {};
    platform::GlobalBlock block(GlobalAlloc(GHND, size));
    file.seekg(kBmpFileHeaderSize).read(static_cast<char*>(block.get()), size);
    return CDIBFactory::GetDIBFromHGLOBAL(block.release());
}

}  // namespace ovk::test
