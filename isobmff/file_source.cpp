/*
 * Reads, peeks and skips in an open file, with the position and the failed state of the ifstream
 * as the only record of progress.
 */
#include "isobmff/file_source.h"

#include <algorithm>
#include <filesystem>

namespace ISOBMFF {

std::unique_ptr<FileSource> FileSource::Open(const std::string& path) {
    std::error_code error;
    // The overload with an error code reports a missing or unreadable path as false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    auto source = std::make_unique<FileSource>();
    source->m_path = path;
    source->m_file.open(path, std::ios::binary);
    if (!source->m_file.is_open()) return nullptr;
    return source;
}

std::unique_ptr<FileSource> FileSource::Reopen() {
    auto copy = Open(m_path);
    // A failed file has position -1, which fails the copy too.
    if (copy) copy->m_file.seekg(m_file.tellg());
    return copy;
}

std::uint64_t FileSource::Remaining() {
    if (!m_file) return 0;
    const std::streampos position = m_file.tellg();
    // The size is found by seeking to the end, so the position must be restored afterwards.
    const std::streampos end = m_file.seekg(0, std::ios::end).tellg();
    m_file.seekg(position);
    return std::max<std::streamoff>(end - position, 0);
}

void FileSource::Read(std::span<std::uint8_t> buffer) {
    // A short read sets the fail bit, after which Remaining reports 0.
    m_file.read(reinterpret_cast<char*>(buffer.data()), std::ssize(buffer));
}

void FileSource::Peek(std::uint64_t offset, std::span<std::uint8_t> buffer) {
    if (!m_file) return;
    const std::streampos position = m_file.tellg();
    Skip(offset);
    Read(buffer);
    // A peek that met the end has set the fail bit, and seekg would then do nothing.
    m_file.clear();
    m_file.seekg(position);
}

void FileSource::Skip(std::uint64_t count) {
    // As a seek offset, a huge count would be negative and lead backwards.
    m_file.seekg(static_cast<std::streamoff>(std::min(count, Remaining())), std::ios::cur);
}

}  // namespace ISOBMFF
