#include "api/WebLink.h"

#include <string_view>

#include "platform/Services.h"

namespace {

constexpr const wchar_t* kOpenVerb = L"open";
constexpr std::wstring_view kSchemeSeparator = L"://";
constexpr unsigned long kLargestPort = 65535;

bool IsAsciiLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

bool IsHexDigit(wchar_t c) {
    return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

// Compared letter by letter in ASCII only: no other letter folds to one of a scheme's.
bool EqualsAsciiNoCase(std::wstring_view text, std::wstring_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// A host name: dot-separated labels of letters, digits, "-" and "_", none empty (a final dot,
// as in a fully qualified name, aside). An IPv4 address is such a name too.
bool IsHostName(std::wstring_view host) {
    if (!host.empty() && host.back() == L'.') host.remove_suffix(1);
    if (host.empty()) return false;
    std::size_t label = 0;
    for (const wchar_t c : host) {
        if (c == L'.') {
            if (label == 0) return false;
            label = 0;
        } else if (IsAsciiLetter(c) || IsDigit(c) || c == L'-' || c == L'_') {
            ++label;
        } else {
            return false;
        }
    }
    return label > 0;
}

// An IP literal in brackets: hexadecimal digits, colons and (for an embedded IPv4 address)
// dots, with at least one colon.
bool IsIpLiteral(std::wstring_view host) {
    if (host.size() < 4 || host.front() != L'[' || host.back() != L']') return false;
    host = host.substr(1, host.size() - 2);
    bool colon = false;
    for (const wchar_t c : host) {
        if (c == L':') {
            colon = true;
        } else if (!IsHexDigit(c) && c != L'.') {
            return false;
        }
    }
    return colon;
}

// A port from 1 to 65535 in decimal digits.
bool IsPort(std::wstring_view port) {
    if (port.empty() || port.size() > 5) return false;
    unsigned long value = 0;
    for (const wchar_t c : port) {
        if (!IsDigit(c)) return false;
        value = value * 10 + static_cast<unsigned long>(c - L'0');
    }
    return value >= 1 && value <= kLargestPort;
}

// Host and optional port; no user name or password before them.
bool IsAuthority(std::wstring_view authority) {
    std::wstring_view host = authority;
    const std::size_t portColon = authority.rfind(L':');
    const std::size_t bracket = authority.rfind(L']');
    if (portColon != std::wstring_view::npos &&
        (bracket == std::wstring_view::npos || portColon > bracket)) {
        if (!IsPort(authority.substr(portColon + 1))) return false;
        host = authority.substr(0, portColon);
    }
    return IsHostName(host) || IsIpLiteral(host);
}

// A character a URL's path, query or fragment may hold as it is. Quotes, angle brackets,
// backslashes and the like must be percent-encoded: a quote would end the address where a
// browser's command line quotes it. Spaces stand as they are, as hand-written addresses have
// them and browsers take them; so does text beyond ASCII, except the C1 control characters.
bool IsUrlCharacter(wchar_t c) {
    if (c >= 0x80) return c >= 0xA0;
    if (IsAsciiLetter(c) || IsDigit(c)) return true;
    return std::wstring_view(L"-._~!$&'()*+,;=:@/?#% ").find(c) != std::wstring_view::npos;
}

// Path, query and fragment: URL characters, and "%" only before two hexadecimal digits.
bool IsPathAndQuery(std::wstring_view rest) {
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (!IsUrlCharacter(rest[i])) return false;
        if (rest[i] == L'%' &&
            (i + 2 >= rest.size() || !IsHexDigit(rest[i + 1]) || !IsHexDigit(rest[i + 2]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsWebAddress(const std::wstring& address) {
    const std::wstring_view text = address;
    const std::size_t separator = text.find(kSchemeSeparator);
    if (separator == std::wstring_view::npos) return false;
    const std::wstring_view scheme = text.substr(0, separator);
    if (!EqualsAsciiNoCase(scheme, L"http") && !EqualsAsciiNoCase(scheme, L"https")) {
        return false;
    }
    const std::wstring_view afterScheme = text.substr(separator + kSchemeSeparator.size());
    const std::size_t authorityEnd = afterScheme.find_first_of(L"/?#");
    const std::wstring_view authority = afterScheme.substr(0, authorityEnd);
    if (!IsAuthority(authority)) return false;
    return authorityEnd == std::wstring_view::npos ||
           IsPathAndQuery(afterScheme.substr(authorityEnd));
}

bool OpenWebLink(const std::wstring& address) {
    const std::shared_ptr<const platform::Shell> shell = platform::GetShell();
    if (!IsWebAddress(address)) {
        shell->Refused(kOpenVerb, address);
        return false;
    }
    shell->Execute(kOpenVerb, address, L"", L"");
    return true;
}
