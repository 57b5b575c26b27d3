// A tool of the build: writes the source file that defines the photo effect's look-up images.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <vector>

#include "common/pimage/d2d/looks/look_images.h"
#include "platform/numeric.h"

namespace {

using namespace ovk::looks;

using Rgb = std::array<float, 3>;

// Applied in the order of the fields.
struct Look {
    const char* name;
    Rgb grayMix{0.299f, 0.587f, 0.114f};  // The grey that saturation is measured from.
    // 0 leaves only the grey, 1 keeps the colour, and more pushes it away from the grey.
    float saturation = 1.0f;
    float contrast = 0.0f;  // The share of an S-curve; negative flattens.
    Rgb midtones{};         // How far each channel's curve bulges.
    Rgb black{};            // What black and white become.
    Rgb white{1.0f, 1.0f, 1.0f};
};

// The position in this table decides which id an image gets, so moving an entry changes what
// existing ids show. An entry too few would still compile, as a neutral look with a null name.
constexpr std::array<Look, kImageCount> kLooks{{
    {.name = "Amber", .midtones = {0.35f, 0.1f, -0.35f}},
    {.name = "Arctic", .saturation = 0.75f, .midtones = {-0.2f, 0.15f, 0.45f}},
    {.name = "Bleach", .saturation = 0.45f, .contrast = 0.9f},
    {.name = "Blueprint", .saturation = 0.0f, .midtones = {-0.4f, 0.0f, 0.3f}, .black = {0.0f, 0.08f, 0.25f}},
    {.name = "Candy", .saturation = 1.3f, .midtones = {0.45f, 0.1f, 0.4f}, .black = {0.1f, 0.03f, 0.1f}},
    {.name = "Cinema",
     .saturation = 0.9f,
     .contrast = 0.5f,
     .black = {0.0f, 0.08f, 0.12f},
     .white = {1.0f, 0.93f, 0.8f}},
    {.name = "Cross",
     .saturation = 1.2f,
     .contrast = 0.7f,
     .midtones = {0.0f, 0.25f, 0.0f},
     .black = {0.0f, 0.0f, 0.2f},
     .white = {1.0f, 1.0f, 0.72f}},
    {.name = "Dusk", .saturation = 0.85f, .midtones = {-0.1f, -0.4f, 0.05f}, .white = {1.0f, 0.9f, 0.92f}},
    {.name = "Faded",
     .saturation = 0.65f,
     .contrast = -0.2f,
     .black = {0.15f, 0.15f, 0.15f},
     .white = {0.93f, 0.93f, 0.93f}},
    {.name = "Forest", .saturation = 0.9f, .contrast = 0.25f, .midtones = {-0.3f, 0.1f, -0.25f}},
    {.name = "Gold", .contrast = 0.3f, .midtones = {0.45f, 0.35f, -0.2f}, .white = {1.0f, 0.96f, 0.75f}},
    {.name = "High key", .saturation = 0.8f, .midtones = {0.7f, 0.7f, 0.7f}},
    {.name = "Instant",
     .saturation = 0.85f,
     .contrast = 0.35f,
     .midtones = {0.2f, 0.15f, 0.0f},
     .black = {0.07f, 0.13f, 0.12f},
     .white = {1.0f, 0.95f, 0.88f}},
    {.name = "Low key", .saturation = 0.85f, .contrast = 0.2f, .midtones = {-0.6f, -0.6f, -0.6f}},
    {.name = "Moonlight", .saturation = 0.35f, .midtones = {-0.5f, -0.35f, -0.1f}, .white = {0.75f, 0.85f, 1.0f}},
    {.name = "Noir", .grayMix = {0.8f, 0.25f, -0.05f}, .saturation = 0.0f, .contrast = 1.0f},
    {.name = "Rose", .saturation = 0.7f, .midtones = {0.35f, -0.05f, 0.05f}, .black = {0.12f, 0.04f, 0.06f}},
    {.name = "Sepia", .saturation = 0.0f, .midtones = {0.35f, 0.05f, -0.3f}, .black = {0.06f, 0.03f, 0.0f}},
    {.name = "Silver", .saturation = 0.0f, .contrast = 0.2f},
    {.name = "Vintage",
     .saturation = 0.6f,
     .midtones = {0.2f, 0.05f, -0.15f},
     .black = {0.13f, 0.07f, 0.16f},
     .white = {0.97f, 0.92f, 0.74f}},
    {.name = "Vivid", .saturation = 1.5f, .contrast = 0.4f},
}};

Rgb Apply(const Look& look, Rgb color) {
    // Taken before the loop, which overwrites the channels one by one.
    const float gray = color[0] * look.grayMix[0] + color[1] * look.grayMix[1] + color[2] * look.grayMix[2];
    for (std::size_t channel = 0; channel < color.size(); ++channel) {
        // A saturation above 1 can leave the range: at 1.5, pure red has a grey of 0.299, so its
        // red becomes 1.35 and its green -0.15. The curves below keep their end points only for
        // values from 0 to 1.
        float value = std::clamp(gray + (color[channel] - gray) * look.saturation, 0.0f, 1.0f);
        // Blends towards the curve 3v² - 2v³, which leaves 0, 0.5 and 1 in place. With a contrast
        // of 1, 0.25 drops to about 0.156; with 0.5, to about 0.203.
        value += look.contrast * (value * value * (3.0f - 2.0f * value) - value);
        // The bulge is 0 at both ends and greatest in the middle, where a midtone of 0.7 lifts 0.5
        // to 0.675. Amounts from -1 to 1 keep the curve rising and within 0 to 1.
        value += look.midtones[channel] * value * (1.0f - value);
        color[channel] = look.black[channel] + value * (look.white[channel] - look.black[channel]);
    }
    return color;
}

// Empty on failure.
std::vector<std::uint8_t> MakePng(const Look& look) {
    // 512 pixels a side, which makes 8 x 8 tiles, one for each of the 64 blue levels.
    constexpr int kSide = kCubeLevels * kTilesAcross;
    const auto value = [](int level) { return static_cast<float>(level) / (kCubeLevels - 1); };
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Tiles are numbered along the rows. The pixel at x = 130, y = 70 lies in tile 1 * 8 +
            // 2 = 10, so its blue level is 10, its red 130 % 64 = 2 and its green 70 % 64 = 6.
            const int blue = y / kCubeLevels * kTilesAcross + x / kCubeLevels;
            for (const float sample : Apply(look, {value(x % kCubeLevels), value(y % kCubeLevels), value(blue)})) {
                pixels.push_back(platform::SaturateRound<std::uint8_t>(sample * 255.0f));
            }
        }
    }

    png_image png{.version = PNG_IMAGE_VERSION, .width = kSide, .height = kSide, .format = PNG_FORMAT_RGB};
    // An upper bound for the finished file, so that one write into memory is enough.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<std::uint8_t> file(size);
    // The condition is evaluated first, so size already holds the true length when it is read. A
    // row stride of 0 means tightly packed rows, as the loops above produce them.
    file.resize(png_image_write_to_memory(&png, file.data(), &size, 0, pixels.data(), 0, nullptr) ? size : 0);
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: make_looks <output.cpp>\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    // std::hex stays in force on the stream, and the byte loop below depends on it.
    out << "#include \"common/pimage/d2d/looks/look_images.h\"\n"
           "using namespace std::string_view_literals;\n"
           "constinit const std::array<std::string_view, ovk::looks::kImageCount> ovk::looks::kImages{\n"
        << std::hex;
    for (const Look& look : kLooks) {
        const auto file = MakePng(look);
        if (file.empty()) return 1;
        out << "// " << look.name << "\n\"";
        // As an int the byte prints as a number instead of a character. A hex escape takes in as
        // many digits as follow, so even a short one such as \xa is ended by the next backslash or
        // the closing quote.
        for (const int byte : file) out << "\\x" << byte;
        // The sv suffix takes the length from the literal, so zero bytes inside the PNG do not cut
        // the view short.
        out << "\"sv,\n";
    }
    out << "};\n" << std::flush;
    // The flush above comes first so that a late write error shows in the stream state. A path
    // that could not be opened also ends here with 1.
    return out ? 0 : 1;
}
