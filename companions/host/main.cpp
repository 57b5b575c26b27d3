// Loads the decoder module through its C interface and makes the calls that the host application makes.
#include <charconv>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "companions/host/image_report.h"
#include "platform/bitmap_info.h"
#include "platform/file.h"

namespace ovk::host {
namespace {

constexpr std::string_view kUsage = R"(Usage: palimar-host COMMAND [OPTION...]
Loads the Palimar plug-in and calls it as the host application does.

Commands:
  decode IN OUT   Decode a page of the HEIF file IN into the BMP file OUT
  info IN         Print the image, page and metadata information of IN
  about           Show the plug-in's About box
  open-help       Open the plug-in's help

Options:
  --page N        The page to decode, counted from 0 (default: 0)
  --thumbnail     Decode the page's thumbnail instead
  --plugin FILE   The module to load (default: PlugIns/Palimar.vxp beside this program)
  --help          Print this text
)";

constexpr DWORD kThumbnailMode = 0;
constexpr DWORD kFullPageMode = 6;
constexpr int kHelpContents = 1;

// Kept apart from other errors because `main` answers it with a hint at the help and with exit
// code 2.
struct UsageError : std::runtime_error {
    using runtime_error::runtime_error;
};

struct Request {
    std::vector<std::string> words;  // The command and its files.
    std::filesystem::path plugIn = DefaultPlugInPath();
    int page = 0;
    bool thumbnail = false;
    bool help = false;

    bool Is(std::string_view command, std::size_t files) const {
        // The size is compared first, so `words[0]` exists. "decode a.heic b.bmp" makes three
        // words and matches with 2 files; a missing or surplus word does not match.
        return words.size() == files + 1 && words[0] == command;
    }
};

int ParsePage(std::string_view text) {
    int page = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), page);
    // The number must use up the whole text: "3x" stops before the end, an empty text or a number
    // too large for `int` gives an error, and "-1" parses but is below 0.
    if (error != std::errc() || end != text.end() || page < 0) throw UsageError("A page is a number from 0 up.");
    return page;
}

// Options and words may be mixed in any order. A repeated option keeps its last value, and the
// words are not checked before `Run`.
Request ParseArguments(std::span<char*> arguments) {
    Request request;
    for (auto next = arguments.begin(); next != arguments.end();) {
        const std::string argument = *next++;
        // `next` already stands behind the option, so this takes the following argument as it is,
        // even one that starts with dashes.
        const auto value = [&] {
            if (next == arguments.end()) throw UsageError(argument + " needs a value.");
            return *next++;
        };
        if (argument == "--page") {
            request.page = ParsePage(value());
        } else if (argument == "--plugin") {
            request.plugIn = value();
        } else if (argument == "--thumbnail") {
            request.thumbnail = true;
        } else if (argument == "--help") {
            request.help = true;
        } else if (argument.starts_with("--")) {
            throw UsageError("There is no option " + argument + ".");
        } else {
            request.words.push_back(argument);
        }
    }
    return request;
}

PlugInClient::Image OpenFile(const PlugInClient& plugIn, const std::string& path) {
    const std::optional<std::string> bytes = platform::ReadFileBytes(path);
    if (!bytes) throw std::runtime_error(path + " could not be read.");
    PlugInClient::Image image = plugIn.Open({reinterpret_cast<const BYTE*>(bytes->data()), bytes->size()});
    if (!image) throw std::runtime_error(path + " is not a HEIF still image, or is damaged.");
    return image;
}

std::string DescribeDecodeFailure(int result, const Request& request) {
    const std::string page = "Page " + std::to_string(request.page);
    if (result == kOutOfMemory) return "There is not enough memory for the picture.";
    if (result == kFailure && request.thumbnail) return page + " has no thumbnail that can be decoded.";
    return page + " is damaged, or of a kind that the plug-in does not decode.";
}

// A BMP file is a packed DIB behind a short header.
void WriteBmp(std::span<const BYTE> dib, const std::string& path) {
    // The 2 bytes of "BM" and three fields of 4 bytes make 14. They are written separately because
    // a plain struct would be padded after the first 2.
    constexpr DWORD kFileHeaderSize = 14;
    // The file's size, a reserved zero and the offset of the pixels, 14 + 40 = 54. That offset
    // presumes a DIB without a colour table or masks between header and pixels.
    const DWORD fields[] = {static_cast<DWORD>(kFileHeaderSize + dib.size()), 0,
                            kFileHeaderSize + sizeof(BITMAPINFOHEADER)};
    std::ofstream file(path, std::ios::binary);
    file.write("BM", 2).write(reinterpret_cast<const char*>(fields), sizeof fields);
    file.write(reinterpret_cast<const char*>(dib.data()), std::ssize(dib));
    // Closing flushes what is still buffered, so the test that follows also notices a write that
    // fails late, as on a full disk.
    file.close();
    if (!file) throw std::runtime_error(path + " could not be written.");
}

// The output is not opened until the page has been decoded, so a refused request or failed
// decoding leaves an existing file alone.
void Decode(const PlugInClient& plugIn, const Request& request) {
    const std::string& input = request.words[1];
    const std::string& output = request.words[2];
    const PlugInClient::Image image = OpenFile(plugIn, input);
    // This compares the files themselves, so another spelling of the same path is noticed too. If
    // the output does not exist yet, the answer is false and the error is left in `missing`.
    if (std::error_code missing; std::filesystem::equivalent(input, output, missing)) {
        throw std::runtime_error("The picture would overwrite " + input + ".");
    }
    // Asked before decoding, so that a wrong page number gets a message of its own.
    if (IDPPageInfo info{}; plugIn.GetPageInfo(image.get(), request.page, &info) != kSuccess) {
        throw std::runtime_error(input + " has no page " + std::to_string(request.page) + ".");
    }

    const IDPDecodeParams params{.page = request.page, .mode = request.thumbnail ? kThumbnailMode : kFullPageMode};
    IDPDecodeResult decoded{};
    const int result = plugIn.PageDecode(image.get(), &params, &decoded);
    if (result != kSuccess) throw std::runtime_error(DescribeDecodeFailure(result, request));
    const platform::GlobalBlock block(decoded.dib);
    WriteBmp(platform::GlobalBytes(block.get()), output);
    const auto& header = *static_cast<const BITMAPINFOHEADER*>(block.get());
    std::cout << "Wrote a picture of " << header.biWidth << " x " << header.biHeight << " pixels to " << output << '\n';
}

void Run(const Request& request) {
    // Help goes before any command and does not load the plug-in.
    if (request.help) {
        std::cout << kUsage;
    } else if (request.Is("decode", 2)) {
        // The temporary client lives until `Decode` has returned, so the image is closed before
        // the module is released.
        Decode(PlugInClient(request.plugIn), request);
    } else if (request.Is("info", 1)) {
        const PlugInClient plugIn(request.plugIn);
        // The image is a temporary that is closed at the end of this statement, while `plugIn`
        // still holds the module.
        WriteImageReport(plugIn, OpenFile(plugIn, request.words[1]).get(), std::cout);
    } else if (request.Is("about", 0)) {
        PlugInClient(request.plugIn).ShowPlugInDialog(nullptr);
    } else if (request.Is("open-help", 0)) {
        PlugInClient(request.plugIn).Help(nullptr, kHelpContents);
    } else {
        throw UsageError("Give one command, with the files that it needs.");
    }
}

}  // namespace
}  // namespace ovk::host

int main(int argc, char** argv) try {
    ovk::host::Run(ovk::host::ParseArguments({argv + 1, argv + argc}));
    return 0;
} catch (const ovk::host::UsageError& error) {
    // This handler must stand before the general one, which would catch a `UsageError` as well.
    std::cerr << error.what() << " See palimar-host --help.\n";
    return 2;
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
