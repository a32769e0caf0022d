#pragma once

#include <cstddef>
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
    // Where each link's text begins in `plainText`, in the order of `links`: what a backend
    // that draws the links needs to tell them from the text around them.
    std::vector<std::size_t> linkStarts;
};

// Reads `<a href="URL">text</a>` and `<a>text</a>` the way the platform's link control does:
// the href in double or single quotes, tag and attribute names in any case; anything that is
// not a complete link element is text as written.
LinkText ParseLinkMarkup(const std::wstring& markup);

}  // namespace ui
