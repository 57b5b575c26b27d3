/*
 * Reads parts of files, lists files by pattern and takes stamps of size and modification time.
 * File system errors show in the results: no bytes, a list that ends early or a default stamp.
 */
#include "platform/file.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "platform/text.h"

namespace platform {

std::filesystem::path ToPath(std::wstring_view text) {
    return ToUtf8(text);
}

std::wstring PathText(const std::filesystem::path& path) {
    return ToWide(path.native());
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::uint64_t offset, std::uint64_t count) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    // The size is that of the file opened: another may take its name at any time.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff end = file.tellg();
    if (end < 0) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(end);
    // Starting at or past the end is a success with no bytes, unlike the failures that return
    // nothing.
    if (offset >= size) return std::string();

    // Subtracting avoids the overflow that offset + count could cause. In a file of 10 bytes,
    // offset 8 and count 5 read 2 bytes.
    std::string bytes(std::min(count, size - offset), '\0');
    file.seekg(static_cast<std::streamoff>(offset));
    // A file that has shrunk since it was measured fails here instead of giving a partly filled
    // string.
    if (!file.read(bytes.data(), std::ssize(bytes))) return std::nullopt;
    return bytes;
}

std::vector<std::filesystem::path> FindFiles(const std::filesystem::path& folder, std::wstring_view pattern) {
    std::string escaped;
    for (const char character : ToUtf8(pattern)) {
        // Escaping these leaves only * and ? with a special meaning for fnmatch.
        if (character == '[' || character == '\\') escaped += '\\';
        escaped += character;
    }
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // On an error the iterator becomes the end iterator, so the loop stops and keeps what it has
    // found.
    for (std::filesystem::directory_iterator entry(folder, error), end; entry != end; entry.increment(error)) {
        const bool matches = fnmatch(escaped.c_str(), entry->path().filename().c_str(), FNM_CASEFOLD) == 0;
        if (matches && entry->is_regular_file(error)) files.push_back(entry->path());
    }
    return files;
}

FileStamp GetFileStamp(const std::filesystem::path& path) {
    constexpr FILETIME kSecondsFrom1601To1970 = 11'644'473'600;
    constexpr FILETIME kStepsPerSecond = 10'000'000;
    constexpr FILETIME kNanosecondsPerStep = 100;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    // Counts steps of 100 ns since 1601: one second into 1970 is 11,644,473,601 times 10,000,000.
    // Nanoseconds are rounded down, so 250 add 2 steps.
    return {(status.st_mtim.tv_sec + kSecondsFrom1601To1970) * kStepsPerSecond +
                status.st_mtim.tv_nsec / kNanosecondsPerStep,
            static_cast<std::uint64_t>(status.st_size)};
}

}  // namespace platform
