#include "common/pimage/metadata/exif_tag.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ovk {

CExifTag::CExifTag(WORD tag, std::string_view text) : m_tag(tag), m_type(TiffType::Ascii) {
    SetData({reinterpret_cast<const BYTE*>(text.data()), text.size()});
}

void CExifTag::Set(WORD tag, TiffType type, DWORD count) {
    const DWORD stored = count + (type == TiffType::Ascii ? 1 : 0);
    m_value.assign(std::size_t{stored} * ElementSize(type), 0);
    m_tag = tag;
    m_type = type;
    m_count = stored;
}

void CExifTag::SetData(std::span<const BYTE> bytes) {
    if (m_type == TiffType::Ascii) bytes = {bytes.begin(), std::ranges::find(bytes, 0)};
    Set(m_tag, m_type, static_cast<DWORD>(bytes.size() / std::max(ElementSize(m_type), 1u)));
    std::copy_n(bytes.begin(), std::min(bytes.size(), m_value.size()), m_value.begin());
}

template <class Value>
bool CExifTag::Store(DWORD index, Value value) {
    if (index >= m_count) return false;
    std::memcpy(&m_value[index * sizeof(Value)], &value, sizeof(Value));
    return true;
}

template <class Value>
std::optional<Value> CExifTag::First() const {
    std::array<BYTE, sizeof(Value)> bytes;
    if (m_value.size() < bytes.size()) return std::nullopt;
    std::copy_n(m_value.begin(), bytes.size(), bytes.begin());
    return std::bit_cast<Value>(bytes);
}

bool CExifTag::SetShort(DWORD index, WORD value) {
    return Is(TiffType::Short, TiffType::SShort) ? Store(index, value) : SetLong(index, value);
}

bool CExifTag::SetLong(DWORD index, DWORD value) {
    return Is(TiffType::Long, TiffType::SLong) && Store(index, value);
}

bool CExifTag::SetRational(DWORD index, ExifRational value) {
    return Is(TiffType::Rational, TiffType::SRational) && Store(index, value);
}

bool CExifTag::SetFloat(DWORD index, float value) {
    return m_type == TiffType::Float ? Store(index, value) : SetDouble(index, value);
}

bool CExifTag::SetDouble(DWORD index, double value) {
    return m_type == TiffType::Double && Store(index, value);
}

WORD CExifTag::GetShort() const {
    if (Is(TiffType::Byte, TiffType::SByte) || m_type == TiffType::Ascii) return First<BYTE>().value_or(0);
    return Is(TiffType::Short, TiffType::SShort) ? First<WORD>().value_or(0) : 0;
}

DWORD CExifTag::GetLong() const {
    return Is(TiffType::Long, TiffType::SLong) ? First<DWORD>().value_or(0) : GetShort();
}

std::optional<ExifRational> CExifTag::GetRational() const {
    return Is(TiffType::Rational, TiffType::SRational) ? First<ExifRational>() : std::nullopt;
}

}  // namespace ovk
