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
// the href (and an id, which names the link for the control alone) in double or single
// quotes, tag and attribute names in any case; anything that is not a complete link element is
// text as written. The entities &amp; &lt; &gt; &quot; and
// &apos; stand for their characters in text and addresses alike (see EscapeLinkMarkup); any
// other "&" is a character.
LinkText ParseLinkMarkup(const std::wstring& markup);

// `text` as link markup that reads back as exactly that text: the characters that could open,
// close or change a link element are written as entities. Whatever is put into a link
// control's markup from outside (a name, an address) goes through here first.
std::wstring EscapeLinkMarkup(const std::wstring& text);

// The same links and texts for a link control that reads no entities and is not given the
// addresses: each link as an element that carries only its index among the links as its id
// (`<a id="0">`, `<a id="1">`...), by which the caller looks its address up in ParseLinkMarkup's
// result; the text around and inside the links as it reads, with every "<" of it shown as "‹"
// so that no text can form an element of its own.
std::wstring BareLinkMarkup(const std::wstring& markup);

}  // namespace ui
