/*
 * Reads the major brand, the minor version and then brands of four characters until the payload
 * ends. It also tells the parser which kind of string to expect, so it affects boxes that are read
 * later.
 */
#include "isobmff/file_type.h"

#include "isobmff/description.h"
#include "isobmff/impl_object_definition.h"
#include "isobmff/parser.h"

namespace ISOBMFF {

struct FTYP::IMPL {
    std::string majorBrand;
    std::uint32_t minorVersion = 0;
    std::vector<std::string> compatibleBrands;
};

void FTYP::ReadData(Parser& parser, BinaryStream& stream) {
    IMPL& data = Impl(*this);
    // The initialisers read in stream order, and the omitted brand list becomes empty, which
    // discards an earlier read.
    data = {.majorBrand = stream.ReadFourCC(), .minorVersion = stream.ReadBigEndianUInt32()};
    while (stream.HasBytesAvailable()) data.compatibleBrands.push_back(stream.ReadFourCC());
    // Brands have four characters, so the two spaces are part of the value.
    parser.SetStringType(data.majorBrand == "qt  " ? Parser::StringType::PascalString
                                                   : Parser::StringType::NULLTerminatedString);
}

Properties FTYP::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    return ListProperties({{"Major brand", data.majorBrand},
                           {"Minor version", data.minorVersion},
                           {"Compatible brands", Join(data.compatibleBrands)}});
}

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::FTYP>;
