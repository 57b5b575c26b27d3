/*
 * Finds where the first picture of an HEVC stream ends and how large its parameter sets say it is,
 * without decoding. The stream is split at its start codes, and a bit reader that drops escape
 * bytes goes through each unit's header. Sequence parameter sets are parsed just as far as the
 * picture's size, slices up to their first bit, and units of other layers are passed over.
 */
#include "plugin/decoder/hevc_survey.h"

#include <algorithm>
#include <string_view>

#include "platform/numeric.h"

namespace ovk::heic {
namespace {

constexpr std::int64_t kUnbounded = INT64_MAX;
constexpr unsigned kFirstTypeWithoutSlice = 32;
constexpr unsigned kSequenceParameterSet = 33;

// The bits of a NAL unit, without the bytes that keep it free of start codes. Zeros follow its end.
class UnitBits {
public:
    explicit UnitBits(std::span<const BYTE> unit) : m_unread(unit) {}

    // The last 32 of the next `count` bits.
    DWORD Read(int count) {
        DWORD value = 0;
        while (count-- > 0) {
            if (m_bitsLeft == 0) LoadByte();
            value = value << 1 | (m_byte >> --m_bitsLeft & 1);
        }
        return value;
    }

    std::int64_t ReadExpGolomb() {
        constexpr int kLongestPrefix = 31;
        int prefix = 0;
        while (Read(1) == 0) {
            if (++prefix > kLongestPrefix) return kUnbounded;
        }
        // The bits 00101 have a prefix of 2 zeros and then read 01, which gives 3 + 1 = 4.
        return (std::int64_t{1} << prefix) - 1 + Read(prefix);
    }

private:
    BYTE TakeByte() {
        if (m_unread.empty()) return 0;
        const BYTE byte = m_unread.front();
        m_unread = m_unread.subspan(1);
        return byte;
    }

    void LoadByte() {
        constexpr BYTE kEscape = 3;
        m_byte = TakeByte();
        // The bytes 0, 0, 3, 1 are read as 0, 0, 1. The count restarts with the escape, so the
        // zeros before it cannot make a later 3 an escape too.
        if (m_zeros >= 2 && m_byte == kEscape) {
            m_zeros = 0;
            m_byte = TakeByte();
        }
        m_zeros = m_byte == 0 ? m_zeros + 1 : 0;
        m_bitsLeft = 8;
    }

    std::span<const BYTE> m_unread;
    BYTE m_byte = 0;
    int m_bitsLeft = 0;
    int m_zeros = 0;
};

// ITU-T H.265, profile_tier_level.
void SkipProfilesAndLevels(UnitBits& bits, int subLayers) {
    constexpr int kProfileBits = 88;
    constexpr int kLevelBits = 8;
    constexpr int kSubLayerSlots = 8;
    bits.Read(kProfileBits + kLevelBits);
    if (subLayers == 0) return;
    int subLayerBits = 0;
    for (int layer = 0; layer < subLayers; ++layer) {
        subLayerBits += bits.Read(1) * kProfileBits;
        subLayerBits += bits.Read(1) * kLevelBits;
    }
    // With two sub-layers, 12 bits fill up the flag slots. If one has both parts and the other
    // only a level, 88 + 8 + 8 = 104 more follow.
    bits.Read(2 * (kSubLayerSlots - subLayers) + subLayerBits);
}

// ITU-T H.265, seq_parameter_set_rbsp.
std::int64_t ReadPicturePixels(UnitBits& bits) {
    constexpr int kFullChroma = 3;
    bits.Read(4);  // sps_video_parameter_set_id
    const int subLayers = bits.Read(3);
    bits.Read(1);  // sps_temporal_id_nesting_flag
    SkipProfilesAndLevels(bits, subLayers);
    bits.ReadExpGolomb();                                   // sps_seq_parameter_set_id
    if (bits.ReadExpGolomb() == kFullChroma) bits.Read(1);  // separate_colour_plane_flag
    const std::int64_t width = bits.ReadExpGolomb();
    // The width is read in a statement of its own to fix the order; a product that overflows comes
    // back as kUnbounded.
    return platform::CheckedProduct<std::int64_t>(width, bits.ReadExpGolomb()).value_or(kUnbounded);
}

}  // namespace

// Goes by the start codes, as the decoder does: one unit of a file may hide others.
FirstPicture FindFirstPicture(std::span<const BYTE> stream) {
    constexpr std::string_view kStartCode("\0\0\1", 3);
    const std::string_view text(reinterpret_cast<const char*>(stream.data()), stream.size());
    std::int64_t pixels = 0;
    int pictures = 0;
    for (std::size_t start = text.find(kStartCode), next = 0; start != text.npos; start = next) {
        const std::size_t first = start + kStartCode.size();
        next = text.find(kStartCode, first);
        // For the last unit `next` is npos, and the minimum brings it back to the stream's end.
        UnitBits bits(stream.subspan(first, std::min(next, stream.size()) - first));
        const unsigned type = bits.Read(7) & 0x3F;
        const bool isBaseLayer = bits.Read(6) == 0;
        bits.Read(3);  // nuh_temporal_id_plus1
        if (!isBaseLayer) continue;
        if (type == kSequenceParameterSet) pixels = std::max(pixels, ReadPicturePixels(bits));
        if (type < kFirstTypeWithoutSlice) pictures += bits.Read(1);  // first_slice_segment_in_pic_flag
        // Parameter sets before the second picture have been counted by now, as they are in the
        // part that is returned.
        if (pictures > 1) return {stream.first(start), pixels};
    }
    return {stream, pixels};
}

}  // namespace ovk::heic
