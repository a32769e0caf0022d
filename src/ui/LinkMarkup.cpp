#include "ui/LinkMarkup.h"

#include <cwctype>
#include <optional>
#include <string_view>

namespace ui {

namespace {

// The entities the markup knows, and the characters they stand for.
struct Entity {
    std::wstring_view name;  // with its "&" and ";"
    wchar_t character;
};
constexpr Entity kEntities[] = {
    {L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''},
};

// What a link control that reads no entities shows for "<", so that it never opens an element.
constexpr wchar_t kInertLessThan = L'\x2039';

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

// The entity at the start of `text`, if one is there.
const Entity* EntityAt(std::wstring_view text) {
    for (const Entity& entity : kEntities) {
        if (text.substr(0, entity.name.size()) == entity.name) return &entity;
    }
    return nullptr;
}

// `raw` with its entities replaced by their characters.
std::wstring Decode(std::wstring_view raw) {
    std::wstring text;
    text.reserve(raw.size());
    while (!raw.empty()) {
        const Entity* entity = raw.front() == L'&' ? EntityAt(raw) : nullptr;
        if (entity != nullptr) {
            text += entity->character;
            raw.remove_prefix(entity->name.size());
        } else {
            text += raw.front();
            raw.remove_prefix(1);
        }
    }
    return text;
}

struct OpeningTag {
    std::wstring url;
    std::size_t end = 0;  // just behind '>'
};

// `<a>`, or `<a` with an href and an id attribute in either order, each at most once,
// starting at `at`; nothing when the tag is not complete.
std::optional<OpeningTag> ReadOpeningTag(const std::wstring& text, std::size_t at) {
    if (!StartsWithNoCase(text, at, L"<a")) return std::nullopt;
    std::size_t position = at + 2;
    OpeningTag tag;
    bool href = false;
    bool id = false;
    for (;;) {
        if (position >= text.size()) return std::nullopt;
        if (text[position] == L'>') {
            tag.end = position + 1;
            return tag;
        }
        // Spaces before each attribute, and before the end of the tag.
        if (!std::iswspace(text[position])) return std::nullopt;
        SkipSpaces(text, position);
        if (position < text.size() && text[position] == L'>') continue;
        bool* seen = nullptr;
        if (StartsWithNoCase(text, position, L"href")) {
            seen = &href;
            position += 4;
        } else if (StartsWithNoCase(text, position, L"id")) {
            seen = &id;
            position += 2;
        }
        if (seen == nullptr || *seen) return std::nullopt;
        *seen = true;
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
        if (seen == &href)
            tag.url = Decode(std::wstring_view(text).substr(position, close - position));
        position = close + 1;
    }
}

// Where the closing tag of a link whose text starts at `from` is; npos when there is none.
std::size_t FindClosingTag(const std::wstring& markup, std::size_t from) {
    for (std::size_t i = from; i < markup.size(); ++i) {
        if (markup[i] == L'<' && StartsWithNoCase(markup, i, L"</a>")) return i;
    }
    return std::wstring::npos;
}

// `text` for a reader of bare markup: nothing in it can open an element.
std::wstring Inert(std::wstring_view text) {
    std::wstring inert(text);
    for (wchar_t& c : inert) {
        if (c == L'<') c = kInertLessThan;
    }
    return inert;
}

}  // namespace

LinkText ParseLinkMarkup(const std::wstring& markup) {
    LinkText result;
    std::size_t at = 0;
    std::size_t textStart = 0;  // the undecoded text before `at` begins here
    const auto takeText = [&](std::size_t end) {
        result.plainText += Decode(std::wstring_view(markup).substr(textStart, end - textStart));
    };
    // The first closing tag after the last place searched from: each search goes on from there,
    // so a text of many opening tags is read in one pass.
    std::optional<std::size_t> nextClose;
    while (at < markup.size()) {
        if (markup[at] == L'<') {
            if (std::optional<OpeningTag> tag = ReadOpeningTag(markup, at)) {
                if (!nextClose || (*nextClose != std::wstring::npos && *nextClose < tag->end)) {
                    nextClose = FindClosingTag(markup, tag->end);
                }
                const std::size_t close = *nextClose;
                if (close != std::wstring::npos) {
                    takeText(at);
                    Link link{Decode(std::wstring_view(markup).substr(tag->end, close - tag->end)),
                              std::move(tag->url)};
                    result.linkStarts.push_back(result.plainText.size());
                    result.plainText += link.text;
                    result.links.push_back(std::move(link));
                    at = close + 4;
                    textStart = at;
                    continue;
                }
            }
        }
        ++at;
    }
    takeText(markup.size());
    return result;
}

std::wstring EscapeLinkMarkup(const std::wstring& text) {
    std::wstring escaped;
    escaped.reserve(text.size());
    for (const wchar_t c : text) {
        const Entity* entity = nullptr;
        for (const Entity& candidate : kEntities) {
            if (candidate.character == c) entity = &candidate;
        }
        if (entity != nullptr) {
            escaped += entity->name;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::wstring BareLinkMarkup(const std::wstring& markup) {
    const LinkText parsed = ParseLinkMarkup(markup);
    const std::wstring_view plain = parsed.plainText;
    std::wstring bare;
    std::size_t done = 0;
    for (std::size_t i = 0; i < parsed.links.size(); ++i) {
        const std::size_t start = parsed.linkStarts[i];
        const std::size_t length = parsed.links[i].text.size();
        bare += Inert(plain.substr(done, start - done));
        bare += L"<a id=\"" + std::to_wstring(i) + L"\">" + Inert(plain.substr(start, length)) +
                L"</a>";
        done = start + length;
    }
    bare += Inert(plain.substr(done));
    return bare;
}

}  // namespace ui
