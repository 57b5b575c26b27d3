#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>

namespace ISOBMFF {

// The open file behind a file-backed stream. After a read that met the end of the file, nothing remains.
class FileSource {
public:
    // Null unless the UTF-8 `path` names a readable regular file.
    static std::unique_ptr<FileSource> Open(const std::string& path);
    // Opens the file again, at the same position. Null if it can no longer be opened.
    std::unique_ptr<FileSource> Reopen();

    std::uint64_t Remaining();
    // Leaves the part of `buffer` that the file cannot fill as it was.
    void Read(std::span<std::uint8_t> buffer);
    // The same, `offset` bytes ahead and without moving.
    void Peek(std::uint64_t offset, std::span<std::uint8_t> buffer);
    void Skip(std::uint64_t count);

private:
    std::string m_path;
    std::ifstream m_file;
};

}  // namespace ISOBMFF
