/*
 * Parses four boxes that describe an image and lists their values for display. Each ReadData fills
 * the private block of its class, and the getters and the display read from there, so before a
 * read they give zeros and empty values. The full boxes let their base class read first, because
 * their own fields lie behind the version and flags.
 */
#include "isobmff/image_properties.h"

#include "isobmff/description.h"
#include "isobmff/impl_object_definition.h"
#include "isobmff/records.h"

namespace ISOBMFF {

struct ISPE::IMPL {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

void ISPE::ReadData(Parser& parser, BinaryStream& stream) {
    FullBox::ReadData(parser, stream);
    // Initialisers in braces are evaluated from left to right, so the width is read before the
    // height, as in the file.
    Impl(*this) = {.width = stream.ReadBigEndianUInt32(), .height = stream.ReadBigEndianUInt32()};
}

Properties ISPE::GetDisplayableProperties() const {
    return ListProperties({{"Display width", GetDisplayWidth()}, {"Display height", GetDisplayHeight()}},
                          FullBox::GetDisplayableProperties());
}

std::uint32_t ISPE::GetDisplayWidth() const {
    return Impl(*this).width;
}

std::uint32_t ISPE::GetDisplayHeight() const {
    return Impl(*this).height;
}

struct IROT::IMPL {
    std::uint8_t angle = 0;
};

void IROT::ReadData(Parser&, BinaryStream& stream) {
    // The angle is in the low two bits and the mask drops the rest: 0x07 gives 3, which is 270
    // degrees.
    Impl(*this).angle = stream.ReadUInt8() & 0x03;
}

Properties IROT::GetDisplayableProperties() const {
    return ListProperties({{"Angle", GetAngle()}});
}

std::uint8_t IROT::GetAngle() const {
    return Impl(*this).angle;
}

struct COLR::IMPL {
    // At most one of these two tests is true. Reading and display both branch on them, so a new
    // colour type has to be handled in both places.
    bool HasDescription() const { return colourType == "nclx"; }
    bool HasProfile() const { return colourType == "rICC" || colourType == "prof"; }

    std::string colourType;
    std::uint16_t primaries = 0;
    std::uint16_t transfer = 0;
    std::uint16_t matrix = 0;
    bool fullRange = false;
    SharedBytes profile;
};

void COLR::ReadData(Parser& parser, BinaryStream& stream) {
    IMPL& data = Impl(*this);
    // Replaces the whole block, so that a second read keeps no code points or profile from an
    // earlier colour type.
    data = {.colourType = stream.ReadFourCC()};
    if (data.HasDescription()) {
        data.primaries = stream.ReadBigEndianUInt16();
        data.transfer = stream.ReadBigEndianUInt16();
        data.matrix = stream.ReadBigEndianUInt16();
        // The flag is the top bit alone: 0x80 gives true, 0x7F false.
        data.fullRange = (stream.ReadUInt8() & 0x80) != 0;
    } else if (data.HasProfile()) {
        // The profile has no length field of its own; it is whatever the box holds behind the
        // colour type.
        data.profile = stream.ReadAllShared();
    } else {
        Box::ReadData(parser, stream);
    }
}

Properties COLR::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    // Passed on as the base list below, so the colour type is shown in all three cases.
    Properties type = ListProperties({{"Colour type", data.colourType}});
    if (data.HasProfile()) return ListProperties({{"ICC profile", HexBytes(data.profile.View())}}, type);
    if (!data.HasDescription()) return type;
    return ListProperties({{"Colour primaries", data.primaries},
                           {"Transfer characteristics", data.transfer},
                           {"Matrix coefficients", data.matrix},
                           {"Full range flag", YesOrNo(data.fullRange)}},
                          type);
}

std::string COLR::GetColourType() const {
    return Impl(*this).colourType;
}

std::uint16_t COLR::GetColourPrimaries() const {
    return Impl(*this).primaries;
}

std::uint16_t COLR::GetTransferCharacteristics() const {
    return Impl(*this).transfer;
}

std::uint16_t COLR::GetMatrixCoefficients() const {
    return Impl(*this).matrix;
}

bool COLR::GetFullRangeFlag() const {
    return Impl(*this).fullRange;
}

std::vector<std::uint8_t> COLR::GetICCProfile() const {
    return Impl(*this).profile.ToVector();
}

struct PIXI::IMPL {
    Records<Channel> channels;
};

void PIXI::ReadData(Parser& parser, BinaryStream& stream) {
    FullBox::ReadData(parser, stream);
    // The one-byte count is read before ReadRecords starts, so the records begin right behind it.
    // There can be 255 channels at the most, and a count of 0 gives an empty list.
    Impl(*this).channels = ReadRecords<Channel>(stream.ReadUInt8(), stream);
}

Properties PIXI::GetDisplayableProperties() const {
    return ListProperties({{"Channels", Impl(*this).channels.size()}});
}

DisplayableObjects PIXI::GetDisplayableObjects() const {
    return AsDisplayable(Impl(*this).channels);
}

struct PIXI::Channel::IMPL {
    std::uint8_t bitsPerChannel = 0;
};

PIXI::Channel::Channel(BinaryStream& stream) {
    Impl(*this).bitsPerChannel = stream.ReadUInt8();
}

Properties PIXI::Channel::GetDisplayableProperties() const {
    return ListProperties({{"Bits per channel", Impl(*this).bitsPerChannel}});
}

}  // namespace ISOBMFF

// The header only declares these instantiations as extern. They have to be here, where each IMPL
// is complete, for other source files to link against.
template class ovk::ImplObject<ISOBMFF::ISPE>;
template class ovk::ImplObject<ISOBMFF::IROT>;
template class ovk::ImplObject<ISOBMFF::COLR>;
template class ovk::ImplObject<ISOBMFF::PIXI>;
template class ovk::ImplObject<ISOBMFF::PIXI::Channel>;
