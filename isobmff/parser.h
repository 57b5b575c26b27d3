#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "isobmff/container.h"

ISOBMFF_WRAPPED_CLASS(Parser);

namespace ISOBMFF {

// Turns a stream into a tree of boxes. Everything but the tree lasts from one Parse to the next. A copy shares the
// tree and gets the built-in factories back.
class Parser : public ovk::ImplObject<Parser> {
public:
    struct IMPL;
    using BoxFactory = std::function<std::shared_ptr<Box>()>;
    enum class StringType : std::int32_t { NULLTerminatedString = 0, PascalString = 1 };

    // The option that leaves the payloads of `mdat` boxes unread.
    static constexpr std::uint64_t kSkipMediaData = 1;
    // Top-level boxes are at level 1.
    static constexpr int kMaxNestingLevel = 64;

    // Held while a box is read. Throws std::runtime_error beyond kMaxNestingLevel.
    class NestingLevel {
    public:
        explicit NestingLevel(Parser& parser);
        ~NestingLevel();
        NestingLevel(const NestingLevel&) = delete;
        NestingLevel& operator=(const NestingLevel&) = delete;

    private:
        Parser& m_parser;
    };

    // Throws std::runtime_error, keeping the earlier tree, unless the stream starts with `ftyp` or `sinf`. What a box
    // throws is passed on, and leaves a partly read tree.
    void Parse(BinaryStream& stream);
    // Empty before the first Parse.
    std::shared_ptr<File> GetFile() const;

    // A plain Box if the type has no factory.
    std::shared_ptr<Box> CreateBox(const std::string& type) const;
    // Replaces an earlier factory. Throws std::runtime_error unless `type` has four characters.
    void RegisterBox(const std::string& type, BoxFactory factory);
    void RegisterContainerBox(const std::string& type);
    void RegisterDefaultBoxes();

    // How a box makes itself known to those inside it while they are read. Nothing is owned; null removes the key.
    void SetInfo(const std::string& key, void* value);
    void* GetInfo(const std::string& key) const;

    StringType GetStringType() const;
    void SetStringType(StringType type);
    // Reads a string of the current string type.
    std::string ReadString(BinaryStream& stream) const;

    std::uint64_t GetOptions() const;
    void SetOptions(std::uint64_t options);
};

}  // namespace ISOBMFF
