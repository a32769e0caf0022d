#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

// The file:// URI of the absolute path `path` (UTF-8 or any other bytes), as desktop programs
// take files: every byte outside RFC 3986's path characters is written as %XX, so spaces,
// '%', '#', '?' and non-ASCII names survive the trip and the URI itself is plain ASCII.
std::string FileUri(std::string_view path);

}  // namespace platform::posix
