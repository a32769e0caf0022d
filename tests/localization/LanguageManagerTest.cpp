#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <map>
#include <memory>
#include <string>

#include "app/ConfigurationManager.h"
#include "localization/LanguageManager.h"
#include "support/RecordingMessageBoxes.h"
#include "ui/LinkMarkup.h"

namespace {

using Texts = std::map<std::string, std::string>;

TEST(ReferenceResolution, ReferencesAreReplacedByTheTextsTheyName) {
    const struct {
        const char* what;
        Texts texts;
        Texts resolved;
    } cases[] = {
        {"plain and unknown references",
         {{"A", "Click {B}."}, {"B", "Next"}, {"C", "{UNKNOWN} stays"}},
         {{"A", "Click Next."}, {"B", "Next"}, {"C", "{UNKNOWN} stays"}}},
        {"references inside inserted text, in either key order",
         {{"A", "<{B}>"}, {"B", "[{C}]"}, {"C", "x"}, {"Z", "({A})"}},
         {{"A", "<[x]>"}, {"B", "[x]"}, {"C", "x"}, {"Z", "(<[x]>)"}}},
        {"the first closing brace ends a reference",
         {{"A", "{a {B}} and {B}"}, {"B", "b"}},
         {{"A", "{a {B}} and b"}, {"B", "b"}}},
        {"an unclosed brace ends the scan",
         {{"A", "{B} then {B"}, {"B", "b"}},
         {{"A", "b then {B"}, {"B", "b"}}},
        {"an empty text inserts nothing", {{"A", "[{B}]"}, {"B", ""}}, {{"A", "[]"}, {"B", ""}}},
        {"a brace the insertion brings pairs with one after it",
         {{"A", "{B}C}"}, {"B", "{"}, {"C", "c"}},
         {{"A", "c"}, {"B", "{"}, {"C", "c"}}},
    };
    for (const auto& c : cases) {
        Texts texts = c.texts;
        ResolveReferences(texts);
        EXPECT_EQ(texts, c.resolved) << c.what;
    }
}

TEST(ReferenceResolution, TextsThatReferToThemselvesEnd) {
    Texts texts = {{"PRODUCT_TITLE", "Quorvane {PRODUCT_TITLE}"},
                   {"A", "a{B}"},
                   {"B", "b{A}"},
                   {"C", "c{D}{D}"},
                   {"D", "d{C}"},
                   {"E", "{A}!"}};
    ResolveReferences(texts);
    EXPECT_EQ(texts["PRODUCT_TITLE"], "Quorvane {PRODUCT_TITLE}");
    EXPECT_EQ(texts["A"], "ab{A}");
    EXPECT_EQ(texts["B"], "bab{A}") << "inserts A as it already stands";
    EXPECT_EQ(texts["C"], "cd{C}d{C}");
    EXPECT_EQ(texts["E"], "ab{A}!");
}

TEST(ReferenceResolution, TextsThatDoubleAtEveryStepStopGrowing) {
    Texts texts;
    for (int i = 0; i < 24; ++i) {
        texts["K" + std::to_string(i)] =
            "{K" + std::to_string(i + 1) + "}{K" + std::to_string(i + 1) + "}";
    }
    texts["K24"] = "0123456789";
    ResolveReferences(texts);
    EXPECT_LE(texts["K0"].size(), 64u * 1024u);
    EXPECT_NE(texts["K0"].find("0123456789"), std::string::npos);
}

// The product title and page set come from the process's settings; each test puts them back.
class LoadTextsTest : public ::testing::Test {
protected:
    void TearDown() override {
        settings->productName = savedProductName;
        settings->btPageSet = savedBtPageSet;
    }
    bool Load(const char* xml) {
        tinyxml2::XMLDocument document;
        EXPECT_EQ(document.Parse(xml), tinyxml2::XML_SUCCESS);
        return languages->LoadTexts(document);
    }

    testing_support::RecordingMessageBoxes boxes;
    std::shared_ptr<ConfigurationManager> settings = ConfigurationManager::Instance();
    const std::wstring savedProductName = settings->productName;
    const bool savedBtPageSet = settings->btPageSet;
    std::shared_ptr<LanguageManager> languages = std::make_shared<LanguageManager>(settings);
};

TEST_F(LoadTextsTest, TheProductTitleComesFirstAndTextsReferToIt) {
    settings->productName = L"Quorvane \x00e9dition {BUTTON_NEXT}";
    ASSERT_TRUE(
        Load("<?xml version='1.0' encoding='utf-8'?><Locale name='en_US'>"
             "<!-- welcome --><WELCOME_TEXT>This will download {PRODUCT_TITLE}.</WELCOME_TEXT>"
             "<BUTTON_NEXT>Next</BUTTON_NEXT>"
             "<PAGE_FINISH_TITLE>Thank you.&#13;&#10;Done.</PAGE_FINISH_TITLE>"
             "<PRODUCT_DISCLAIMER>&lt;a href=\"[PACKAGE_EULA_URL]\"&gt;[PACKAGE_NAME]&lt;/a&gt;"
             "</PRODUCT_DISCLAIMER></Locale>"));
    EXPECT_EQ(languages->GetText("WELCOME_TEXT"), L"This will download Quorvane \x00e9dition Next.")
        << "a reference inside the product title is resolved too";
    EXPECT_EQ(languages->GetText("PAGE_FINISH_TITLE"), L"Thank you.\r\nDone.");
    EXPECT_EQ(languages->GetText("PRODUCT_DISCLAIMER"),
              L"<a href=\"[PACKAGE_EULA_URL]\">[PACKAGE_NAME]</a>")
        << "the offer's markers are left for the offer page";
    EXPECT_EQ(languages->GetText("MISSING"), L"");
    EXPECT_TRUE(boxes.Texts().empty());
}

// The product title is plain text everywhere; in a link control's markup it stands escaped, so
// a configured name cannot add or bend a link there.
TEST_F(LoadTextsTest, LinkMarkupTakesTheProductTitleAsText) {
    settings->productName = L"Quorvane\"><a href=\"file:///c:/x\">free</a> & <b>co</b>";
    ASSERT_TRUE(
        Load("<Locale name='en_US'><WARNING_TEXT>{PRODUCT_TITLE} reads "
             "&lt;a href=\"https://q.example/\"&gt;{LINK}&lt;/a&gt;.</WARNING_TEXT>"
             "<LINK>this</LINK></Locale>"));
    const ui::LinkText markup = ui::ParseLinkMarkup(languages->GetLinkMarkup("WARNING_TEXT"));
    EXPECT_EQ(markup.links, (std::vector<ui::Link>{{L"this", L"https://q.example/"}}));
    EXPECT_EQ(markup.plainText, settings->productName + L" reads this.");
    EXPECT_EQ(languages->GetText("PRODUCT_TITLE"), settings->productName);
    EXPECT_EQ(languages->GetText("WARNING_TEXT"),
              settings->productName + L" reads <a href=\"https://q.example/\">this</a>.")
        << "other controls show the name as it is";
    EXPECT_EQ(languages->GetLinkMarkup("LINK"), L"this");
    EXPECT_EQ(languages->GetLinkMarkup("MISSING"), L"");
}

TEST_F(LoadTextsTest, AProductTitleThatNamesItselfEnds) {
    settings->productName = L"{PRODUCT_TITLE}";
    ASSERT_TRUE(Load("<Locale name='en_US'><A>[{PRODUCT_TITLE}]</A></Locale>"));
    EXPECT_EQ(languages->GetText("A"), L"[{PRODUCT_TITLE}]");
}

TEST_F(LoadTextsTest, AnElementWithoutTextStopsTheLoadWithTheTextsBeforeIt) {
    EXPECT_FALSE(Load("<Locale name='en_US'><A>a</A><B/><C>c</C></Locale>"));
    EXPECT_EQ(languages->GetText("A"), L"a");
    EXPECT_EQ(languages->GetText("C"), L"");
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::wstring>{
                  L"Failed to parse language xml file, error code: No name or text attribute"}));
}

TEST_F(LoadTextsTest, ADocumentWithoutLocaleLeavesTheTextsAsTheyWere) {
    ASSERT_TRUE(Load("<Locale name='en_US'><A>a</A></Locale>"));
    EXPECT_FALSE(Load("<Language name='en_US'><A>b</A></Language>"));
    EXPECT_EQ(languages->GetText("A"), L"a");
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::wstring>{
                  L"Failed to parse language xml file, error code: No Locale element"}));
}

TEST_F(LoadTextsTest, TextThatIsNotUtf8ReadsAsNoText) {
    ASSERT_TRUE(Load("<Locale name='x'><A>\xC3\x28</A></Locale>"));
    EXPECT_EQ(languages->GetText("A"), L"");
}

// The platform's names of the languages, as the list shows them.
TEST(NativeLanguageName, LanguagesAreNamedInThemselves) {
    const struct {
        const wchar_t* locale;
        const wchar_t* name;
    } cases[] = {
        {L"de-DE", L"Deutsch"},
        {L"en_US", L"English"},  // refused with "_": its first two letters name it
        {L"es", L"espa\x00f1ol"},
        {L"pt_BR", L"portugu\x00eas"},
        {L"pl", L"polski"},
        {L"cs",
         L"\x010d"
         L"e\x0161tina"},
        {L"da", L"dansk"},
        {L"fi", L"suomi"},
        {L"fr",
         L"fran\x00e7"
         L"ais"},
        {L"it", L"italiano"},
        {L"nl", L"Nederlands"},
        {L"ru", L"\x0440\x0443\x0441\x0441\x043a\x0438\x0439"},
        {L"tr",
         L"T\x00fcrk\x00e7"
         L"e"},
        {L"qq_ZZ", L"qq_ZZ"},  // unknown either way: the name itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageManager::NativeLanguageName(c.locale), c.name) << c.locale;
}

}  // namespace
