#include "isobmff/sample_description.h"

#include "isobmff/container_definition.h"

namespace ISOBMFF {
namespace {

// The entries are the children that are there, whatever the count says.
constexpr int kEntryCountSize = 4;

}  // namespace

struct STSD::IMPL {
    BoxList children;
};

void STSD::ReadData(Parser& parser, BinaryStream& stream) {
    FullBox::ReadData(parser, stream);
    stream.DeleteBytes(kEntryCountSize);
    ReadChildren(parser, stream);
}

struct DREF::IMPL {
    BoxList children;
};

void DREF::ReadData(Parser& parser, BinaryStream& stream) {
    FullBox::ReadData(parser, stream);
    stream.DeleteBytes(kEntryCountSize);
    ReadChildren(parser, stream);
}

struct URL::IMPL {};
struct URN::IMPL {};

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::STSD>;
template class ovk::ImplObject<ISOBMFF::DREF>;
template class ovk::ImplObject<ISOBMFF::URL>;
template class ovk::ImplObject<ISOBMFF::URN>;
template class ISOBMFF::FullContainerBox<ISOBMFF::STSD>;
template class ISOBMFF::FullContainerBox<ISOBMFF::DREF>;
