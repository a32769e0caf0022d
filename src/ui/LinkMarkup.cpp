#include "ui/LinkMarkup.h"

#include <cwctype>
#include <optional>

namespace ui {

namespace {

bool StartsWithNoCase(const std::wstring& text, std::size_t at, const std::wstring& prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::towlower(text[at + i]) != std::towlower(prefix[i])) return false;
    }
    return true;
}

void SkipSpaces(const std::wstring& text, std::size_t& at) {
    while (at < text.size() && std::iswspace(text[at])) ++at;
}

struct OpeningTag {
    std::wstring url;
    std::size_t end = 0;  // just behind '>'
};

// `<a>` or `<a href="...">` starting at `at`; nothing when the tag is not complete.
std::optional<OpeningTag> ReadOpeningTag(const std::wstring& text, std::size_t at) {
    if (!StartsWithNoCase(text, at, L"<a")) return std::nullopt;
    std::size_t position = at + 2;
    OpeningTag tag;
    if (position < text.size() && text[position] == L'>') {
        tag.end = position + 1;
        return tag;
    }
    if (position >= text.size() || !std::iswspace(text[position])) return std::nullopt;
    SkipSpaces(text, position);
    if (!StartsWithNoCase(text, position, L"href")) return std::nullopt;
    position += 4;
    SkipSpaces(text, position);
    if (position >= text.size() || text[position] != L'=') return std::nullopt;
    ++position;
    SkipSpaces(text, position);
    if (position >= text.size() || (text[position] != L'"' && text[position] != L'\'')) {
        return std::nullopt;
    }
    const wchar_t quote = text[position++];
    const std::size_t close = text.find(quote, position);
    if (close == std::wstring::npos) return std::nullopt;
    tag.url = text.substr(position, close - position);
    position = close + 1;
    SkipSpaces(text, position);
    if (position >= text.size() || text[position] != L'>') return std::nullopt;
    tag.end = position + 1;
    return tag;
}

}  // namespace

LinkText ParseLinkMarkup(const std::wstring& markup) {
    LinkText result;
    std::size_t at = 0;
    while (at < markup.size()) {
        if (markup[at] == L'<') {
            if (const std::optional<OpeningTag> tag = ReadOpeningTag(markup, at)) {
                const std::size_t close = [&] {
                    for (std::size_t i = tag->end; i < markup.size(); ++i) {
                        if (StartsWithNoCase(markup, i, L"</a>")) return i;
                    }
                    return std::wstring::npos;
                }();
                if (close != std::wstring::npos) {
                    Link link{markup.substr(tag->end, close - tag->end), tag->url};
                    result.linkStarts.push_back(result.plainText.size());
                    result.plainText += link.text;
                    result.links.push_back(std::move(link));
                    at = close + 4;
                    continue;
                }
            }
        }
        result.plainText += markup[at++];
    }
    return result;
}

}  // namespace ui
