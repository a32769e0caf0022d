#include "platform/zlib/ZipEntryName.h"

#include <zlib.h>

#include <cstdint>

#include "platform/zlib/LittleEndian.h"
#include "platform/zlib/ZipExtraFields.h"

namespace platform::zlib {
namespace {

// Info-ZIP's Unicode path field: a version (1), the CRC-32 of the stored name, the name.
constexpr std::uint16_t kUnicodePathField = 0x7075;
constexpr std::size_t kUnicodePathHeader = 5;

// Code page 437 shows its control characters as pictures; 0x7F is a house.
constexpr std::uint16_t kControlPictures[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr std::uint16_t kHouse = 0x2302;
// Its upper half: accented letters, box drawing, Greek letters and symbols.
constexpr std::uint16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Whether `name` is taken for the DOS code page rather than for ASCII or UTF-8. Printable
// ASCII, tab, CR and LF are ASCII; other bytes must form UTF-8 sequences, of which only the
// shape of lead and continuation bytes is checked, as libzip checks them on Linux: a name reads
// the same on either leg.
bool IsDosCodePage(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if ((byte >= 0x20 && byte < 0x80) || byte == '\t' || byte == '\r' || byte == '\n') {
            continue;
        }
        std::size_t continuations = 0;
        if ((byte & 0xE0) == 0xC0) {
            continuations = 1;
        } else if ((byte & 0xF0) == 0xE0) {
            continuations = 2;
        } else if ((byte & 0xF8) == 0xF0) {
            continuations = 3;
        } else {
            return true;
        }
        if (i + continuations >= name.size()) return true;
        for (std::size_t j = 1; j <= continuations; ++j) {
            if ((static_cast<unsigned char>(name[i + j]) & 0xC0) != 0x80) return true;
        }
        i += continuations;
    }
    return false;
}

void AppendUtf8(std::string& text, std::uint16_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string FromDosCodePage(std::string_view name) {
    std::string text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
            AppendUtf8(text, kControlPictures[byte]);
        } else if (byte == 0x7F) {
            AppendUtf8(text, kHouse);
        } else if (byte < 0x80) {
            text += c;
        } else {
            AppendUtf8(text, kUpperHalf[byte - 0x80]);
        }
    }
    return text;
}

// The name of the Unicode path field, when the field is there, matches `stored` and holds a
// name that reads as UTF-8.
std::optional<std::string_view> UnicodePath(std::string_view stored, std::string_view fields) {
    const std::optional<std::string_view> field = FindExtraField(fields, kUnicodePathField);
    if (!field || field->size() < kUnicodePathHeader || (*field)[0] != 1) return std::nullopt;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(stored.data()), static_cast<uInt>(stored.size())));
    if (crc != ReadLe32(reinterpret_cast<const unsigned char*>(field->data()) + 1)) {
        return std::nullopt;
    }
    const std::string_view name = field->substr(kUnicodePathHeader);
    if (name.empty() || IsDosCodePage(name)) return std::nullopt;
    return name;
}

}  // namespace

std::optional<std::string> DecodeEntryName(std::string_view stored, bool markedUtf8,
                                           std::string_view extraFields) {
    std::string name(stored);
    for (char& c : name) {
        if (c == '\0') c = ' ';
    }
    if (markedUtf8 && IsDosCodePage(name)) return std::nullopt;
    if (const std::optional<std::string_view> unicode = UnicodePath(name, extraFields)) {
        return std::string(*unicode);
    }
    if (IsDosCodePage(name)) return FromDosCodePage(name);
    return name;
}

}  // namespace platform::zlib
