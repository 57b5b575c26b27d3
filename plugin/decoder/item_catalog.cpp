/*
 * Reads a HEIF file's box tree into plain item records and a list of pages to show. The
 * constructor copies and parses the bytes, notes where item data lies, and lets a Builder make the
 * records; later lookups only search what was stored. The Builder makes a record from an item's
 * type, derivation and properties, and then applies the references between items, which link
 * thumbnails and EXIF data and hide what is no page. The pages are picked last, since only then is
 * it settled which items are displayable.
 */
#include "plugin/decoder/item_catalog.h"

#include <algorithm>
#include <stdexcept>

#include "isobmff/file_type.h"
#include "isobmff/hevc_configuration.h"
#include "isobmff/image_grid.h"
#include "isobmff/image_properties.h"
#include "isobmff/item_info.h"
#include "isobmff/item_properties.h"
#include "isobmff/item_references.h"
#include "isobmff/meta.h"
#include "isobmff/parser.h"
#include "plugin/decoder/exif_item.h"

namespace ovk::heic {
namespace {

using namespace ISOBMFF;

constexpr DWORD kHiddenItem = 1;

// The tree owns the boxes, so these hand out plain pointers and references.
template <class Class>
const Class* FindBox(const Container& parent, std::string_view name) {
    return dynamic_cast<const Class*>(parent.GetBox(name).get());
}

template <class Class>
const Class& RequireBox(const Container& parent, const std::string& name) {
    const Class* box = FindBox<Class>(parent, name);
    if (!box) throw std::runtime_error(name + " not found");
    return *box;
}

template <class Class = Box>
const Class* FindItemProperty(const BoxList& properties, std::string_view name) {
    const auto found = std::ranges::find(properties, name, &Box::GetName);
    return found == properties.end() ? nullptr : dynamic_cast<const Class*>(found->get());
}

std::shared_ptr<File> ParseBoxes(const SharedBytes& bytes) {
    BinaryStream stream(bytes);
    Parser parser;
    parser.Parse(stream);
    return parser.GetFile();
}

CleanAperture ReadCleanAperture(const Box& box) {
    constexpr std::size_t kSize = 32;
    // Four fractions of two 32-bit numbers each take 32 bytes; checking that first means that the
    // reads below have what they need.
    if (box.GetSharedData().View().size() != kSize) throw std::runtime_error("Invalid clean aperture data");
    BinaryStream stream(box.GetSharedData());
    const auto readFraction = [&stream](bool isSigned) {
        const DWORD numerator = stream.ReadBigEndianUInt32();
        const double denominator = stream.ReadBigEndianUInt32();
        if (denominator == 0) throw std::runtime_error("Clean aperture zero denominator");
        // A signed numerator of 0xFFFFFFFF over 2 is -0.5; unsigned it would be about 2.1 billion.
        return isSigned ? static_cast<LONG>(numerator) / denominator : numerator / denominator;
    };
    // Braces evaluate from left to right, so the four reads follow the order of the data: width,
    // height, horizontal and vertical offset.
    return {readFraction(false), readFraction(false), readFraction(true), readFraction(true)};
}

bool ApertureExceedsPicture(const Item& item) {
    const auto& aperture = item.cleanAperture;
    return aperture && item.width != 0 && (aperture->width > item.width || aperture->height > item.height);
}

MirrorAxis ReadMirrorAxis(const Box& box) {
    const SharedBytes data = box.GetSharedData();
    if (data.View().size() != 1) throw std::runtime_error("Invalid image mirroring data");
    return static_cast<MirrorAxis>(data.View().front() & 1);
}

void ReadOverlay(BinaryStream stream, Item& item) {
    stream.DeleteBytes(1);
    const bool wide = stream.ReadUInt8() != 0;
    for (WORD& value : item.fill) value = stream.ReadBigEndianUInt16();
    const auto readPoint = [&] {
        const auto read = [&]() -> LONG {
            const DWORD bits = stream.ReadUInt16Or32(wide);
            // The 16-bit form goes through int16_t to keep its sign: 0xFFF6 is -10, not 65526.
            return wide ? static_cast<LONG>(bits) : static_cast<std::int16_t>(bits);
        };
        return POINT{read(), read()};
    };
    readPoint();  // The canvas's size, for which the item's own size stands.
    while (item.overlayOffsets.size() < item.sources.size()) item.overlayOffsets.push_back(readPoint());
}

}  // namespace

// Makes the item records in time that is linear in the size of the boxes.
class ItemCatalog::Builder {
public:
    // Reads item data through the catalogue's store, which has to be filled in beforehand. A
    // missing iref is accepted, while the other boxes are required.
    Builder(ItemCatalog& catalog, const META& meta)
        : m_catalog(catalog),
          m_reader(catalog.m_store),
          m_iinf(RequireBox<IINF>(meta, "iinf")),
          m_iref(FindBox<IREF>(meta, "iref")),
          m_ipco(RequireBox<IPCO>(RequireBox<ContainerBox>(meta, "iprp"), "ipco")),
          m_ipma(RequireBox<IPMA>(RequireBox<ContainerBox>(meta, "iprp"), "ipma")) {}

    void BuildItems() {
        const BoxList references = m_iref ? m_iref->GetBoxes() : BoxList();
        for (const auto& box : references) {
            // Derivations are gathered before items are built, because a grid, overlay or identity
            // looks up its sources while being built. The first one for an id counts.
            if (const auto* derivation = dynamic_cast<const DIMG*>(box.get())) {
                m_derivations.try_emplace(derivation->GetFromItemID(), derivation);
            }
        }
        for (const auto& entry : m_iinf.GetEntries()) {
            const ItemId id = entry->GetItemID();
            // Of entries with the same id the first counts, and later ones are not built.
            if (!m_catalog.m_items.contains(id)) m_catalog.m_items.emplace(id, BuildItem(*entry));
        }
        for (const auto& box : references) ApplyReference(*box);
    }

private:
    Item BuildItem(const INFE& entry) {
        Item item{.id = entry.GetItemID(), .kind = KindOf(entry.GetItemType())};
        // Items of other kinds keep a record with just id and kind, are never displayable, and
        // cost no reading of properties.
        if (item.kind == ItemKind::Other) return item;
        item.displayable = (entry.GetFlags() & kHiddenItem) == 0;
        // Comes before the properties, so that an item's own colour profile can replace the one
        // taken over from its first source.
        ReadDerivation(item);
        ReadProperties(item);
        return item;
    }

    ItemKind KindOf(std::string_view type) const {
        if (type == "hvc1") return ItemKind::Hevc;
        if (type == "jpeg") return ItemKind::Jpeg;
        if (type == "iden") return ItemKind::Identity;
        if (type == "grid" && m_iref) return ItemKind::Grid;
        if (type == "iovl" && m_iref) return ItemKind::Overlay;
        return ItemKind::Other;
    }

    std::vector<ItemId> GetDerivedSources(ItemId id, const char* failureIfNone) const {
        const auto found = m_derivations.find(id);
        std::vector<ItemId> sources =
            found == m_derivations.end() ? std::vector<ItemId>() : found->second->GetToItemIDs();
        // Covers both a missing derivation and one without ids, so callers may use front()
        // unchecked.
        if (sources.empty()) throw std::runtime_error(failureIfNone);
        return sources;
    }

    BinaryStream OpenItemData(ItemId id) {
        const std::span<const BYTE> data = m_reader.ReadItemData(id);
        return BinaryStream(std::vector<BYTE>(data.begin(), data.end()));
    }

    void ReadDerivation(Item& item) {
        if (item.kind == ItemKind::Identity) {
            item.sources = {GetDerivedSources(item.id, "Empty identity").front()};
        } else if (item.kind == ItemKind::Grid) {
            item.sources = GetDerivedSources(item.id, "Empty grid");
            BinaryStream stream = OpenItemData(item.id);
            // The stored count is one less than the real one: 3 stands for 4 columns.
            item.gridColumns = ImageGrid(stream).GetColumns() + 1;
            item.icc = ReadColorProfile(GetProperties(item.sources.front()));
        } else if (item.kind == ItemKind::Overlay) {
            item.sources = GetDerivedSources(item.id, "Empty overlay");
            ReadOverlay(OpenItemData(item.id), item);
            item.icc = ReadColorProfile(GetProperties(item.sources.front()));
        }
    }

    BoxList GetProperties(ItemId id) const {
        const auto entry = m_ipma.GetEntry(id);
        return entry ? m_ipco.GetProperties(*entry) : BoxList();
    }

    // The first that there is: a colour description may stand before it.
    std::span<const BYTE> ReadColorProfile(const BoxList& properties) {
        for (const auto& box : properties) {
            const auto* colour = dynamic_cast<const COLR*>(box.get());
            if (!colour) continue;
            // Items can share a property, so each box's profile is extracted once. An empty one is
            // remembered too, and the search moves on.
            const auto [profile, isNew] = m_catalog.m_profiles.try_emplace(colour);
            if (isNew) profile->second = colour->GetICCProfile();
            if (!profile->second.empty()) return profile->second;
        }
        return {};
    }

    void ReadProperties(Item& item) {
        const BoxList properties = GetProperties(item.id);
        if (const auto profile = ReadColorProfile(properties); !profile.empty()) item.icc = profile;
        if (const auto* extent = FindItemProperty<ISPE>(properties, "ispe")) {
            item.width = extent->GetDisplayWidth();
            item.height = extent->GetDisplayHeight();
        }
        if (const auto* rotation = FindItemProperty<IROT>(properties, "irot")) item.rotation = rotation->GetAngle();
        if (const Box* box = FindItemProperty(properties, "clap")) item.cleanAperture = ReadCleanAperture(*box);
        if (const Box* box = FindItemProperty(properties, "imir")) item.mirror = ReadMirrorAxis(*box);

        // Of several decoder configurations the last is kept, but of several nclx descriptions the
        // first.
        for (const auto& box : properties) {
            if (const auto* configuration = dynamic_cast<const HVCC*>(box.get()))
                item.hevcConfiguration = configuration;
            const auto* colour = dynamic_cast<const COLR*>(box.get());
            if (colour && colour->GetColourType() == "nclx" && !item.colorEncoding) {
                item.colorEncoding = {static_cast<ColorMatrix>(colour->GetMatrixCoefficients()),
                                      colour->GetFullRangeFlag()};
            }
        }
    }

    Item* FindImage(ItemId id) {
        const auto found = m_catalog.m_items.find(id);
        // Unknown ids and items of other kinds look alike to callers, which skip both.
        return found == m_catalog.m_items.end() || found->second.kind == ItemKind::Other ? nullptr : &found->second;
    }

    void Hide(ItemId id) {
        if (Item* item = FindImage(id)) item->displayable = false;
    }

    bool HoldsExif(ItemId id) {
        const auto entry = m_iinf.GetItemInfo(id);
        return IsExifItem(entry ? entry->GetItemType() : "", m_reader.ReadItemData(id));
    }

    void LinkThumbnail(ItemId thumbnailId, const std::vector<ItemId>& shownIds) {
        Hide(thumbnailId);
        Item* thumbnail = FindImage(thumbnailId);
        // Some writers give a thumbnail the aperture of the full picture, which would only frame it in black.
        if (thumbnail && ApertureExceedsPicture(*thumbnail)) thumbnail->cleanAperture.reset();
        for (const ItemId id : shownIds) {
            Item* item = FindImage(id);
            if (!item) continue;
            // A later reference overwrites an earlier one. The HEVC id changes only for an HEVC
            // thumbnail, so it may name an earlier one than thumbnailId does.
            item->thumbnailId = thumbnailId;
            if (thumbnail && thumbnail->kind == ItemKind::Hevc) item->hevcThumbnailId = thumbnailId;
        }
    }

    void ApplyReference(const Box& box) {
        if (const auto* thumbnail = dynamic_cast<const THMB*>(&box)) {
            LinkThumbnail(thumbnail->GetFromItemID(), thumbnail->GetToItemIDs());
        } else if (const auto* description = dynamic_cast<const CDSC*>(&box)) {
            for (const ItemId id : description->GetToItemIDs()) {
                Item* item = FindImage(id);
                // The item is checked first, so that data is not read for the sake of ids that
                // name no image. With several EXIF items the last one counts.
                if (item && HoldsExif(description->GetFromItemID())) item->exifId = description->GetFromItemID();
            }
        } else if (box.GetName() == "auxl" && m_iref->GetVersion() <= 1) {
            // m_iref is not null here, as the box came out of it. Its version sets the width of
            // ids: 0 means 16 bits and 1 means 32.
            const bool wide = m_iref->GetVersion() == 1;
            BinaryStream stream(box.GetSharedData());
            Hide(stream.ReadUInt16Or32(wide));
            // Steps over the ids of the images that the hidden one belongs to: two of them take 4
            // bytes, or 8 with wide ids.
            stream.DeleteBytes(stream.ReadBigEndianUInt16() * (wide ? sizeof(DWORD) : sizeof(WORD)));
        }
    }

    ItemCatalog& m_catalog;
    ItemReader m_reader;
    const IINF& m_iinf;
    const IREF* m_iref;
    const IPCO& m_ipco;
    const IPMA& m_ipma;
    std::map<ItemId, const DIMG*> m_derivations;
};

// The copy frees the catalogue from the caller's buffer, since item data is read from these bytes
// later on.
ItemCatalog::ItemCatalog(std::span<const BYTE> bytes)
    : m_bytes(ISOBMFF::SharedBytes::CopyOf(bytes)), m_boxes(ParseBoxes(m_bytes)) {
    RequireBox<FTYP>(*m_boxes, "ftyp");
    const META& meta = RequireBox<META>(*m_boxes, "meta");
    // The store has to be complete before the Builder runs, which reads grids, overlays and EXIF
    // data through it. Inline data is optional.
    m_store.locations = &RequireBox<ILOC>(meta, "iloc");
    m_store.file = m_bytes.View();
    if (const Box* inlineData = FindBox<Box>(meta, "idat")) m_store.inlineData = inlineData->GetSharedData().View();
    Builder(*this, meta).BuildItems();

    const Item* primary = FindItem(RequireBox<PITM>(meta, "pitm").GetItemID());
    if (!primary) throw std::runtime_error("Primary item not found");
    // A hidden primary item is no error as long as another item can be shown. The primary comes
    // first among the pages, and the loop below skips it so as not to list it twice.
    if (primary->displayable) m_pages.push_back(primary);
    for (const auto& [id, item] : m_items) {
        if (item.displayable && &item != primary) m_pages.push_back(&item);
    }
    if (m_pages.empty()) throw std::runtime_error("No displayable item");
}

const Item* ItemCatalog::FindItem(ItemId id) const {
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : &found->second;
}

// Page 0 is the primary item if that is displayable; a number out of range gives null.
const Item* ItemCatalog::FindPage(int page) const {
    return page >= 0 && page < std::ssize(m_pages) ? m_pages[page] : nullptr;
}

}  // namespace ovk::heic
