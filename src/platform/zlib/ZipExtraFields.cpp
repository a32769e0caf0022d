#include "platform/zlib/ZipExtraFields.h"

#include "platform/zlib/LittleEndian.h"

namespace platform::zlib {
namespace {

constexpr std::size_t kFieldHeaderSize = 4;

std::size_t FieldLength(std::string_view fields) {
    return ReadLe16(reinterpret_cast<const unsigned char*>(fields.data()) + 2);
}

}  // namespace

bool AreWellFormedExtraFields(std::string_view fields) {
    while (fields.size() >= kFieldHeaderSize) {
        const std::size_t length = FieldLength(fields);
        if (fields.size() - kFieldHeaderSize < length) return false;
        fields.remove_prefix(kFieldHeaderSize + length);
    }
    return fields.find_first_not_of('\0') == std::string_view::npos;
}

std::optional<std::string_view> FindExtraField(std::string_view fields, std::uint16_t id) {
    while (fields.size() >= kFieldHeaderSize) {
        const std::string_view field = fields.substr(kFieldHeaderSize, FieldLength(fields));
        if (ReadLe16(reinterpret_cast<const unsigned char*>(fields.data())) == id) return field;
        fields.remove_prefix(kFieldHeaderSize + field.size());
    }
    return std::nullopt;
}

}  // namespace platform::zlib
