#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The SHA-256 the configuration gives for a file it sends the wizard to fetch: 64 hexadecimal
// digits, in either case. A file with one is kept, unpacked or run only when its bytes have
// that digest. A value that is not 64 hexadecimal digits is kept as an unusable checksum,
// which no file matches: a campaign with a broken checksum gets failed downloads it can see
// in its events, never files that went unchecked.
class Sha256Checksum {
public:
    static constexpr std::size_t kDigestSize = 32;

    // No checksum: any file is taken.
    Sha256Checksum() = default;
    static Sha256Checksum FromHex(std::string_view text);

    // Whether the configuration gave one, usable or not.
    bool IsPresent() const { return state_ != State::Absent; }
    bool IsUsable() const { return state_ == State::Usable; }
    // Whether `digest` is the expected one; never for an unusable checksum.
    bool Matches(const std::vector<std::uint8_t>& digest) const;

    friend bool operator==(const Sha256Checksum&, const Sha256Checksum&) = default;

private:
    enum class State { Absent, Unusable, Usable };

    State state_ = State::Absent;
    std::array<std::uint8_t, kDigestSize> digest_{};
};
