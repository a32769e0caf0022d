#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

enum class HashAlgorithm {
    Md5,     // RFC 1321
    Sha256,  // FIPS 180-4
};

// A digest of data that arrives in pieces, such as a download too large to hold in memory.
// Every step throws std::runtime_error naming the step of the platform's hash service that
// failed. One thread at a time.
class Hasher {
public:
    explicit Hasher(HashAlgorithm algorithm);
    ~Hasher();
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    // Adds the next piece; any size, none included.
    void Update(std::string_view bytes);
    // The digest of every piece given: 16 bytes for MD5, 32 for SHA-256. Called once, last.
    std::vector<std::uint8_t> Finish();

private:
    // The platform's hash object; each adapter defines it.
    struct State;
    std::unique_ptr<State> state_;
};

// The platform's digest of `bytes`: 16 bytes for MD5, 32 for SHA-256. Throws
// std::runtime_error naming the step of the platform's hash service that failed.
std::vector<std::uint8_t> ComputeHash(HashAlgorithm algorithm, std::string_view bytes);

}  // namespace platform
