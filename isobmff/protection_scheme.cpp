#include "isobmff/protection_scheme.h"

#include "isobmff/description.h"
#include "isobmff/impl_object_definition.h"
#include "isobmff/parser.h"

namespace ISOBMFF {
namespace {

constexpr std::uint32_t kHasUriFlag = 1;

}  // namespace

struct SCHM::IMPL {
    std::string type;
    std::uint32_t version = 0;
    std::string uri;
};

void SCHM::ReadData(Parser& parser, BinaryStream& stream) {
    FullBox::ReadData(parser, stream);
    IMPL& data = Impl(*this);
    data = {.type = stream.ReadFourCC(), .version = stream.ReadBigEndianUInt32()};
    if ((GetFlags() & kHasUriFlag) != 0) data.uri = parser.ReadString(stream);
}

Properties SCHM::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    return ListProperties({{"Scheme type", data.type}, {"Scheme version", data.version}, {"Scheme URI", data.uri}},
                          FullBox::GetDisplayableProperties());
}

struct FRMA::IMPL {
    std::string dataFormat;
};

void FRMA::ReadData(Parser&, BinaryStream& stream) {
    Impl(*this).dataFormat = stream.ReadFourCC();
}

Properties FRMA::GetDisplayableProperties() const {
    return ListProperties({{"Data format", Impl(*this).dataFormat}});
}

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::SCHM>;
template class ovk::ImplObject<ISOBMFF::FRMA>;
