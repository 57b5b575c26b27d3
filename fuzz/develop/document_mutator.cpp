// Mutations that keep a document readable, since a render is too slow to spend on broken ones: numbers become extreme
// or ordinary, and value elements, which the seeds have one to a line, are dropped or taken from another document.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t capacity);

namespace {

using Random = std::mt19937;
constexpr std::size_t kNone = std::string::npos;

constexpr const char* kMagnitudes[] = {"0",      "1",    "2",     "100",        "101",        "255",        "256",
                                       "360",    "1000", "32768", "65536",      "1000000",    "1e-6",       "1e-38",
                                       "1e-320", "1e19", "3e38",  "1073741824", "2147483647", "2147483648", "1e308"};

bool OneIn(unsigned count, Random& random) {
    return random() % count == 0;
}

std::string AnyNumber(Random& random) {
    const std::string sign = OneIn(3, random) ? "-" : "";
    if (OneIn(2, random)) return sign + kMagnitudes[random() % std::size(kMagnitudes)];
    if (OneIn(3, random)) return sign + std::to_string(random() % 1000 / 1000.0);
    return sign + std::to_string(random() % (OneIn(2, random) ? 30 : 200));
}

// Replaces most of up to `span` neighbouring numbers, which tend to meet in one formula. Those in keys are left alone.
void ReplaceNumbers(std::string& text, std::size_t span, Random& random) {
    std::vector<std::size_t> starts;
    for (std::size_t at = text.find_first_of("> ,"); at != kNone; at = text.find_first_of("> ,", at + 1)) {
        const char next = text[at + 1];
        if (next == '-' || (next >= '0' && next <= '9')) starts.push_back(at + 1);
    }
    if (starts.empty()) return;
    const std::size_t last = random() % starts.size();
    for (std::size_t back = 0; back < span && back <= last; ++back) {
        if (back > 0 && OneIn(4, random)) continue;
        const std::size_t start = starts[last - back];
        text.replace(start, text.find_first_of("< ,", start) - start, AnyNumber(random));
    }
}

// Up to `most` consecutive lines, never the first or the last. The view begins with a line break.
std::string_view AnyLines(std::string_view text, unsigned most, Random& random) {
    const std::size_t last = text.rfind("\n</");
    if (last == kNone) return text.substr(0, 0);
    const std::size_t start = text.find('\n', random() % (last + 1));
    std::size_t end = start;
    for (unsigned lines = 1 + random() % most; lines > 0 && end < last; --lines) end = text.find('\n', end + 1);
    return text.substr(start, end - start);
}

std::size_t Store(const std::string& text, std::uint8_t* data, std::size_t capacity) {
    const std::size_t size = std::min(text.size(), capacity);
    std::copy_n(text.begin(), size, data);
    return size;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t capacity,
                                               unsigned seed) {
    constexpr unsigned kMostPlaces = 5;
    constexpr std::size_t kWidestSpan = 6;
    Random random(seed);
    if (OneIn(30, random)) return LLVMFuzzerMutate(data, size, capacity);

    std::string text(data, data + size);
    if (OneIn(10, random)) {
        const std::string_view lines = AnyLines(text, 2, random);
        text.erase(lines.data() - text.data(), lines.size());
    }
    for (unsigned count = 1 + random() % kMostPlaces; count > 0; --count) {
        ReplaceNumbers(text, OneIn(3, random) ? kWidestSpan : 1, random);
    }
    return Store(text, data, capacity);
}

// The borrowed lines go to the front, where they win over others with the same keys.
extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data, std::size_t size, const std::uint8_t* other,
                                                 std::size_t otherSize, std::uint8_t* result, std::size_t capacity,
                                                 unsigned seed) {
    constexpr unsigned kMostLines = 24;
    Random random(seed);
    std::string text(data, data + size);
    const std::string donor(other, other + otherSize);
    text.insert(std::min(text.find('\n'), text.size()), AnyLines(donor, kMostLines, random));
    return text.size() <= capacity ? Store(text, result, capacity) : 0;
}
