#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::zlib {

// The name of an entry as UTF-8, from what its central directory record holds: the stored
// name, whether the record marks it as UTF-8, and the record's extra fields (well formed).
//
// Archives written before UTF-8 names were marked carry names in the DOS code page 437, or in
// UTF-8 nonetheless: a name that reads as UTF-8 is taken as it is, any other is converted from
// the code page. Info-ZIP's Unicode path field gives the name in UTF-8 beside such a name, and
// is taken instead while its checksum still matches the stored name. A NUL in a stored name
// becomes a space. Nothing when the record marks its name as UTF-8 and it is not: the archive
// is damaged.
std::optional<std::string> DecodeEntryName(std::string_view stored, bool markedUtf8,
                                           std::string_view extraFields);

}  // namespace platform::zlib
