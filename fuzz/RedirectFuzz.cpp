// The target of a redirect, resolved against the URL that answered as the Linux leg resolves a
// Location header. The input is the current URL and the Location value, separated by the first
// line feed. Besides crashes and sanitizer reports it checks that a relative target (one naming
// neither a scheme nor a host) keeps the request on the host and scheme that answered.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TextCodec.h"
#include "platform/posix/CurlSetup.h"

namespace {

// Whether `reference` names a scheme: letters, digits, "+", "-" and "." up to a ":" that comes
// before any "/", "?" or "#"; leniently, any ":" there counts.
bool NamesScheme(std::wstring_view reference) {
    const std::size_t colon = reference.find(L':');
    return colon != std::wstring_view::npos && colon < reference.find_first_of(L"/?#");
}

// Whether `reference` names a host: two slashes, either way round, at its start, also after
// the spaces and control characters a parser may drop there.
bool NamesHost(std::wstring_view reference) {
    while (!reference.empty() && reference.front() <= L' ') reference.remove_prefix(1);
    const auto slash = [](wchar_t c) { return c == L'/' || c == L'\\'; };
    return reference.size() >= 2 && slash(reference[0]) && slash(reference[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    if (split == std::string_view::npos) return 0;
    const std::optional<std::wstring> current = platform::DecodeUtf8(input.substr(0, split));
    const std::optional<std::wstring> location = platform::DecodeUtf8(input.substr(split + 1));
    if (!current || !location) return 0;

    platform::UrlComponents from;
    if (!platform::posix::CrackUrlWithCurl(*current, from)) return 0;
    const std::optional<std::wstring> next =
        platform::posix::CombineUrlWithCurl(*current, *location);
    if (!next || NamesScheme(*location) || NamesHost(*location)) return 0;
    platform::UrlComponents to;
    if (platform::posix::CrackUrlWithCurl(*next, to) &&
        (to.host != from.host || to.scheme != from.scheme || to.port != from.port)) {
        std::abort();
    }
    return 0;
}
