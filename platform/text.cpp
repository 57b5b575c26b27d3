/*
 * Converts text between UTF-8, UTF-16 and wide strings, and compares, stores and formats it. A
 * conversion runs through Transcode, which takes one code point at a time off the front of a view
 * and appends it in the target encoding. The formatting half cuts a format into literals and
 * conversions and hands each value to swprintf by itself. FormatWide and FormatWideList share one
 * path, and their output limit counts a terminator that the returned string does not hold.
 */
#include "platform/text.h"

#include <cstdint>
#include <cstdio>
#include <cwchar>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsLowSurrogate(char32_t unit) {
    return unit >= kFirstLowSurrogate && unit <= kLastSurrogate;
}

bool IsContinuation(char byte) {
    return (byte & 0xC0) == 0x80;
}

// Surrogates are not characters by themselves, so 0xD800 to 0xDFFF become U+FFFD just like values
// above 0x10FFFF.
char32_t Validated(char32_t code) {
    return code > kLastCodePoint || (code >= kFirstHighSurrogate && code <= kLastSurrogate) ? kReplacement : code;
}

template <class Char>
char32_t TakeUnit(std::basic_string_view<Char>& text) {
    // Going through the unsigned type matters where char is signed: the byte 0xE2 would otherwise
    // widen to 0xFFFFFFE2 and fail the range checks on lead bytes.
    const auto unit = static_cast<std::make_unsigned_t<Char>>(text.front());
    text.remove_prefix(1);
    return unit;
}

char32_t TakeCodePoint(std::wstring_view& text) {
    return Validated(TakeUnit(text));
}

char32_t TakeCodePoint(std::u16string_view& text) {
    const char32_t unit = TakeUnit(text);
    const bool isHigh = unit >= kFirstHighSurrogate && unit < kFirstLowSurrogate;
    // An unpaired surrogate uses up one unit and becomes U+FFFD; the unit after it stays in the
    // view and is decoded afresh.
    if (!isHigh || text.empty() || !IsLowSurrogate(text.front())) return Validated(unit);
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return kFirstSupplementary + ((unit - kFirstHighSurrogate) << 10) + (TakeUnit(text) - kFirstLowSurrogate);
}

char32_t TakeCodePoint(std::string_view& text) {
    const char32_t lead = TakeUnit(text);
    if (lead < 0x80) return lead;
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could start only overlong forms, and
    // leads above 0xF4 would pass U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4) return kReplacement;
    const int following = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. E2 82 AC starts as 2, grows to 0x82 and ends as 0x20AC.
    char32_t code = lead & (0x3Fu >> following);
    for (int i = 0; i < following; ++i) {
        // The byte that breaks a sequence is not consumed, so E2 41 becomes U+FFFD followed by
        // 'A'.
        if (text.empty() || !IsContinuation(text.front())) return kReplacement;
        code = code << 6 | (TakeUnit(text) & 0x3F);
    }
    // Indexed by the number of following bytes, this is the least value that needs that length. E0
    // 9F BF decodes to 0x7FF, below 0x800, and is refused as overlong.
    constexpr char32_t kShortestForm[] = {0, 0x80, 0x800, kFirstSupplementary};
    return code < kShortestForm[following] ? kReplacement : Validated(code);
}

void Append(std::wstring& text, char32_t code) {
    text += static_cast<wchar_t>(code);
}

void Append(std::u16string& text, char32_t code) {
    if (code >= kFirstSupplementary) {
        text += static_cast<char16_t>(kFirstHighSurrogate + ((code - kFirstSupplementary) >> 10));
        // The low ten bits need no subtraction, because 0x10000 has none of them set: 0x1F600
        // gives D83D, then 0x200 and so DE00.
        code = kFirstLowSurrogate + (code & 0x3FF);
    }
    text += static_cast<char16_t>(code);
}

void Append(std::string& text, char32_t code) {
    const int following = code < 0x80 ? 0 : code < 0x800 ? 1 : code < kFirstSupplementary ? 2 : 3;
    constexpr char32_t kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
    // The shift leaves the top bits for the lead byte, and the loop emits the rest six at a time,
    // highest first: 0x20AC becomes E2, 82, AC.
    text += static_cast<char>(kLead[following] | code >> 6 * following);
    for (int i = following - 1; i >= 0; --i) text += static_cast<char>(0x80 | (code >> 6 * i & 0x3F));
}

template <class String, class View>
String Transcode(View text) {
    String result;
    // This is a first guess, and the string may still grow, as when wide text becomes UTF-8. The
    // loop ends because TakeCodePoint consumes at least one unit per call.
    result.reserve(text.size());
    while (!text.empty()) Append(result, TakeCodePoint(text));
    return result;
}

constexpr auto kFold = [](auto c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };

template <class Char, class ContinuesCharacter>
void StoreWholeCharacters(std::span<Char> field, std::basic_string_view<Char> text, ContinuesCharacter continues) {
    if (field.empty()) return;
    // One place is kept for the terminator. The loop then looks at the first unit left out and
    // backs up while it continues a character: 61 E2 82 AC in a field of 4 starts at length 3 and
    // ends at 1, storing "a" and three zeros.
    std::size_t length = std::min(text.size(), field.size() - 1);
    while (length > 0 && length < text.size() && continues(text[length])) --length;
    std::fill(std::copy_n(text.begin(), length, field.begin()), field.end(), Char{});
}

// One conversion of a format, such as %-8.3ls.
struct Conversion {
    std::wstring_view flagsAndWidth;
    std::wstring_view length;
    wchar_t type = 0;
};

std::wstring_view TakeAnyOf(std::wstring_view& text, std::wstring_view characters) {
    const std::wstring_view taken = text.substr(0, text.find_first_not_of(characters));
    text.remove_prefix(taken.size());
    return taken;
}

// Expects the '%' to be consumed already. The views point into the format, and type stays 0 if the
// format ends too early.
Conversion TakeConversion(std::wstring_view& format) {
    Conversion conversion;
    conversion.flagsAndWidth = TakeAnyOf(format, L"-+ #.0123456789");
    conversion.length = TakeAnyOf(format, L"hlzI64");
    if (!format.empty()) conversion.type = static_cast<wchar_t>(TakeUnit(format));
    return conversion;
}

// The C library formats each single value; wide texts pass through it unconverted, so the locale plays no part.
template <class Value>
std::wstring Print(const Conversion& conversion, std::wstring_view type, Value value) {
    const std::wstring format = L"%" + std::wstring(conversion.flagsAndWidth) + std::wstring(type);
    constexpr std::size_t kLongestField = 1 << 20;
    // swprintf reports a short buffer with a negative result and not with the size it needs, so
    // the room grows from 64 fourfold up to 1 << 20. A value that still fails prints as nothing.
    for (std::size_t room = 64; room <= kLongestField; room *= 4) {
        std::wstring field(room, L'\0');
        const int length = std::swprintf(field.data(), room, format.c_str(), value);
        if (length >= 0) return field.substr(0, length);
    }
    return {};
}

std::wstring PrintText(const Conversion& conversion, std::va_list& arguments) {
    if (conversion.length == L"h" || (conversion.type == L'S' && conversion.length.empty())) {
        const char* text = va_arg(arguments, const char*);
        // The temporary wide string lives until Print has returned, so its pointer stays valid for
        // the call.
        return Print(conversion, L"ls", ToWide(text ? text : "(null)").c_str());
    }
    const wchar_t* text = va_arg(arguments, const wchar_t*);
    return Print(conversion, L"ls", text ? text : L"(null)");
}

std::wstring PrintArgument(const Conversion& conversion, std::va_list& arguments) {
    const std::wstring type(1, conversion.type);
    const auto isOneOf = [&](std::wstring_view types) { return types.find(conversion.type) != types.npos; };
    if (isOneOf(L"sS")) return PrintText(conversion, arguments);
    if (isOneOf(L"c")) return Print(conversion, L"lc", va_arg(arguments, std::wint_t));
    if (isOneOf(L"p")) return Print(conversion, type, va_arg(arguments, void*));
    if (isOneOf(L"eEfgG")) return Print(conversion, type, va_arg(arguments, double));
    // An unknown type stands for itself and takes no argument, which is how "%%" prints a percent
    // sign. A format that ends inside a conversion adds nothing.
    if (!isOneOf(L"diuoxX")) return conversion.type ? type : std::wstring();
    if (conversion.length == L"ll" || conversion.length == L"z" || conversion.length.starts_with(L'I')) {
        return Print(conversion, L"ll" + type, va_arg(arguments, long long));
    }
    // The lengths h and l are dropped and a plain int is read, so h does not narrow the value.
    return Print(conversion, type, va_arg(arguments, int));
}

}  // namespace

std::wstring ToWide(std::string_view utf8) {
    return Transcode<std::wstring>(utf8);
}

std::wstring ToWide(std::u16string_view utf16) {
    return Transcode<std::wstring>(utf16);
}

std::string ToUtf8(std::wstring_view wide) {
    return Transcode<std::string>(wide);
}

std::string ToUtf8(std::u16string_view utf16) {
    return Transcode<std::string>(utf16);
}

std::u16string ToUtf16(std::wstring_view wide) {
    return Transcode<std::u16string>(wide);
}

std::u16string ToUtf16(std::string_view utf8) {
    return Transcode<std::u16string>(utf8);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, kFold, kFold);
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return std::ranges::equal(a, b, {}, kFold, kFold);
}

// Compares the folded values, so two texts are equivalent here exactly when EqualsNoCase holds.
// Where char is signed, bytes from 0x80 up sort before ASCII.
bool LessNoCase::operator()(std::string_view a, std::string_view b) const {
    return std::ranges::lexicographical_compare(a, b, {}, kFold, kFold);
}

bool LessNoCase::operator()(std::wstring_view a, std::wstring_view b) const {
    return std::ranges::lexicographical_compare(a, b, {}, kFold, kFold);
}

bool ContainsNoCase(std::wstring_view text, std::wstring_view part) {
    const auto same = [](wchar_t a, wchar_t b) { return kFold(a) == kFold(b); };
    // The empty part needs its own test: in an empty text, search would return the end and look
    // like a miss.
    return part.empty() || std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

std::wstring SubstituteTexts(std::size_t capacity, std::wstring_view pattern,
                             std::initializer_list<std::wstring_view> texts) {
    std::wstring result;
    const auto* next = texts.begin();
    while (!pattern.empty()) {
        // Inserted texts are not scanned again, so a "%s" inside one stays as it is. With the
        // single text "A", "%s 5%% %s" becomes "A 5% %s".
        const bool isSlot = pattern.starts_with(L"%s") && next != texts.end();
        result += isSlot ? *next++ : pattern.substr(0, 1);
        pattern.remove_prefix(isSlot || pattern.starts_with(L"%%") ? 2 : 1);
    }
    // Without the test for 0, the subtraction would wrap around and let the whole text through.
    return result.substr(0, capacity == 0 ? 0 : capacity - 1);
}

void StoreText(std::span<char> field, std::string_view utf8) {
    StoreWholeCharacters(field, utf8, IsContinuation);
}

void StoreText(std::span<char16_t> field, std::u16string_view utf16) {
    StoreWholeCharacters(field, utf16, IsLowSurrogate);
}

std::wstring FormatWide(std::size_t capacity, const wchar_t* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::wstring text = FormatWideList(capacity, format, arguments);
    va_end(arguments);
    return text;
}

std::wstring FormatWideList(std::size_t capacity, const wchar_t* format, std::va_list arguments) {
    // Where va_list is an array type, the parameter has decayed to a pointer and could not bind to
    // the reference that PrintArgument takes. A local copy can, and each va_arg made through it
    // moves on for the next conversion.
    std::va_list remaining;
    va_copy(remaining, arguments);
    std::wstring text;
    for (std::wstring_view rest = format; !rest.empty() && text.size() < capacity;) {
        const auto character = static_cast<wchar_t>(TakeUnit(rest));
        if (character == L'%') {
            text += PrintArgument(TakeConversion(rest), remaining);
        } else {
            text += character;
        }
    }
    va_end(remaining);
    // A text of exactly `capacity` characters is cut too, to leave room for the terminator:
    // "hello" with capacity 5 becomes "hell".
    if (text.size() >= capacity) text.resize(capacity > 0 ? capacity - 1 : 0);
    return text;
}

}  // namespace platform
