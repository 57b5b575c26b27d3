#include "isobmff/item_references.h"

#include "isobmff/container_definition.h"
#include "isobmff/description.h"
#include "isobmff/parser.h"

namespace ISOBMFF {
namespace {

constexpr char kEnclosingBoxKey[] = "iref";

// Tells the references, while it lives, which box they are in.
class EnclosingBoxScope {
public:
    EnclosingBoxScope(Parser& parser, IREF& box) : m_parser(parser) { parser.SetInfo(kEnclosingBoxKey, &box); }
    ~EnclosingBoxScope() { m_parser.SetInfo(kEnclosingBoxKey, nullptr); }
    EnclosingBoxScope(const EnclosingBoxScope&) = delete;
    EnclosingBoxScope& operator=(const EnclosingBoxScope&) = delete;

private:
    Parser& m_parser;
};

// Reference types are not box types: a reference called `iloc` is no item location box.
bool HasReferenceClass(std::string_view type) {
    return type == "dimg" || type == "thmb" || type == "cdsc";
}

}  // namespace

struct IREF::IMPL {
    BoxList children;
};

void IREF::ReadData(Parser& parser, BinaryStream& stream) {
    FullBox::ReadData(parser, stream);
    const EnclosingBoxScope scope(parser, *this);
    ReadChildren(parser, stream, HasReferenceClass);
}

struct SingleItemTypeReferenceBox::IMPL {
    std::uint32_t fromItemID = 0;
    std::vector<std::uint32_t> toItemIDs;
};

void SingleItemTypeReferenceBox::ReadData(Parser& parser, BinaryStream& stream) {
    IMPL& data = Impl(*this);
    data = {};
    const auto* enclosing = static_cast<const IREF*>(parser.GetInfo(kEnclosingBoxKey));
    if (!enclosing) return Box::ReadData(parser, stream);
    if (enclosing->GetVersion() > 1) return;

    const bool wideIDs = enclosing->GetVersion() == 1;
    data.fromItemID = stream.ReadUInt16Or32(wideIDs);
    const std::uint16_t count = stream.ReadBigEndianUInt16();
    while (data.toItemIDs.size() < count) data.toItemIDs.push_back(stream.ReadUInt16Or32(wideIDs));
}

Properties SingleItemTypeReferenceBox::GetDisplayableProperties() const {
    std::vector<std::string> targets;
    for (const std::uint32_t id : Impl(*this).toItemIDs) targets.push_back(std::to_string(id));
    return ListProperties({{"From item ID", GetFromItemID()}, {"To item IDs", Join(targets)}});
}

std::uint32_t SingleItemTypeReferenceBox::GetFromItemID() const {
    return Impl(*this).fromItemID;
}

std::vector<std::uint32_t> SingleItemTypeReferenceBox::GetToItemIDs() const {
    return Impl(*this).toItemIDs;
}

struct DIMG::IMPL {};
struct THMB::IMPL {};
struct CDSC::IMPL {};

}  // namespace ISOBMFF

template class ovk::ImplObject<ISOBMFF::IREF>;
template class ovk::ImplObject<ISOBMFF::SingleItemTypeReferenceBox>;
template class ovk::ImplObject<ISOBMFF::DIMG>;
template class ovk::ImplObject<ISOBMFF::THMB>;
template class ovk::ImplObject<ISOBMFF::CDSC>;
template class ISOBMFF::FullContainerBox<ISOBMFF::IREF>;
