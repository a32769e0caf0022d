// Link markup and rich-text URLs as Qt rich text: what is a link, what is text, and that no
// text is ever taken for markup. What counts as a link is ParseLinkMarkup's, as in every
// backend.

#include <gtest/gtest.h>

#include "ui/qt/QtRichText.h"

namespace {

struct MarkupCase {
    const char* name;
    std::wstring markup;
    std::wstring html;
    std::vector<std::wstring> urls;
};

void PrintTo(const MarkupCase& c, std::ostream* out) {
    *out << c.name;
}

class QtRichTextOfLinks : public testing::TestWithParam<MarkupCase> {};

TEST_P(QtRichTextOfLinks, EscapesTheTextAndNumbersTheLinks) {
    const MarkupCase& c = GetParam();
    const ui::qt::RichText rich = ui::qt::LinkMarkupToRichText(c.markup);
    EXPECT_EQ(rich.html.toStdWString(), c.html);
    EXPECT_EQ(rich.urls, c.urls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtRichTextOfLinks,
    testing::Values(
        MarkupCase{"PlainText", L"Accept", L"Accept", {}}, MarkupCase{"Empty", L"", L"", {}},
        MarkupCase{"LinkWithUrl",
                   L"the <a href=\"https://example.com/eula\">License Agreement</a>.",
                   L"the <a href=\"0\">License Agreement</a>.",
                   {L"https://example.com/eula"}},
        MarkupCase{"LinkWithoutUrl", L"<a>Privacy</a>", L"<a href=\"0\">Privacy</a>", {L""}},
        MarkupCase{"TwoLinks",
                   L"<a href=\"u1\">one</a> and <a href=\"u2\">two</a>",
                   L"<a href=\"0\">one</a> and <a href=\"1\">two</a>",
                   {L"u1", L"u2"}},
        MarkupCase{"LinkTextAlsoBeforeTheLink",
                   L"Licence: <a href=\"u\">Licence</a>",
                   L"Licence: <a href=\"0\">Licence</a>",
                   {L"u"}},
        MarkupCase{"AnyCaseAndSingleQuotes",
                   L"<A HREF='https://e.com/?a=1&b=\"2\"'>Terms</A>",
                   L"<a href=\"0\">Terms</a>",
                   {L"https://e.com/?a=1&b=\"2\""}},
        MarkupCase{"TextOutsideLinksIsEscaped",
                   L"a < b && c > \"d\"",
                   L"a &lt; b &amp;&amp; c &gt; &quot;d&quot;",
                   {}},
        MarkupCase{"OtherTagsAreText",
                   L"<b>bold</b> <abbr>x</abbr> <a",
                   L"&lt;b&gt;bold&lt;/b&gt; &lt;abbr&gt;x&lt;/abbr&gt; &lt;a",
                   {}},
        MarkupCase{"ClosingTagOutsideALinkIsText", L"x</a>y", L"x&lt;/a&gt;y", {}},
        MarkupCase{"LinkTextIsEscaped",
                   L"<a href=\"u\">1 < 2 & 3</a>",
                   L"<a href=\"0\">1 &lt; 2 &amp; 3</a>",
                   {L"u"}},
        MarkupCase{"UnclosedLinkIsText",
                   L"see <a href=\"u\">the rest",
                   L"see &lt;a href=&quot;u&quot;&gt;the rest",
                   {}},
        MarkupCase{"LineBreaks", L"one\r\ntwo\nthree\rfour", L"one<br>two<br>three<br>four", {}},
        MarkupCase{"SpacesKeepTheirWidth", L" a  b   c", L"&nbsp;a &nbsp;b &nbsp;&nbsp;c", {}},
        MarkupCase{"NonLatinText",
                   L"Za\x017c\x00f3\x0142\x0107 <a href=\"u\">\x0434\x0430</a>",
                   L"Za\x017c\x00f3\x0142\x0107 <a href=\"0\">\x0434\x0430</a>",
                   {L"u"}}),
    [](const testing::TestParamInfo<MarkupCase>& info) { return info.param.name; });

TEST(QtRichTextHrefs, NameTheirUrls) {
    const std::vector<std::wstring> urls{L"https://a", L""};
    EXPECT_EQ(ui::qt::UrlOfHref(urls, "0"), L"https://a");
    EXPECT_EQ(ui::qt::UrlOfHref(urls, "1"), L"");
    EXPECT_EQ(ui::qt::UrlOfHref(urls, "2"), L"");
    EXPECT_EQ(ui::qt::UrlOfHref(urls, "-1"), L"");
    EXPECT_EQ(ui::qt::UrlOfHref(urls, "https://a"), L"");
}

struct UrlCase {
    const char* name;
    std::wstring text;
    std::vector<std::wstring> urls;
    std::vector<std::size_t> starts;
};

void PrintTo(const UrlCase& c, std::ostream* out) {
    *out << c.name;
}

class QtUrlDetection : public testing::TestWithParam<UrlCase> {};

TEST_P(QtUrlDetection, FindsTheUrls) {
    const UrlCase& c = GetParam();
    const ui::LinkText detected = ui::qt::DetectUrls(c.text);
    EXPECT_EQ(detected.plainText, c.text);
    std::vector<std::wstring> urls;
    for (const ui::Link& link : detected.links) {
        EXPECT_EQ(link.text, link.url);
        urls.push_back(link.url);
    }
    EXPECT_EQ(urls, c.urls);
    EXPECT_EQ(detected.linkStarts, c.starts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtUrlDetection,
    testing::Values(UrlCase{"NoUrl", L"END USER LICENSE AGREEMENT", {}, {}},
                    UrlCase{"Empty", L"", {}, {}},
                    UrlCase{"UrlInText",
                            L"Read the terms at https://example.com/terms before you install.",
                            {L"https://example.com/terms"},
                            {18}},
                    UrlCase{"TrailingPunctuationIsNotPartOfIt",
                            L"See www.example.com. Or (http://e.org/a?b=1&c=2), mailto:x@e.org!",
                            {L"www.example.com", L"http://e.org/a?b=1&c=2", L"mailto:x@e.org"},
                            {4, 25, 50}},
                    UrlCase{"AtTheStartAndEndOfLines",
                            L"ftp://e.org/f\r\nfile://tmp/x",
                            {L"ftp://e.org/f", L"file://tmp/x"},
                            {0, 15}},
                    UrlCase{"AnyCase", L"HTTPS://E.COM/X", {L"HTTPS://E.COM/X"}, {0}},
                    UrlCase{"InsideAWordIsNoUrl", L"nothttp://e.com and xwww.e.com", {}, {}},
                    UrlCase{"ASchemeAloneIsNoUrl", L"http:// and www.", {}, {}},
                    UrlCase{"EndsAtAngleBracketsAndQuotes",
                            L"<https://e.com/a>\"https://e.com/b\"",
                            {L"https://e.com/a", L"https://e.com/b"},
                            {1, 18}},
                    // Positions count characters, also past those Qt stores as two UTF-16 units.
                    UrlCase{"AfterCharactersOutsideTheBasicPlane",
                            L"\U0001F600 https://e.com",
                            {L"https://e.com"},
                            {2}}),
    [](const testing::TestParamInfo<UrlCase>& info) { return info.param.name; });

TEST(QtUrlDetectionRichText, EscapesTheTextAroundTheLinks) {
    const ui::qt::RichText rich =
        ui::qt::ToRichText(ui::qt::DetectUrls(L"1 < 2 & https://e.com/?a=1&b=2\r\nend"));
    EXPECT_EQ(rich.html.toStdWString(),
              L"1 &lt; 2 &amp; <a href=\"0\">https://e.com/?a=1&amp;b=2</a><br>end");
    EXPECT_EQ(rich.urls, std::vector<std::wstring>{L"https://e.com/?a=1&b=2"});
}

}  // namespace
