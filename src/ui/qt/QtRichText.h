#pragma once

#include <QString>
#include <string>
#include <vector>

#include "ui/LinkMarkup.h"

namespace ui::qt {

// Qt rich text for a text with links. The text is escaped, so nothing of it is taken for
// markup; line breaks (CR LF, LF, CR) become <br> and runs of spaces keep their width. Each
// link's href is its index in `urls`, so a link without a URL stays clickable and every URL
// comes back exactly as written, whatever Qt would make of it as a QUrl.
struct RichText {
    QString html;
    std::vector<std::wstring> urls;
};
RichText ToRichText(const LinkText& text);

// A link control's markup (see ParseLinkMarkup) as Qt rich text.
RichText LinkMarkupToRichText(const std::wstring& markup);

// The URL of the link whose href `ToRichText` wrote, or empty when `href` names none.
std::wstring UrlOfHref(const std::vector<std::wstring>& urls, const QString& href);

// Plain text with the URLs in it as links, as a rich-edit control with automatic URL detection
// shows it: a run starting with a scheme (http://, https://, ftp://, file://, mailto:) or
// "www." after a character that is no letter, digit, '@' or '.', up to the next space, <, > or
// ", without trailing punctuation. Each link's URL is its text.
LinkText DetectUrls(const std::wstring& text);

}  // namespace ui::qt
