#pragma once

#include <string>
#include <vector>

namespace ui {

// One link of a link control's text.
struct Link {
    std::wstring text;
    std::wstring url;  // the href; empty for <a> without one
    friend bool operator==(const Link&, const Link&) = default;
};

// Link-control text taken apart: what the user reads, and the links in it in reading order.
struct LinkText {
    std::wstring plainText;
    std::vector<Link> links;
};

// Reads `<a href="URL">text</a>` and `<a>text</a>` the way the platform's link control does:
// the href in double or single quotes, tag and attribute names in any case; anything that is
// not a complete link element is text as written.
LinkText ParseLinkMarkup(const std::wstring& markup);

}  // namespace ui
