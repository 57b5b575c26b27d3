#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "common/pimage/image/dib_ptr.h"
#include "common/pimage/image/progress.h"
#include "plugin/decoder/item_catalog.h"
#include "plugin/decoder/work_budget.h"

namespace ovk::heic {

struct DecodeCancelException : std::runtime_error {
    DecodeCancelException() : std::runtime_error("") {}
};

// A limit that only JPEG items heed; 0 sets none.
struct WantedSize {
    DWORD width = 0;
    DWORD height = 0;
};

// The state of one decode: turns an item, and the items that it derives from, into a 24-bit image.
class ItemDecoder {
public:
    // `progress` is asked before each source of a grid or overlay. `autoRotated` is set by any rotation or mirroring.
    ItemDecoder(const ItemCatalog& catalog, Progress progress, std::atomic<bool>& autoRotated);

    // Cropped, rotated and mirrored; never empty. Throws DecodeCancelException, std::runtime_error for an item that
    // is damaged or asks for work out of all proportion, and std::out_of_range for a source that does not exist. The
    // decoder is of no use after that.
    CDIBPtr DecodeItem(const Item& item, WantedSize wanted = {});

private:
    void Enter(const Item& item);
    std::optional<ColorEncoding> StatedEncoding() const;
    CDIBPtr DecodeUntransformed(const Item& item, WantedSize wanted);
    CDIBPtr DecodeCodedItem(const Item& item, WantedSize wanted);
    CDIBPtr StartCanvas(const Item& item) const;
    CDIBPtr DecodeGridItem(const Item& item);
    CDIBPtr DecodeOverlayItem(const Item& item);
    CDIBPtr DecodeSource(const Item& item, int index);

    const ItemCatalog& m_catalog;
    Progress m_progress;
    std::atomic<bool>& m_autoRotated;
    std::vector<const Item*> m_inProgress;  // From the page down to the item being decoded.
    std::int64_t m_decodesLeft;
    WorkBudget m_budget;
};

}  // namespace ovk::heic
