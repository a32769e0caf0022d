// Link-control markup, as the pages fill it and every backend reads it. Besides crashes and
// sanitizer reports it checks that no text makes more links than it opens elements, that the
// links sit where the plain text says, that escaped text reads back as itself with no link, and
// that the bare markup the Win32 link control gets has exactly the links, named in order, and no
// other element.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/TextCodec.h"
#include "ui/LinkMarkup.h"

namespace {

// The input as text: UTF-8 where it is, else one character a byte.
std::wstring AsText(std::string_view bytes) {
    if (std::optional<std::wstring> text = platform::DecodeUtf8(bytes)) return *text;
    std::wstring text;
    for (const char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return text;
}

std::size_t CountNoCase(const std::wstring& text, std::wstring_view what) {
    std::size_t count = 0;
    for (std::size_t at = 0; at + what.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < what.size() && same; ++i) {
            wchar_t c = text[at + i];
            if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
            same = c == what[i];
        }
        count += same;
    }
    return count;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring markup = AsText(std::string_view(reinterpret_cast<const char*>(data), size));

    const ui::LinkText parsed = ui::ParseLinkMarkup(markup);
    Check(parsed.links.size() <= CountNoCase(markup, L"<a"));
    Check(parsed.links.size() == parsed.linkStarts.size());
    std::size_t end = 0;
    for (std::size_t i = 0; i < parsed.links.size(); ++i) {
        const std::size_t start = parsed.linkStarts[i];
        const std::wstring& text = parsed.links[i].text;
        Check(start >= end && start <= parsed.plainText.size());
        Check(parsed.plainText.compare(start, text.size(), text) == 0);
        end = start + text.size();
    }

    const ui::LinkText escaped = ui::ParseLinkMarkup(ui::EscapeLinkMarkup(markup));
    Check(escaped.links.empty() && escaped.plainText == markup);

    // Each "<" of the bare markup opens the next link, named by its index, or closes it.
    const std::wstring bare = ui::BareLinkMarkup(markup);
    std::size_t elements = 0;
    for (std::size_t at = bare.find(L'<'); at != std::wstring::npos; at = bare.find(L'<', at + 1)) {
        const std::wstring tag = elements % 2 == 0
                                     ? L"<a id=\"" + std::to_wstring(elements / 2) + L"\">"
                                     : std::wstring(L"</a>");
        Check(bare.compare(at, tag.size(), tag) == 0);
        ++elements;
    }
    Check(elements == 2 * parsed.links.size());
    Check(ui::ParseLinkMarkup(bare).links.size() == parsed.links.size());
    return 0;
}
