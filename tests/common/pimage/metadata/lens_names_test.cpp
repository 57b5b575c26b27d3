/*
 * Flattens the lens name tables of five camera systems into rows of one shape, a 64-bit id and a
 * wide name, and checks them against facts written out by hand. RowsOf does the flattening,
 * AllTables bundles the results with their expected sizes, and the two NamesOf overloads pull out
 * names by id or by position. One id may own several rows, so the checks compare lists of names
 * and treat table order as part of the data.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/pimage/metadata/lens_names.h"

namespace ovk {
namespace {

struct Row {
    std::uint64_t id;
    std::wstring_view name;
};

struct Table {
    const char* system;
    std::vector<Row> rows;
    std::size_t size;  // as generated from the packaged lens data; a refresh that changes it is checked by hand
};

// Entry is deduced from the span, so one function serves tables with different entry types. Brace
// initialisation rejects narrowing, so an id type that does not fit an unsigned 64-bit value fails
// to compile.
template <class Entry>
std::vector<Row> RowsOf(std::span<const Entry> table) {
    std::vector<Row> rows;
    for (const Entry& entry : table) {
        rows.push_back({entry.id, entry.name});
    }
    return rows;
}

// The order is fixed: the tests pick tables by index and keep parallel arrays with one element for
// each table, so a new table goes at the end and needs elements there too.
std::vector<Table> AllTables() {
    return {
        {"Pentax", RowsOf(PentaxLensNames()), 304},       {"Minolta/Sony", RowsOf(MinoltaSonyLensNames()), 711},
        {"Samsung NX", RowsOf(SamsungNXLensNames()), 18}, {"Nikon", RowsOf(NikonLensNames()), 607},
        {"Canon", RowsOf(CanonLensNames()), 504},
    };
}

// The names of every row with `id`, in table order; they must be consecutive rows.
std::vector<std::wstring_view> NamesOf(const std::vector<Row>& rows, std::uint64_t id) {
    std::vector<std::wstring_view> names;
    const auto first = std::ranges::find(rows, id, &Row::id);
    for (auto row = first; row != rows.end() && row->id == id; ++row) {
        names.push_back(row->name);
    }
    // The run collected above stops at the first other id, while this count spans the whole table,
    // so a separate row with the same id makes the two differ. An absent id gives 0 on both sides
    // and an empty list, which is left to the caller's comparison.
    EXPECT_EQ(std::ranges::count(rows, id, &Row::id), std::ssize(names)) << "rows of " << std::hex << id << " apart";
    return names;
}

// Takes positions, not ids: begin is included, end is not, and the caller keeps end within
// rows.size().
std::vector<std::wstring_view> NamesOf(const std::vector<Row>& rows, std::size_t begin, std::size_t end) {
    std::vector<std::wstring_view> names;
    for (std::size_t i = begin; i < end; ++i) {
        names.push_back(rows[i].name);
    }
    return names;
}

TEST(LensNames, EachTableHoldsAllItsRowsAndNoEmptyName) {
    for (const Table& table : AllTables()) {
        SCOPED_TRACE(table.system);
        EXPECT_EQ(table.rows.size(), table.size);
        EXPECT_TRUE(std::ranges::none_of(table.rows, &std::wstring_view::empty, &Row::name));
    }
}

TEST(LensNames, KnownRowsStandAsWritten) {
    using Names = std::vector<std::wstring_view>;
    // The references below and those inside cases point into this vector, so it has to live as
    // long as they do.
    const std::vector<Table> tables = AllTables();
    const auto& pentax = tables[0].rows;
    const auto& minolta = tables[1].rows;
    const auto& samsung = tables[2].rows;
    const auto& nikon = tables[3].rows;
    const auto& canon = tables[4].rows;
    const struct {
        const std::vector<Row>& rows;
        std::uint64_t id;
        Names names;
    } cases[] = {
        {pentax, 0x0000, {L"M-42 or No Lens"}},
        {pentax, 0x0100, {L"K-M Lens"}},
        {pentax, 0x0200, {L"A Series Lens"}},
        {pentax, 0x0311, {L"smc PENTAX-FA SOFT 85mm F2.8"}},
        {pentax,
         0x0317,
         {L"smc PENTAX-F 100-300mm F4.5-5.6", L"Sigma AF 28-300mm F3.5-5.6 DL IF",
          L"Sigma AF 28-300mm F3.5-6.3 DG IF Macro", L"Tokina 80-200mm F2.8 ATX-Pro"}},
        {pentax, 0x3503, {L"smc PENTAX-FA 28-80mm F3.5-5.6 AL"}},
        {pentax, 0x0900, {L"645 Manual Lens"}},
        {pentax, 0x1500, {L"Pentax Q manual lens"}},
        {pentax, 0x1605, {L"05 Toy Lens Telephoto 18mm F8"}},
        {minolta, 0, {L"Minolta AF 28 - 85mm F3.5 - 4.5 New"}},
        {minolta, 1, {L"Minolta AF 80 - 200mm F2.8 HS - APO G"}},
        {minolta, 6118, {L"Canon EF Adapter"}},
        {nikon, 0x0000000000000001, {L"Manual Lens No CPU"}},
        {nikon, 0x000000000000E112, {L"TC - 17E II"}},
        {nikon,
         0x000000000000F10C,
         {L"TC - 14E[II] or Sigma APO Tele Converter 1.4x EX DG or Kenko Teleplus PRO 300 DG 1.4x"}},
        {nikon, 0x0000484853530001, {L"Loreo 40mm F11 - 22 3D Lens in a Cap 9005"}},
        {nikon, 0x07A481C024247E06, {L"Tokina AT - X 11 - 20 F2.8 PRO DX(AF 11 - 20mm f / 2.8)"}},
        {nikon, 0xFE5464642424DF0E, {L"Tamron SP 90mm f / 2.8 Di VC USD Macro 1:1 (F004)"}},
        {canon, 1, {L"Canon EF 50mm f/1.8"}},
        {canon, 4, {L"Canon EF 35-105mm f/3.5-4.5", L"Sigma UC Zoom 35-135mm f/4-5.6"}},
        {canon, 4156, {L"Canon EF 50mm f/1.8 STM"}},
        {canon, 36912, {L"Canon EF-S 18-135mm f/3.5-5.6 IS USM"}},
        {canon, 65535, {L"n/a"}},
    };
    for (const auto& known : cases) {
        // Whole lists are compared, so an extra, missing or reordered name under the same id
        // fails.
        EXPECT_EQ(NamesOf(known.rows, known.id), known.names) << std::hex << known.id;
    }

    const Row samsungInFull[] = {
        {0, L"Built - in or Manual Lens"},
        {1, L"Samsung NX 30mm F2 Pancake"},
        {2, L"Samsung NX 18 - 55mm F3.5 - 5.6 OIS"},
        {3, L"Samsung NX 50 - 200mm F4 - 5.6 ED OIS"},
        {4, L"Samsung NX 20 - 50mm F3.5 - 5.6 ED"},
        {5, L"Samsung NX 20mm F2.8 Pancake"},
        {6, L"Samsung NX 18 - 200mm F3.5 - 6.3 ED OIS"},
        {7, L"Samsung NX 60mm F2.8 Macro ED OIS SSA"},
        {8, L"Samsung NX 16mm F2.4 Pancake"},
        {9, L"Samsung NX 85mm F1.4 ED SSA"},
        {10, L"Samsung NX 45mm F1.8"},
        {11, L"Samsung NX 45mm F1.8 2D / 3D"},
        {12, L"Samsung NX 12 - 24mm F4 - 5.6 ED"},
        {13, L"Samsung NX 16 - 50mm F2 - 2.8 S ED OIS"},
        {14, L"Samsung NX 10mm F3.5 Fisheye"},
        {15, L"Samsung NX 16 - 50mm F3.5 - 5.6 Power Zoom ED OIS"},
        {20, L"Samsung NX 50 - 150mm F2.8 S ED OIS"},
        {21, L"Samsung NX 300mm F2.8 ED OIS"},
    };
    ASSERT_EQ(samsung.size(), std::size(samsungInFull));
    for (std::size_t i = 0; i < samsung.size(); ++i) {
        EXPECT_EQ(samsung[i].id, samsungInFull[i].id);
        EXPECT_EQ(samsung[i].name, samsungInFull[i].name);
    }
}

TEST(LensNames, RowsAscendButForOnePentaxAndOneNikonRow) {
    const std::vector<Table> tables = AllTables();
    // The id in each table that breaks the ascending order, or 0 where there is none. For a 0 the
    // filter below merely drops rows with the lowest possible id, and the check of the first row
    // covers where those begin.
    const std::uint64_t strays[] = {0x3503, 0, 0, 0x07A481C024247E06, 0};
    const std::uint64_t firstIds[] = {0x0000, 0, 0, 0x0000000000000001, 1};
    for (std::size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(tables[t].system);
        const std::vector<Row>& rows = tables[t].rows;
        EXPECT_EQ(rows.front().id, firstIds[t]);
        std::vector<Row> ordered;
        std::ranges::copy_if(rows, std::back_inserter(ordered), [&](const Row& row) { return row.id != strays[t]; });
        // Equal neighbours count as sorted, which is needed because ids repeat.
        EXPECT_TRUE(std::ranges::is_sorted(ordered, {}, &Row::id));
    }
    const auto neighbours = [](const std::vector<Row>& rows, std::uint64_t id) {
        const auto row = std::ranges::find(rows, id, &Row::id);
        EXPECT_EQ(std::ranges::count(rows, id, &Row::id), 1) << std::hex << id;
        // A row that is absent, first or last lacks a neighbour to read, so the result is a pair
        // of zeros, which matches neither expectation below.
        if (row == rows.begin() || row == rows.end() || row + 1 == rows.end()) {
            return std::pair<std::uint64_t, std::uint64_t>();
        }
        return std::pair((row - 1)->id, (row + 1)->id);
    };
    using Ids = std::pair<std::uint64_t, std::uint64_t>;
    EXPECT_EQ(neighbours(tables[0].rows, 0x3503), Ids(0x0334, 0x03F7));
    EXPECT_EQ(neighbours(tables[3].rows, 0x07A481C024247E06), Ids(0x7A481C2924247E06, 0x7A482B5C24344B06));

    EXPECT_EQ(tables[0].rows.back().id, 0x1605u);
    EXPECT_EQ(std::ranges::find(tables[0].rows, 0x0300, &Row::id)->name, L"SIGMA");
    EXPECT_EQ(tables[3].rows.back().id, 0xFF402D802C404B06u);
}

TEST(LensNames, PentaxIdsGoByLensFamily) {
    const std::vector<Row> pentax = RowsOf(PentaxLensNames());
    // Shifting by 8 drops the low byte, so 0x0100 becomes family 1. A count of 1 means that
    // families 0, 1 and 2 hold a single row each.
    for (const std::uint64_t single : {0x0000, 0x0100, 0x0200}) {
        EXPECT_EQ(std::ranges::count(pentax, single >> 8, [](const Row& row) { return row.id >> 8; }), 1) << single;
    }
    for (const Row& row : pentax) {
        const std::uint64_t family = row.id >> 8;
        // 21 and 22 are the high bytes of ids such as 0x1500 and 0x1605. 0x3503 would be family
        // 53; it is admitted by its full id, so another id of that family fails.
        EXPECT_TRUE(family <= 13 || family == 21 || family == 22 || row.id == 0x3503) << std::hex << row.id;
    }
}

TEST(LensNames, TheNoLensBlockOfMinoltaSonyEndsTheTableAndFollowsTheCanonAdapterAgain) {
    const std::vector<Row> rows = RowsOf(MinoltaSonyLensNames());
    const auto block = std::ranges::find(rows, 65535, &Row::id);
    const auto copy = std::ranges::find(rows, 6553, &Row::id);
    ASSERT_NE(block, rows.end());
    ASSERT_NE(copy, rows.end());
    const auto blockAt = static_cast<std::size_t>(block - rows.begin());
    const auto copyAt = static_cast<std::size_t>(copy - rows.begin());
    // Assumes that the block runs to the end, which the all_of check below confirms. With 711 rows
    // and 212 in the block, it starts at index 499.
    const std::size_t blockSize = rows.size() - blockAt;
    EXPECT_EQ(blockSize, 212u);

    EXPECT_EQ(block->name, L"E - Mount, T - Mount, no lens");
    EXPECT_EQ(rows.back().name, L"Helios 44 - 2 58mm F2.0");
    EXPECT_TRUE(std::all_of(block, rows.end(), [](const Row& row) { return row.id == 65535; }));
    EXPECT_EQ((copy - 1)->name, L"Canon EF Adapter");
    EXPECT_EQ((copy - 1)->id, 6118u);
    EXPECT_EQ(NamesOf(rows, 6553), NamesOf(rows, blockAt, rows.size()));
    // The window stays inside the table as long as the copy starts no later than the block,
    // because copyAt + blockSize is then at most rows.size().
    EXPECT_EQ(NamesOf(rows, copyAt, copyAt + blockSize), NamesOf(rows, blockAt, rows.size()));
}

}  // namespace
}  // namespace ovk
