#include "common/pimage/plugins/other_plugins.h"

#include <algorithm>
#include <cstring>

#include "common/pimage/plugins/plugin_manager.h"
#include "platform/byte_reader.h"

namespace ovk {
namespace {

template <class Char>
using CommandListRecord = BasicPlugInInfo<Char, CommandRecord<Char>>;
template <class Char>
using EncoderListRecord = BasicPlugInInfo<Char, EncoderFormatRecord<Char>>;
using DeviceListRecord = BasicPlugInInfo<char, DeviceRecord>;

template <class Record>
auto CopyEntries(const Record& record) {
    const auto entries = EntriesOf(record);
    return std::vector(entries.begin(), entries.end());
}

FilterDescription CopyFilter(const FilterRecord& record) {
    const FilterMenuRecord& menu = record.menu;
    FilterDescription filter{record.head, menu.words, CopyEntries(menu.valueItems), CopyEntries(menu.plainItems),
                             CopyEntries(menu.textItems)};
    for (const MenuListItemRecord& list : EntriesOf(menu.listItems)) {
        filter.listItems.push_back({list.item, CopyEntries(list)});
    }
    return filter;
}

// A device plug-in's cache value is a run of chunks, each a 16-bit length and that many bytes: this header, the
// information without its pointer, then each device.
struct [[gnu::packed]] DeviceCacheHeader {
    WORD sortKey;
    WORD state;
    DWORD fileSize;
    FILETIME lastWrite;
    WORD version;
};
static_assert(sizeof(DeviceCacheHeader) == 18);

constexpr WORD kDeviceCacheVersion = 100;
constexpr WORD kCachedInfoSize = offsetof(DeviceListRecord, entries);

using Chunk = std::span<const BYTE>;

void AppendChunk(std::string& data, const void* bytes, WORD size) {
    data.append(reinterpret_cast<const char*>(&size), sizeof size).append(static_cast<const char*>(bytes), size);
}

// None if one runs past the end.
std::vector<Chunk> SplitChunks(std::span<const BYTE> data) {
    const platform::ByteReader reader(data);
    std::vector<Chunk> chunks;
    std::size_t offset = 0;
    while (const auto size = reader.At<WORD>(offset)) {
        const auto chunk = reader.BytesAt(offset + sizeof(WORD), *size);
        if (!chunk) return {};
        chunks.push_back(*chunk);
        offset += sizeof(WORD) + *size;
    }
    return chunks;
}

// What a short chunk lacks is zero.
template <class Record>
Record ReadChunk(Chunk chunk, std::size_t limit = sizeof(Record)) {
    Record record{};
    std::memcpy(&record, chunk.data(), std::min(chunk.size(), limit));
    return record;
}

std::shared_ptr<const PlugInInfo> CopyDevices(const DeviceListRecord* record) {
    return CopyInfo(record, [](const DeviceRecord& device) { return device; });
}

std::shared_ptr<const PlugInInfo> ReadCachedDevices(Chunk info, std::span<const Chunk> chunks) {
    auto record = ReadChunk<DeviceListRecord>(info, kCachedInfoSize);
    std::vector<DeviceRecord> devices;
    for (const Chunk chunk : chunks) devices.push_back(ReadChunk<DeviceRecord>(chunk));
    record.count = std::min(record.count, static_cast<LONG>(devices.size()));
    record.entries = devices.data();
    return CopyDevices(&record);
}

}  // namespace

std::shared_ptr<const PlugInInfo> CX_PlugIn::ReadInfo() {
    return CopyEitherInfo<CommandListRecord>([](const auto& record) {
        CommandRecord<char16_t> command{.flags = record.flags,
                                        .id = record.id,
                                        .values = record.values,
                                        .word = record.word,
                                        .lastWord = record.lastWord};
        CopyField(command.name, record.name);
        CopyField(command.text, record.text);
        CopyField(command.longText, record.longText);
        CopyField(command.shortText, record.shortText);
        return command;
    });
}

std::shared_ptr<const PlugInInfo> DC_PlugIn::ReadInfo() {
    return CopyDevices(QueryInfo<DeviceListRecord>());
}

bool DC_PlugIn::SaveCachedInfo(const platform::RegistryKey& cache) const {
    const platform::FileStamp& stamp = File().stamp;
    const DeviceCacheHeader header{m_sortKey, m_state, static_cast<DWORD>(stamp.size), stamp.lastWrite,
                                   kDeviceCacheVersion};
    std::string data;
    AppendChunk(data, &header, sizeof header);
    if (const auto info = Info(); info && (header.state & kHasInfo)) {
        const std::vector<DeviceRecord> devices = Entries();
        DeviceListRecord record{info->flags, info->version, {}, info->iconIndex, static_cast<LONG>(devices.size())};
        platform::StoreText(record.name, platform::ToUtf8(info->name));
        AppendChunk(data, &record, kCachedInfoSize);
        for (const DeviceRecord& device : devices) AppendChunk(data, &device, sizeof device);
    }
    const auto value = platform::RegistryValue::FromBytes(data.data(), data.size());
    return cache.SetValue(platform::PathText(File().path), value) == ERROR_SUCCESS;
}

bool DC_PlugIn::LoadCachedInfo(const platform::RegistryKey& cache) {
    const auto value = cache.QueryValue(platform::PathText(File().path)).value_or(platform::RegistryValue{});
    const std::vector<Chunk> chunks = SplitChunks(value.data);
    if (chunks.empty()) return false;
    const auto header = ReadChunk<DeviceCacheHeader>(chunks[0]);
    const bool hasInfo = header.state & kHasInfo;
    if (header.fileSize != static_cast<DWORD>(File().stamp.size) || header.lastWrite != File().stamp.lastWrite ||
        header.version < kDeviceCacheVersion || (hasInfo && chunks.size() < 2)) {
        return false;
    }
    m_sortKey = header.sortKey;
    m_state = header.state;
    SetInfo(hasInfo ? ReadCachedDevices(chunks[1], std::span(chunks).subspan(2)) : nullptr);
    return true;
}

IE_PlugIn::IE_PlugIn(CPlugInManager& manager, PlugInFile file)
    : PlugInOfKind(manager, std::move(file)), m_showsOwnFormat(manager.Settings().encoderOption != 0) {}

std::shared_ptr<const PlugInInfo> IE_PlugIn::ReadInfo() {
    return CopyEitherInfo<EncoderListRecord>([](const auto& record) {
        EncoderFormatRecord<char16_t> format{
            .word = record.word, .formatCode = record.formatCode, .flags = record.flags};
        CopyField(format.description, record.description);
        CopyField(format.extension, record.extension);
        CopyField(format.secondExtension, record.secondExtension);
        return format;
    });
}

std::vector<std::wstring> IE_PlugIn::MainExtensions() const {
    constexpr std::wstring_view kOwnExtension = L"ovkc";
    std::vector<std::wstring> extensions;
    for (const auto& format : Entries()) {
        const std::wstring extension = WideField(format.extension);
        if (m_showsOwnFormat || !platform::EqualsNoCase(extension, kOwnExtension)) extensions.push_back(extension);
    }
    return extensions;
}

std::shared_ptr<const PlugInInfo> PX_PlugIn::ReadInfo() {
    return CopyEitherInfo<PaneInfoRecord>([](const auto* record) {
        PaneRecord<char16_t> pane{};
        if (!record) return pane;
        pane.firstWords = record->firstWords;
        pane.lastWords = record->lastWords;
        CopyField(pane.name, record->name);
        CopyField(pane.text, record->text);
        return pane;
    });
}

HICON IF_PlugIn::GetIcon(bool large) {
    if (!HasEntryPoints()) Load();
    return PlugIn::GetIcon(large);
}

std::shared_ptr<const PlugInInfo> IF_PlugIn::ReadInfo() {
    return CopyInfo(QueryInfo<FilterInfoRecord>(), CopyFilter);
}

}  // namespace ovk
