#include "isobmff/meta.h"

#include "isobmff/container_definition.h"
#include "isobmff/description.h"
#include "isobmff/parser.h"

namespace ISOBMFF {

struct META::IMPL {
    BoxList children;
};

void META::ReadData(Parser& parser, BinaryStream& stream) {
    if (stream.PeekBoxType() == "hdlr") {
        FullBox::operator=(FullBox(GetName()));
    } else {
        FullBox::ReadData(parser, stream);
    }
    ReadChildren(parser, stream);
}

struct HDLR::IMPL {
    std::string handlerType;
    std::string name;
};

void HDLR::ReadData(Parser& parser, BinaryStream& stream) {
    FullBox::ReadData(parser, stream);
    IMPL& data = Impl(*this);
    // QuickTime uses two of the fields that ISO reserves.
    const std::string componentType = stream.ReadFourCC();
    data = {.handlerType = stream.ReadFourCC()};
    const std::string manufacturer = stream.ReadFourCC();
    stream.DeleteBytes(2 * sizeof(std::uint32_t));

    if (!stream.HasBytesAvailable()) return;
    const bool isQuickTime = componentType == "mhlr" || manufacturer == "appl";
    data.name = isQuickTime ? stream.ReadPascalString() : parser.ReadString(stream);
}

Properties HDLR::GetDisplayableProperties() const {
    const IMPL& data = Impl(*this);
    return ListProperties({{"Handler type", data.handlerType}, {"Handler name", data.name}},
                          FullBox::GetDisplayableProperties());
}

struct PITM::IMPL {
    std::uint32_t itemID = 0;
};

void PITM::ReadData(Parser& parser, BinaryStream& stream) {
    FullBox::ReadData(parser, stream);
    Impl(*this).itemID = stream.ReadUInt16Or32(GetVersion() > 0);
}

Properties PITM::GetDisplayableProperties() const {
    return ListProperties({{"Item ID", GetItemID()}}, FullBox::GetDisplayableProperties());
}

std::uint32_t PITM::GetItemID() const {
    return Impl(*this).itemID;
}

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::META>;
template class ovk::ImplObject<ISOBMFF::HDLR>;
template class ovk::ImplObject<ISOBMFF::PITM>;
template class ISOBMFF::FullContainerBox<ISOBMFF::META>;
