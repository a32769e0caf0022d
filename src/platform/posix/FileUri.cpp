#include "platform/posix/FileUri.h"

namespace platform::posix {
namespace {

// RFC 3986 pchar without pct-encoded (unreserved, sub-delims, ':' and '@'), plus the
// segment separator '/'.
bool StaysAsItIs(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    constexpr std::string_view kMarks = "-._~!$&'()*+,;=:@/";
    return kMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string FileUri(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    uri.reserve(uri.size() + path.size());
    for (const char byte : path) {
        const auto c = static_cast<unsigned char>(byte);
        if (StaysAsItIs(c)) {
            uri += byte;
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0x0F];
        }
    }
    return uri;
}

}  // namespace platform::posix
