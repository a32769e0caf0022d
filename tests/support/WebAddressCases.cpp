#include "support/WebAddressCases.h"

namespace testing_support {

const std::vector<WebAddressCase>& WebAddressCases() {
    static const std::vector<WebAddressCase> cases = {
        {L"https://partner.example/privacy", true, "https"},
        {L"http://partner.example", true, "http, no path"},
        {L"HTTPS://PARTNER.EXAMPLE/Terms", true, "the scheme in upper case"},
        {L"hTtP://partner.example:8080/a?b=c&d=e#f", true, "a port, a query and a fragment"},
        {L"https://127.0.0.1/privacy", true, "an IPv4 address"},
        {L"https://[2001:db8::1]:443/privacy", true, "an IPv6 address"},
        {L"https://partner.example./x%20y", true, "a fully qualified host, an escape"},
        {L"file:///C:/Windows/System32/calc.exe", false, "a file URL"},
        {L"FILE://server/share/setup.exe", false, "a file URL to a share"},
        {L"javascript:alert(1)", false, "a script"},
        {L"javascript:'http://partner.example/'", false, "a script naming a web address"},
        {L"C:\\Windows\\System32\\calc.exe", false, "a local path"},
        {L"\\\\server\\share\\setup.exe", false, "a share"},
        {L"ms-settings:privacy", false, "a settings page"},
        {L"mailto:someone@partner.example", false, "mail"},
        {L"httpx://partner.example/", false, "another scheme starting like http"},
        {L"http:partner.example/privacy", false, "no slashes"},
        {L"http:/partner.example/privacy", false, "one slash"},
        {L"http:\\\\partner.example\\privacy", false, "backslashes"},
        {L"//partner.example/privacy", false, "no scheme"},
        {L" https://partner.example/", false, "a space before the scheme"},
        {L"https://", false, "no host"},
        {L"https:///privacy", false, "an empty host"},
        {L"https://:443/", false, "a port without a host"},
        {L"https://partner..example/", false, "an empty label"},
        {L"https://user:secret@partner.example/", false, "a user and password"},
        {L"https://partner.example@evil.example/", false, "a host in front of the host"},
        {L"https://partner.example\\@evil.example/", false, "a backslash in the host"},
        {L"https://partner.example:0/", false, "port 0"},
        {L"https://partner.example:65536/", false, "a port past 65535"},
        {L"https://partner.example:/", false, "an empty port"},
        {L"https://partner.example/\" --new-window \"file:///C:/x", false,
         "a quote, which would end the address on a command line"},
        {L"https://partner.example/a\tb", false, "a control character"},
        {L"https://partner.example/100%", false, "a lone percent sign"},
        {L"", false, "empty"},
    };
    return cases;
}

}  // namespace testing_support
