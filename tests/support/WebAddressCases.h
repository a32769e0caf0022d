#pragma once

#include <string>
#include <vector>

namespace testing_support {

// An address a link of the configuration may carry, and whether the shell may open it.
struct WebAddressCase {
    std::wstring address;
    bool opened;
    const char* why;
};

// Web pages (http and https, the scheme in any case, with a host), and what only looks like one
// or names something else: other schemes, local paths, shares, addresses without a host or
// with something in front of it, and an empty one.
const std::vector<WebAddressCase>& WebAddressCases();

}  // namespace testing_support
