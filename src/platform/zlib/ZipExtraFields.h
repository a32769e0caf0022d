#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::zlib {

// The extra fields of a directory record follow each other as an id, a length and that many
// bytes. Whether `fields` is made of whole fields; up to three zero bytes may pad the end, as
// tools that align entries in the file leave them.
bool AreWellFormedExtraFields(std::string_view fields);

// The bytes of the first field with the id `id` among the well formed `fields`.
std::optional<std::string_view> FindExtraField(std::string_view fields, std::uint16_t id);

}  // namespace platform::zlib
