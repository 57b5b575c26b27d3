// One tag of a TIFF directory, and the numbers of the tags that the library treats specially.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace ovk {

enum class TiffType : WORD {
    Byte = 1,
    Ascii,
    Short,
    Long,
    Rational,
    SByte,
    Undefined,
    SShort,
    SLong,
    SRational,
    Float,
    Double,
};

// The bytes of one element; 0 for a number that is no type.
constexpr unsigned ElementSize(TiffType type) {
    constexpr std::array<unsigned, 13> kSizes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    const auto index = static_cast<WORD>(type);
    return index < kSizes.size() ? kSizes[index] : 0;
}

// A value of up to this many bytes stands in its entry; a longer one is pointed to.
inline constexpr unsigned kInlineValueBytes = 4;

namespace exif_tag {
inline constexpr WORD kCompression = 259;
inline constexpr WORD kMake = 271;
inline constexpr WORD kXResolution = 282;
inline constexpr WORD kYResolution = 283;
inline constexpr WORD kResolutionUnit = 296;
inline constexpr WORD kColorMap = 320;
inline constexpr WORD kThumbnailOffset = 513;
inline constexpr WORD kThumbnailLength = 514;
inline constexpr WORD kExposureTime = 33434;
inline constexpr WORD kLeafSubDirectory = 34303;
inline constexpr WORD kLeafData = 34310;
inline constexpr WORD kExifPointer = 34665;
inline constexpr WORD kGpsPointer = 34853;
inline constexpr WORD kMakerNote = 37500;
inline constexpr WORD kUserComment = 37510;
inline constexpr WORD kPixelXDimension = 40962;
inline constexpr WORD kPixelYDimension = 40963;
inline constexpr WORD kInteropPointer = 40965;
inline constexpr WORD kDngPrivateData = 50740;
}  // namespace exif_tag

struct ExifRational {
    DWORD numerator = 0;
    DWORD denominator = 0;

    bool operator==(const ExifRational&) const = default;
};

// Values are in the machine's byte order. A text is terminated, and its count includes the terminator.
class CExifTag {
public:
    CExifTag() = default;
    CExifTag(WORD tag, TiffType type, DWORD count) { Set(tag, type, count); }
    CExifTag(WORD tag, std::string_view text);

    WORD GetTag() const { return m_tag; }
    TiffType GetType() const { return m_type; }
    DWORD GetCount() const { return m_count; }
    std::span<const BYTE> GetValue() const { return m_value; }

    // Makes the value `count` zero elements, and for a text one more.
    void Set(WORD tag, TiffType type, DWORD count);
    // Replaces the value by the whole elements of `bytes`. A text ends at its first zero byte.
    void SetData(std::span<const BYTE> bytes);

    // False if there is no such element or the type cannot hold the value.
    bool SetShort(DWORD index, WORD value);
    bool SetLong(DWORD index, DWORD value);
    bool SetRational(DWORD index, ExifRational value);
    bool SetFloat(DWORD index, float value);
    bool SetDouble(DWORD index, double value);

    // The first element; 0 or nothing if there is none or its type does not fit.
    WORD GetShort() const;
    DWORD GetLong() const;
    std::optional<ExifRational> GetRational() const;

private:
    bool Is(TiffType a, TiffType b) const { return m_type == a || m_type == b; }
    template <class Value>
    bool Store(DWORD index, Value value);
    template <class Value>
    std::optional<Value> First() const;

    WORD m_tag = 0;
    TiffType m_type = TiffType::Undefined;
    DWORD m_count = 0;
    std::vector<BYTE> m_value;
};

using CExifTagList = std::vector<CExifTag>;

}  // namespace ovk
