#include "platform/registry_store.h"

#include <sys/file.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/file.h"

namespace platform {
namespace {

constexpr std::size_t kDigitsPerByte = 2;

void AppendHex(std::string& text, BYTE byte) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
}

template <class Number>
std::optional<Number> ParseNumber(std::string_view digits, int base) {
    Number number{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
    return error == std::errc() && end == digits.data() + digits.size() ? std::optional(number) : std::nullopt;
}

std::string Escape(std::string_view name) {
    std::string text;
    for (const char character : name) {
        if (static_cast<BYTE>(character) < ' ' || character == '%' || character == '=' || character == '[') {
            AppendHex(text += '%', character);
        } else {
            text += character;
        }
    }
    return text;
}

std::string Unescape(std::string_view text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = text[i] == '%' ? ParseNumber<BYTE>(text.substr(i + 1, kDigitsPerByte), 16) : std::nullopt;
        name += byte ? static_cast<char>(*byte) : text[i];
        if (byte) i += kDigitsPerByte;
    }
    return name;
}

std::optional<RegistryValue> ParseValue(std::string_view text) {
    const std::size_t colon = text.find(':');
    const auto type = ParseNumber<DWORD>(text.substr(0, colon), 10);
    if (colon == text.npos || !type) return std::nullopt;
    const std::string_view digits = text.substr(colon + 1);
    if (digits.size() % kDigitsPerByte != 0) return std::nullopt;

    RegistryValue value{*type};
    for (std::size_t i = 0; i < digits.size(); i += kDigitsPerByte) {
        const auto byte = ParseNumber<BYTE>(digits.substr(i, kDigitsPerByte), 16);
        if (!byte) return std::nullopt;
        value.data.push_back(*byte);
    }
    return value;
}

RegistryTree Parse(const std::string& text) {
    RegistryTree tree;
    RegistryValues* values = nullptr;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line, '\n');) {
        if (line.starts_with('[')) {
            values = line.ends_with(']') ? &AddKey(tree, Unescape(line.substr(1, line.size() - 2))) : nullptr;
        } else if (const std::size_t equals = line.find('='); values && equals != line.npos) {
            if (auto value = ParseValue(line.substr(equals + 1))) (*values)[Unescape(line.substr(0, equals))] = *value;
        }
    }
    return tree;
}

std::string Serialise(const RegistryTree& tree) {
    std::string text;
    for (const auto& [path, values] : tree) {
        text += '[' + Escape(path) + "]\n";
        for (const auto& [name, value] : values) {
            text += Escape(name) + '=' + std::to_string(value.type) + ':';
            for (const BYTE byte : value.data) AppendHex(text, byte);
            text += '\n';
        }
    }
    return text;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileLock = std::unique_ptr<std::FILE, FileCloser>;

// Null on failure. Gives up after a while, because the holder may be a suspended process.
FileLock LockForWriting(const std::string& lockFile) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    FileLock lock(std::fopen(lockFile.c_str(), "a+e"));
    while (lock && flock(fileno(lock.get()), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > deadline) return nullptr;
        std::this_thread::sleep_for(200us);
    }
    return lock;
}

bool ReplaceFile(const std::filesystem::path& file, const std::string& text) {
    const std::string draft = file.native() + ".new";
    std::ofstream stream(draft, std::ios::binary);
    stream << text;
    stream.close();
    return stream && std::rename(draft.c_str(), file.c_str()) == 0;
}

}  // namespace

RegistryValues& AddKey(RegistryTree& tree, const std::string& path) {
    for (std::size_t end = path.find('\\'); end != path.npos; end = path.find('\\', end + 1)) {
        tree.try_emplace(path.substr(0, end + 1));
    }
    return tree[path];
}

RegistryTree ReadRegistryStore(const std::filesystem::path& file) {
    return Parse(ReadFileBytes(file).value_or(""));
}

bool UpdateRegistryStore(const std::filesystem::path& file, FunctionRef<void(RegistryTree&)> change) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const FileLock lock = LockForWriting(file.native() + ".lock");
    if (!lock) return false;

    const std::optional<std::string> before = ReadFileBytes(file);
    // What cannot be read must not be overwritten.
    if (!before && std::filesystem::exists(file, error)) return false;
    RegistryTree tree = Parse(before.value_or(""));
    change(tree);
    const std::string after = Serialise(tree);
    return after == before || ReplaceFile(file, after);
}

}  // namespace platform
