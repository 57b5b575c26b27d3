// Leaf camera backs keep their shooting data in an XMP packet instead of in tags.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/pimage/metadata/exif_reader.h"

namespace ovk {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

CExifTag ShortTag(WORD tag, WORD value) {
    CExifTag result(tag, TiffType::Short, 1);
    result.SetShort(0, value);
    return result;
}

CExifTag Text(WORD tag, std::string_view text) {
    return {tag, text};
}

CExifTag TextMinusLast(WORD tag, std::string_view text) {
    return {tag, text.substr(0, text.size() - 1)};
}

// "Back 7 (22 MP)" is written "Back 7 (22MP)".
CExifTag Model(WORD tag, std::string_view text) {
    std::string model;
    bool inParentheses = false;
    auto closingsLeft = std::ranges::count(text, ')');
    for (const char c : text) {
        if (c == ')') --closingsLeft;
        if (c == '(' || c == ')') inParentheses = c == '(' && closingsLeft > 0;
        if (c != ' ' || !inParentheses) model += c;
    }
    return {tag, model};
}

// The last character is the letter of the time zone.
CExifTag Date(WORD tag, std::string_view text) {
    std::string date(text.substr(0, text.size() - 1));
    for (char& c : date) {
        if (!IsDigit(c)) c = c == '-' || c == '/' || c == ':' ? ':' : ' ';
    }
    return {tag, date};
}

CExifTag Number(WORD tag, std::string_view text) {
    return ShortTag(tag, static_cast<WORD>(std::strtol(std::string(text).c_str(), nullptr, 10)));
}

// A negative ratio gets the signed type, without which nobody could read its sign.
CExifTag Ratio(WORD tag, std::string_view text) {
    const bool isNegative = text.starts_with('-');
    if (isNegative || text.starts_with('+')) text.remove_prefix(1);
    ExifRational ratio;
    DWORD* part = &ratio.numerator;
    for (const char c : text) {
        if (c == '/') {
            part = &ratio.denominator;
        } else {
            *part = *part * 10 + static_cast<DWORD>(c - '0');
        }
    }
    if (isNegative) ratio.numerator = -ratio.numerator;
    CExifTag result(tag, isNegative ? TiffType::SRational : TiffType::Rational, 1);
    result.SetRational(0, ratio);
    return result;
}

CExifTag Version(WORD tag, std::string_view text) {
    std::array<BYTE, 4> characters{};
    text.copy(reinterpret_cast<char*>(characters.data()), characters.size());
    CExifTag result(tag, TiffType::Undefined, 0);
    result.SetData(characters);
    return result;
}

CExifTag ColorSpace(WORD tag, std::string_view text) {
    constexpr WORD kSRgb = 1;
    constexpr WORD kOther = 5;
    constexpr WORD kUncalibrated = 65535;
    if (text.find("calibrated") != text.npos) return ShortTag(tag, kUncalibrated);
    return ShortTag(tag, text.find("RGB") != text.npos ? kSRgb : kOther);
}

struct LeafProperty {
    std::string_view element;
    ExifDirectory directory;
    WORD tag;
    CExifTag (*convert)(WORD tag, std::string_view text);  // The text is not empty.
    std::string_view parent = {};
};

constexpr LeafProperty kLeafProperties[] = {
    {"tiff:Make", ExifDirectory::Image, 271, Text},
    {"tiff:Model", ExifDirectory::Image, 272, Model},
    {"tiff:Orientation", ExifDirectory::Image, 274, Number},
    {"leaf:Resolution", ExifDirectory::Image, 282, Number},
    {"leaf:Resolution", ExifDirectory::Image, 283, Number},
    {"xmp:CreatorTool", ExifDirectory::Image, 305, TextMinusLast},
    {"tiff:DateTime", ExifDirectory::Image, 306, Date},
    {"exif:DateTimeOriginal", ExifDirectory::Exif, 36867, Date},
    {"xmp:CreateDate", ExifDirectory::Exif, 36868, Date},
    {"exif:PixelXDimension", ExifDirectory::Exif, 40962, Number},
    {"exif:PixelYDimension", ExifDirectory::Exif, 40963, Number},
    {"exif:ApertureValue", ExifDirectory::Exif, 37378, Ratio},
    {"exif:ExposureTime", ExifDirectory::Exif, 33434, Ratio},
    {"exif:FNumber", ExifDirectory::Exif, 33437, Ratio},
    {"exif:FocalLength", ExifDirectory::Exif, 37386, Ratio},
    {"exif:ExposureBiasValue", ExifDirectory::Exif, 37380, Ratio},
    {"exif:ShutterSpeedValue", ExifDirectory::Exif, 37377, Ratio},
    {"exif:ExifVersion", ExifDirectory::Exif, 36864, Version},
    {"rdf:li", ExifDirectory::Exif, 34855, Number, "exif:ISOSpeedRatings"},
    {"exif:ExposureMode", ExifDirectory::Exif, 41986, Number},
    {"leaf:ColorSpace", ExifDirectory::Exif, 40961, ColorSpace},
};

}  // namespace

std::string_view GetXMPElement(std::string_view packet, std::string_view name, std::string_view parent) {
    const std::size_t start = packet.find(parent);
    const std::size_t opening = packet.find(name, start);
    const std::size_t closing = packet.find("</" + std::string(name), start);
    const std::size_t end = packet.find("</x:xmpmeta>", start);
    if (end == packet.npos || opening > end || closing > end) return {};
    const std::size_t text = opening + name.size() + 1;
    return closing > text ? packet.substr(text, closing - text) : std::string_view();
}

void CExifReader::ReadLeafXMP(std::string_view packet) {
    for (const LeafProperty& property : kLeafProperties) {
        const std::string_view text = GetXMPElement(packet, property.element, property.parent);
        if (!text.empty()) ListOf(property.directory).push_back(property.convert(property.tag, text));
    }
}

}  // namespace ovk
