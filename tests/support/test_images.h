// Making, reading and comparing images in tests and benchmarks. Here y counts from the top of the picture, and
// samples are always in the order red, green, blue, alpha, on the image's own scale.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <ostream>

#include "common/pimage/image/dib_factory.h"

namespace ovk {

void PrintTo(PixelFormat format, std::ostream* out);

}  // namespace ovk

namespace ovk::test {

using Rgba = std::array<int, 4>;
// Red, green, blue and alpha from 0 to 1.
using UnitColor = std::array<double, 4>;

// The formats that have a pixel layout.
inline constexpr PixelFormat kLayoutFormats[] = {PixelFormat::Gray8, PixelFormat::Gray16, PixelFormat::BGR24,
                                                 PixelFormat::BGRA32, PixelFormat::RGBA64};

// 255 or 65535.
int MaxSample(const CDIBPtr& image);

// For the layout formats. Grey reads as three equal colours and stores red; a missing alpha reads as opaque.
Rgba PixelAt(const CDIBPtr& image, int x, int y);
void SetPixelAt(const CDIBPtr& image, int x, int y, Rgba pixel);
// As PixelAt, with y a memory row: row 0 is the bottom of the picture.
Rgba PixelAtMemoryRow(const CDIBPtr& image, int x, int y);

// For the layout formats. Values are rounded and clamped to the format's scale.
CDIBPtr PaintImage(int width, int height, PixelFormat format, const std::function<UnitColor(int x, int y)>& color);
CDIBPtr FlatImage(int width, int height, PixelFormat format, UnitColor color);
// Opaque and like a photograph: gradients, hard-edged shapes and fine grain. The same scene at every size.
CDIBPtr SceneImage(int width, int height, PixelFormat format);

// Random bits, alpha included, in any format; an indexed one gets random colours.
CDIBPtr NoiseImage(int width, int height, PixelFormat format, unsigned seed = 1);

// Equal size, format, colour table and pixels; row padding does not count.
testing::AssertionResult SameImage(const CDIBPtr& actual, const CDIBPtr& expected);
// Each pixel of a layout format, as PixelAt reads it, against `expected`; names the first that differs.
testing::AssertionResult EveryPixelIs(const CDIBPtr& actual, const std::function<Rgba(int x, int y)>& expected);
// The largest difference of any sample, alpha included; INT_MAX unless size and format agree.
int MaxDifference(const CDIBPtr& a, const CDIBPtr& b);
// How many colour samples (alpha aside) differ; INT_MAX unless size and format agree.
int DifferingColourSamples(const CDIBPtr& a, const CDIBPtr& b);
// Over the colour samples, in decibels.
double Psnr(const CDIBPtr& a, const CDIBPtr& b);
// A copy of a window of a layout format.
CDIBPtr Window(const CDIBPtr& image, RECT window);

// To look at results by eye. Saves 24 bits whatever the format.
bool SaveBmp(const CDIBPtr& image, const std::filesystem::path& path);
CDIBPtr LoadBmp(const std::filesystem::path& path);

}  // namespace ovk::test
