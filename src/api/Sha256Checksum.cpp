#include "api/Sha256Checksum.h"

#include <algorithm>
#include <optional>

namespace {

std::optional<std::uint8_t> HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace

Sha256Checksum Sha256Checksum::FromHex(std::string_view text) {
    Sha256Checksum checksum;
    checksum.state_ = State::Unusable;
    if (text.size() != 2 * kDigestSize) return checksum;
    for (std::size_t i = 0; i < kDigestSize; ++i) {
        const std::optional<std::uint8_t> high = HexDigitValue(text[2 * i]);
        const std::optional<std::uint8_t> low = HexDigitValue(text[2 * i + 1]);
        if (!high || !low) {
            checksum.digest_ = {};
            return checksum;
        }
        checksum.digest_[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    checksum.state_ = State::Usable;
    return checksum;
}

bool Sha256Checksum::Matches(const std::vector<std::uint8_t>& digest) const {
    return IsUsable() && std::equal(digest.begin(), digest.end(), digest_.begin(), digest_.end());
}
