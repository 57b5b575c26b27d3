// Parses any bytes, then describes and searches what was read. Only the two documented exceptions may be thrown.
#include <stdexcept>

#include "isobmff/image_grid.h"
#include "isobmff/item_info.h"
#include "isobmff/item_location.h"
#include "isobmff/item_properties.h"
#include "isobmff/parser.h"

namespace {

using namespace ISOBMFF;

// Null passes straight through, so lookups can be chained: if "iprp" is absent, asking it for
// "ipco" gives null as well. A box that has the name but another class also becomes null.
template <class BoxClass>
std::shared_ptr<BoxClass> Child(const std::shared_ptr<Container>& parent, const char* name) {
    return parent ? std::dynamic_pointer_cast<BoxClass>(parent->GetBox(name)) : nullptr;
}

void LookUpItems(const std::shared_ptr<File>& file) {
    const auto meta = Child<Container>(file, "meta");
    const auto items = Child<IINF>(meta, "iinf");
    const auto locations = Child<ILOC>(meta, "iloc");
    const auto properties = Child<IPCO>(Child<Container>(meta, "iprp"), "ipco");
    const auto associations = Child<IPMA>(Child<Container>(meta, "iprp"), "ipma");
    if (!items || !locations || !properties || !associations) return;
    for (const auto& item : items->GetEntries()) {
        // The results are dropped, since the lookups are run only to see that they finish.
        if (const auto location = locations->GetItem(item->GetItemID())) location->GetExtents();
        if (const auto entry = associations->GetEntry(item->GetItemID())) properties->GetProperties(*entry);
    }
}

// Both handlers are needed because std::length_error derives from std::logic_error, not from
// std::runtime_error. Any other exception leaves this function and ends the run.
void AllowRefusal(auto read) {
    try {
        read();
    } catch (const std::length_error&) {
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BinaryStream stream(std::vector<std::uint8_t>(data, data + size));
    // The copy has its own position, so reading the grid leaves `stream` at its first byte for the
    // parser.
    BinaryStream gridData = stream;
    AllowRefusal([&] { ImageGrid(gridData).ToString(); });

    Parser parser;
    // The input's length picks the mode: 10 bytes are parsed with no options, 11 with media data
    // skipped.
    parser.SetOptions(size % 2 == 0 ? 0 : Parser::kSkipMediaData);
    AllowRefusal([&] { parser.Parse(stream); });
    if (const auto file = parser.GetFile()) {
        file->ToString();
        LookUpItems(file);
    }
    return 0;
}
