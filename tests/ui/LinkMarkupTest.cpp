#include "ui/LinkMarkup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(LinkMarkup, LinksAreTakenOutOfTheTextInReadingOrder) {
    const struct {
        std::wstring markup;
        std::wstring plain;
        std::vector<ui::Link> links;
    } cases[] = {
        {L"no links", L"no links", {}},
        {L"See <a href=\"https://a.example/p\">Privacy</a> and <a "
         L"href='https://b.example'>EULA</a>.",
         L"See Privacy and EULA.",
         {{L"Privacy", L"https://a.example/p"}, {L"EULA", L"https://b.example"}}},
        {L"<A HREF = \"u\" >Upper</A>", L"Upper", {{L"Upper", L"u"}}},
        {L"<a>no target</a>", L"no target", {{L"no target", L""}}},
        {L"<a id=\"x\" href=\"u\">named</a> <a  id='y' >bare</a>",
         L"named bare",
         {{L"named", L"u"}, {L"bare", L""}}},
        {L"<a href=\"u\" href=\"v\">twice</a> <a name=\"n\">other</a>",
         L"<a href=\"u\" href=\"v\">twice</a> <a name=\"n\">other</a>",
         {}},
        // Not a complete link element: shown as written.
        {L"a < b <a href=\"x\">open", L"a < b <a href=\"x\">open", {}},
        {L"<abbr>x</abbr>", L"<abbr>x</abbr>", {}},
        {L"<a href=\"unterminated>x</a>", L"<a href=\"unterminated>x</a>", {}},
        {L"", L"", {}},
        // Entities stand for their characters, in the text, the links' texts and addresses.
        {L"A &amp; B &lt;a&gt; &quot;q&quot; &apos;s&apos;", L"A & B <a> \"q\" 's'", {}},
        {L"<a href=\"https://x.example/?a=1&amp;b=&quot;2&quot;\">&lt;b&gt;</a>",
         L"<b>",
         {{L"<b>", L"https://x.example/?a=1&b=\"2\""}}},
        // Any other "&" is a character.
        {L"Terms & Conditions &nbsp; &#60; &amp", L"Terms & Conditions &nbsp; &#60; &amp", {}},
        {L"&lt;a href=\"x\"&gt;y&lt;/a&gt;", L"<a href=\"x\">y</a>", {}},
    };
    for (const auto& c : cases) {
        const ui::LinkText parsed = ui::ParseLinkMarkup(c.markup);
        EXPECT_EQ(parsed.plainText, c.plain);
        EXPECT_EQ(parsed.links, c.links);
    }
}

// What goes in escaped comes out as the very text, and never as a link, whatever it holds.
TEST(LinkMarkup, EscapedTextReadsAsItselfAndMakesNoLink) {
    const std::wstring texts[] = {
        L"Photo\"><a href=\"file:///c:/x\">Free</a>",
        L"</a><a>",
        L"<A HREF='x'>y</A>",
        L"&amp; &lt; & &quot; ' \"",
        L"plain",
        L"",
    };
    for (const std::wstring& text : texts) {
        const std::wstring escaped = ui::EscapeLinkMarkup(text);
        EXPECT_EQ(escaped.find_first_of(L"<>\"'"), std::wstring::npos);
        const ui::LinkText parsed = ui::ParseLinkMarkup(escaped);
        EXPECT_EQ(parsed.plainText, text);
        EXPECT_TRUE(parsed.links.empty());
        // And inside a link, its text or its address.
        const ui::LinkText inLink =
            ui::ParseLinkMarkup(L"<a href=\"" + escaped + L"\">" + escaped + L"</a>");
        EXPECT_EQ(inLink.links, (std::vector<ui::Link>{{text, text}}));
    }
}

// A link control that reads no entities gets bare links, each named by its index, and a text
// that cannot open an element: the same links, in the same places, as the markup has.
TEST(LinkMarkup, BareMarkupKeepsTheLinksAndLeavesNoElementInTheText) {
    const struct {
        std::wstring markup;
        std::wstring bare;
    } cases[] = {
        {L"See <a href=\"https://a.example/\">the first</a> or <a>the second</a>.",
         L"See <a id=\"0\">the first</a> or <a id=\"1\">the second</a>."},
        {L"&lt;a href=\"file:///c:/x\"&gt;x&lt;/a&gt; <a href=\"u\">a &lt;/a&gt; b</a>",
         L"\x2039"
         L"a href=\"file:///c:/x\">x\x2039/a> <a id=\"0\">a \x2039/a> b</a>"},
        {L"a < b", L"a \x2039 b"},
        {L"no links", L"no links"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        const std::wstring bare = ui::BareLinkMarkup(c.markup);
        EXPECT_EQ(bare, c.bare);
        const ui::LinkText original = ui::ParseLinkMarkup(c.markup);
        const ui::LinkText reread = ui::ParseLinkMarkup(bare);
        ASSERT_EQ(reread.links.size(), original.links.size());
        EXPECT_EQ(reread.linkStarts, original.linkStarts);
    }
}

}  // namespace
