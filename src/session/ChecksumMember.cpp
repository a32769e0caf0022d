#include "session/ChecksumMember.h"

#include <string>

namespace {

const char* const kChecksumMember = "sha256";

}  // namespace

Sha256Checksum ReadChecksumMember(const nlohmann::json& object) {
    const auto found = object.find(kChecksumMember);
    if (found == object.end()) return {};
    return Sha256Checksum::FromHex(found->get<std::string>());
}
