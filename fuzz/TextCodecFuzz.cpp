// The conversions between UTF-8, UTF-16LE and the platform's wide text. Besides crashes and
// sanitizer reports it checks them against the definitions: UTF-8 is decoded exactly when it is
// well formed (no overlong forms, surrogates or values past U+10FFFF), and then encodes back to
// the same bytes; likewise UTF-16LE; and any wide text encodes to text that decodes again, with
// what is no Unicode scalar value replaced by U+FFFD.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "api/TextConversion.h"
#include "platform/TextCodec.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsScalarValue(std::uint32_t value) {
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// The scalar values of `bytes` when it is well-formed UTF-8, from the table of the Unicode
// standard (chapter 3, well-formed byte sequences).
std::optional<std::u32string> DecodeUtf8ByTheTable(std::string_view bytes) {
    std::u32string values;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t value = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead < 0x80) {
            values += lead;
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, value = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, value = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - i < length) return std::nullopt;
        for (std::size_t j = 1; j < length; ++j) {
            const auto byte = static_cast<unsigned char>(bytes[i + j]);
            if (byte < (j == 1 ? low : 0x80) || byte > (j == 1 ? high : 0xBF)) return std::nullopt;
            value = value << 6 | (byte & 0x3F);
        }
        values += value;
        i += length;
    }
    return values;
}

// Wide text as scalar values: UTF-16 surrogate pairs joined where wchar_t is 16 bits wide.
std::u32string ScalarValues(const std::wstring& text) {
    std::u32string values;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto value = static_cast<std::uint32_t>(text[i]);
        if (sizeof(wchar_t) == 2 && value >= 0xD800 && value <= 0xDBFF && i + 1 < text.size()) {
            const auto next = static_cast<std::uint32_t>(text[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                value = 0x10000 + ((value - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            }
        }
        values += IsScalarValue(value) ? value : 0xFFFD;
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::optional<std::wstring> decoded = platform::DecodeUtf8(bytes);
    const std::optional<std::u32string> expected = DecodeUtf8ByTheTable(bytes);
    Check(decoded.has_value() == expected.has_value());
    if (decoded) {
        Check(ScalarValues(*decoded) == *expected);
        Check(platform::EncodeUtf8(*decoded) == bytes);
        Check(WideToUtf8(Utf8ToWide(std::string(bytes))) == bytes);
    }

    if (const std::optional<std::wstring> utf16 = platform::DecodeUtf16Le(bytes)) {
        Check(platform::EncodeUtf16Le(*utf16) == bytes);
    }

    // The bytes as wide characters of any value, four bytes each, encoded both ways.
    std::wstring wide;
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        std::uint32_t value = 0;
        for (std::size_t j = 0; j < 4; ++j) value |= std::uint32_t{data[i + j]} << (8 * j);
        wide += static_cast<wchar_t>(value);
    }
    const std::string utf8 = platform::EncodeUtf8(wide);
    const std::optional<std::wstring> again = platform::DecodeUtf8(utf8);
    Check(again.has_value() && ScalarValues(*again) == ScalarValues(wide));
    const std::optional<std::wstring> fromUtf16 =
        platform::DecodeUtf16Le(platform::EncodeUtf16Le(wide));
    Check(fromUtf16.has_value() && ScalarValues(*fromUtf16) == ScalarValues(wide));
    return 0;
}
