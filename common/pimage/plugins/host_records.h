// The binary interface between a host and an image-decoder plug-in; this module is on both sides of it. A record with
// texts has an ANSI form (UTF-8) and a wide one (UTF-16).
//
// A host may pass shorter forms of IDPPageInfo, IDPDecodeParams and IDPDecodeResult, so a plug-in touches their
// fields one by one and never a whole record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/global_memory.h"
#include "platform/metafile.h"
#include "platform/types.h"

namespace ovk {

// What the entry points answer.
enum IDPResult : int {
    kSuccess = 0,
    kFailure = -1,
    kWrongState = -2,
    kNoSuchTopic = -3,
    kNotSupported = -4,
    kOpenFailed = -6,
    kInvalidFile = -7,
    kOutOfMemory = -8,
    kNoMorePages = -9,
    kCancelled = -11,
    kOpenCrashed = -12,
    kPlugInFailed = -14,
};

inline constexpr DWORD kDecoderInterfaceVersion = 200;

// Up to four characters, the first in the lowest byte.
template <std::size_t Size>
constexpr DWORD FormatCode(const char (&name)[Size]) {
    DWORD code = 0;
    for (std::size_t i = Size - 1; i-- > 0;) code = code << 8 | static_cast<BYTE>(name[i]);
    return code;
}

template <class Char>
struct BasicInitInfo {
    DWORD flags;
    Char hostText1[40];
    Char hostText2[40];
};
using IDPInitInfo = BasicInitInfo<char>;
using IDPInitInfoW = BasicInitInfo<char16_t>;
static_assert(sizeof(IDPInitInfo) == 84 && sizeof(IDPInitInfoW) == 164);

template <class Char>
struct BasicFormatInfo {
    DWORD word;
    DWORD formatCode;
    Char description[40];
    Char extension[8];
    const Char* extensions;  // Terminated strings without dots; an empty one ends the list.
    Char secondExtension[8];
    std::uint64_t capabilities;
    const Char* extraText;
};
using IDPFormatInfo = BasicFormatInfo<char>;
using IDPFormatInfoW = BasicFormatInfo<char16_t>;
static_assert(sizeof(IDPFormatInfo) == 88 && offsetof(IDPFormatInfo, capabilities) == 72);
static_assert(sizeof(IDPFormatInfoW) == 144 && offsetof(IDPFormatInfoW, extensions) == 104);

// Archive, command, device and encoder plug-ins answer the same record, with entries of their own.
template <class Char, class Entry>
struct BasicPlugInInfo {
    DWORD flags;
    DWORD version;
    Char name[40];
    DWORD iconIndex;
    LONG count;
    const Entry* entries;
};
using IDPPlugInInfo = BasicPlugInInfo<char, IDPFormatInfo>;
using IDPPlugInInfoW = BasicPlugInInfo<char16_t, IDPFormatInfoW>;
static_assert(sizeof(IDPPlugInInfo) == 64 && sizeof(IDPPlugInInfoW) == 104);

// Answers whether `wanted` bytes of the image are there, and stores how many are.
using IDPReadAheadCallback = BOOL (*)(void* context, DWORD wanted, DWORD* available);

inline constexpr DWORD kOpenInMemory = 1;

template <class Char>
struct BasicOpenParams {
    DWORD flags;
    const Char* path;  // Or only a name; may be null.
    const BYTE* data;
    DWORD size;
    IDPReadAheadCallback readAhead;
    void* readAheadContext;
};
using IDPOpenParams = BasicOpenParams<char>;
using IDPOpenParamsW = BasicOpenParams<char16_t>;
static_assert(sizeof(IDPOpenParams) == 48 && offsetof(IDPOpenParams, size) == 24);

struct IDPImageInfo {
    static constexpr DWORD kMultiPage = 0x01;
    static constexpr DWORD kAnimated = 0x02;  // Has several pages too.
    static constexpr DWORD kHasBlock = 0x40;  // Set by the caller to ask for `block`, which it then owns.

    DWORD flags;
    DWORD formatCode;
    DWORD width;
    DWORD height;
    DWORD bitsPerSample;
    DWORD channels;
    DWORD pageCount;
    DWORD reserved;
    HGLOBAL block;
};
static_assert(sizeof(IDPImageInfo) == 40 && offsetof(IDPImageInfo, block) == 32);

template <class Char>
struct BasicPageInfo {
    static constexpr DWORD kFilled = 0x001;
    static constexpr DWORD kMarked = 0x002;
    static constexpr DWORD kScalable = 0x010;
    static constexpr DWORD kValueIs64Bit = 0x040;
    static constexpr DWORD kValueIs32Bit = 0x200;
    static constexpr DWORD kHasRecords = 0x800;  // Set by the caller to ask for `records`.
    static constexpr std::size_t kRecordSize = 16;

    DWORD flags;
    DWORD width;
    DWORD height;
    DWORD bitsPerSample;
    DWORD channels;
    // The short form ends here.
    DWORD word;
    Char text[32];
    std::uint64_t value;
    LONG recordCount;
    HGLOBAL records;  // The caller's in the wide form, the plug-in's in the ANSI form.
};
using IDPPageInfo = BasicPageInfo<char>;
using IDPPageInfoW = BasicPageInfo<char16_t>;
static_assert(sizeof(IDPPageInfo) == 80 && offsetof(IDPPageInfo, value) == 56);
static_assert(sizeof(IDPPageInfoW) == 112 && offsetof(IDPPageInfoW, value) == 88);

// Answers 0 to stop the decode.
using IDPProgressCallback = BOOL (*)(void* context, int index, int count);

struct IDPDecodeParams {
    static constexpr DWORD kFullDepth = 2;
    static constexpr DWORD kUnpremultiply = 4;
    static constexpr DWORD kExtraRequest = 8;

    DWORD flags;
    LONG page;
    std::array<std::uint64_t, 2> reserved;
    DWORD wantedWidth;
    DWORD wantedHeight;
    DWORD mode;
    IDPProgressCallback progress;
    void* progressContext;
    // The short form ends here.
    const char16_t* settingsText;
};
static_assert(sizeof(IDPDecodeParams) == 64 && offsetof(IDPDecodeParams, progress) == 40);

struct IDPRAWInfo;

struct IDPDecodeResult {
    static constexpr DWORD kHasRAWInfo = 0x01;
    static constexpr DWORD kFirstMark = 0x02;
    static constexpr DWORD kSecondMark = 0x04;
    static constexpr DWORD kTurned = 0x08;
    static constexpr DWORD kPremultiplied = 0x10;

    DWORD flags;
    HGLOBAL dib;  // A packed DIB, which the caller owns.
    // The short form ends here.
    HENHMETAFILE metafile;  // The caller's.
    std::array<std::uint64_t, 2> reserved;
    const IDPRAWInfo* rawInfo;  // The plug-in's.
};
static_assert(sizeof(IDPDecodeResult) == 48 && offsetof(IDPDecodeResult, rawInfo) == 40);

template <class Char>
struct BasicProfileParams {
    DWORD flags;
    const Char* path;
    DWORD word;
};
using IDPProfileParams = BasicProfileParams<char>;
using IDPProfileParamsW = BasicProfileParams<char16_t>;
static_assert(offsetof(IDPProfileParams, word) == 16);

}  // namespace ovk
