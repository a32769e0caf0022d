#pragma once

#include <nlohmann/json.hpp>

#include "api/Sha256Checksum.h"

// The checksum the configuration gives beside a file's address ("sha256" in the main product's
// object and in an offer's "ps"): none when the member is absent, an unusable one when its text
// is not 64 hexadecimal digits. A member that is not a string raises the JSON library's type
// error, as every other mistyped member does.
Sha256Checksum ReadChecksumMember(const nlohmann::json& object);
