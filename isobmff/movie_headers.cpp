#include "isobmff/movie_headers.h"

#include <charconv>

#include "isobmff/description.h"
#include "isobmff/impl_object_definition.h"

namespace ISOBMFF {
namespace {

std::uint64_t ReadTime(BinaryStream& stream, const FullBox& box) {
    return box.GetVersion() == 1 ? stream.ReadBigEndianUInt64() : stream.ReadBigEndianUInt32();
}

float ReadFixed16Dot16(BinaryStream& stream) {
    return static_cast<float>(stream.ReadBigEndianUInt32()) / 65536;
}

// With a decimal point whatever the locale.
std::string SixDecimals(float value) {
    char text[sizeof("65536.000000")];
    return {text, std::to_chars(text, std::end(text), value, std::chars_format::fixed, 6).ptr};
}

}  // namespace

struct MVHD::IMPL {
    std::uint64_t creationTime = 0;
    std::uint64_t modificationTime = 0;
    std::uint32_t timescale = 0;
    std::uint64_t duration = 0;
    std::uint32_t rate = 0;
    std::uint16_t volume = 0;
    Matrix matrix;
    std::uint32_t nextTrackID = 0;
};

void MVHD::ReadData(Parser& parser, BinaryStream& stream) {
    constexpr int kReservedAfterVolume = 10;
    constexpr int kReservedAfterMatrix = 24;

    FullBox::ReadData(parser, stream);
    IMPL& data = Impl(*this);
    data.creationTime = ReadTime(stream, *this);
    data.modificationTime = ReadTime(stream, *this);
    data.timescale = stream.ReadBigEndianUInt32();
    data.duration = ReadTime(stream, *this);
    data.rate = stream.ReadBigEndianUInt32();
    data.volume = stream.ReadBigEndianUInt16();
    stream.DeleteBytes(kReservedAfterVolume);
    data.matrix = stream.ReadMatrix();
    stream.DeleteBytes(kReservedAfterMatrix);
    data.nextTrackID = stream.ReadBigEndianUInt32();
}

Properties MVHD::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    return ListProperties({{"Creation time", data.creationTime},
                           {"Modification time", data.modificationTime},
                           {"Timescale", data.timescale},
                           {"Duration", data.duration},
                           {"Rate", data.rate},
                           {"Volume", data.volume},
                           {"Matrix", data.matrix.ToString()},
                           {"Next track ID", data.nextTrackID}},
                          FullBox::GetDisplayableProperties());
}

struct TKHD::IMPL {
    std::uint64_t creationTime = 0;
    std::uint64_t modificationTime = 0;
    std::uint32_t trackID = 0;
    std::uint64_t duration = 0;
    std::uint16_t layer = 0;
    std::uint16_t alternateGroup = 0;
    std::uint16_t volume = 0;
    Matrix matrix;
    float width = 0;
    float height = 0;
};

void TKHD::ReadData(Parser& parser, BinaryStream& stream) {
    constexpr int kReservedAfterTrackID = 4;
    constexpr int kReservedAfterDuration = 8;
    constexpr int kReservedAfterVolume = 2;

    FullBox::ReadData(parser, stream);
    IMPL& data = Impl(*this);
    data.creationTime = ReadTime(stream, *this);
    data.modificationTime = ReadTime(stream, *this);
    data.trackID = stream.ReadBigEndianUInt32();
    stream.DeleteBytes(kReservedAfterTrackID);
    data.duration = ReadTime(stream, *this);
    stream.DeleteBytes(kReservedAfterDuration);
    data.layer = stream.ReadBigEndianUInt16();
    data.alternateGroup = stream.ReadBigEndianUInt16();
    data.volume = stream.ReadBigEndianUInt16();
    stream.DeleteBytes(kReservedAfterVolume);
    data.matrix = stream.ReadMatrix();
    data.width = ReadFixed16Dot16(stream);
    data.height = ReadFixed16Dot16(stream);
}

Properties TKHD::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    return ListProperties({{"Creation time", data.creationTime},
                           {"Modification time", data.modificationTime},
                           {"Track ID", data.trackID},
                           {"Duration", data.duration},
                           {"Layer", data.layer},
                           {"Alternate group", data.alternateGroup},
                           {"Volume", data.volume},
                           {"Matrix", data.matrix.ToString()},
                           {"Width", SixDecimals(data.width)},
                           {"Height", SixDecimals(data.height)}},
                          FullBox::GetDisplayableProperties());
}

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::MVHD>;
template class ovk::ImplObject<ISOBMFF::TKHD>;
