// Reading files, and the wide form of their paths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// 100 ns steps since the start of 1601.
using FILETIME = std::uint64_t;

// The characters of a path field, terminator included.
inline constexpr std::size_t MAX_PATH = 260;

namespace platform {

// File names are UTF-8, whatever the locale.
std::filesystem::path ToPath(std::wstring_view text);
std::wstring PathText(const std::filesystem::path& path);

// Up to `count` bytes from `offset` on; fewer where the file ends. Nothing unless `path` is a readable regular file.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::uint64_t offset = 0,
                                         std::uint64_t count = std::numeric_limits<std::uint64_t>::max());

// The files of `folder` whose names match `pattern`, in which case is ignored and * and ? are wildcards.
std::vector<std::filesystem::path> FindFiles(const std::filesystem::path& folder, std::wstring_view pattern);

// What tells one state of a file from the next.
struct FileStamp {
    FILETIME lastWrite = 0;
    std::uint64_t size = 0;

    bool operator==(const FileStamp&) const = default;
};

// All zeros unless `path` is a regular file.
FileStamp GetFileStamp(const std::filesystem::path& path);

}  // namespace platform
