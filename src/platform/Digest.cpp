#include "platform/Digest.h"

namespace platform {

std::vector<std::uint8_t> ComputeHash(HashAlgorithm algorithm, std::string_view bytes) {
    Hasher hasher(algorithm);
    hasher.Update(bytes);
    return hasher.Finish();
}

}  // namespace platform
