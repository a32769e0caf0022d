#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ConfigurationManager.h"
#include "localization/LanguageManager.h"
#include "pages/LicensePageIsv.h"
#include "support/PageTest.h"
#include "support/RecordingShell.h"
#include "support/WebAddressCases.h"
#include "ui/LinkMarkup.h"
#include "ui/headless/Driver.h"
#include "ui/headless/HeadlessDialog.h"

namespace {

using testing_support::RecordingShell;

constexpr int kIsvEnglish = 101;

// A language whose disclaimer uses each marker twice.
constexpr const char* kDoubleMarkers = R"(<Locale>
  <LICENSE_DISCLAIMER>&lt;a href="[LICENSE_TOS_URL]"&gt;Terms&lt;/a&gt; [LICENSE_TOS_URL] &lt;a href="[LICENSE_PRIVACY_URL]"&gt;Privacy&lt;/a&gt; [LICENSE_PRIVACY_URL]</LICENSE_DISCLAIMER>
</Locale>)";
constexpr const char* kNoMarkers = R"(<Locale>
  <LICENSE_DISCLAIMER>Read the &lt;a&gt;terms&lt;/a&gt; first.</LICENSE_DISCLAIMER>
</Locale>)";

// The license page, for the product a test sets up.
class LicensePageTest : public testing_support::PageTest {
protected:
    void SetUp() override {
        settings->productCtu = L"https://quorvane.example/terms";
        settings->productCp = L"https://quorvane.example/privacy";
    }
    void TearDown() override {
        settings->productCtu = savedCtu;
        settings->productCp = savedCp;
    }

    std::unique_ptr<LicensePageIsv> Show() { return ShowPage<LicensePageIsv>(); }

    const std::wstring savedCtu = settings->productCtu;
    const std::wstring savedCp = settings->productCp;
};

// No language file has the license texts: the page keeps its own, with the product's addresses
// in the disclaimer's links, and the buttons of the installer's English file.
TEST_F(LicensePageTest, TheTemplateTextsCarryTheProductsAddresses) {
    LoadLanguageFile(kIsvEnglish);
    const auto page = Show();
    EXPECT_EQ(page->GetPageName(), L"LicensePage");
    EXPECT_EQ(page->Template().id, 112);
    EXPECT_EQ(driver.Text(kLicenseTitleId), L"License Agreement");
    EXPECT_EQ(driver.Text(kLicenseDisclaimerId),
              L"By clicking \"Agree\" you accept the <a "
              L"href=\"https://quorvane.example/terms\">Terms of Service</a> and the <a "
              L"href=\"https://quorvane.example/privacy\">Privacy Policy</a>.");
    const auto* title =
        static_cast<ui::headless::HeadlessDialog*>(page->Window())->Control(kLicenseTitleId);
    EXPECT_EQ(title->fontHeight, 12);
    EXPECT_EQ(title->fontWeight, 1000);

    ASSERT_TRUE(driver.ClickLink(kLicenseDisclaimerId, 1));
    EXPECT_EQ(shell->Calls(), (std::vector<RecordingShell::Call>{
                                  {L"open", L"https://quorvane.example/privacy", L"", L""}}));
}

TEST_F(LicensePageTest, EveryMarkerIsReplacedAndATextWithoutThemStaysAsItIs) {
    LoadLanguage(kDoubleMarkers);
    auto page = Show();
    EXPECT_EQ(driver.Text(kLicenseDisclaimerId),
              L"<a href=\"https://quorvane.example/terms\">Terms</a> "
              L"https://quorvane.example/terms <a "
              L"href=\"https://quorvane.example/privacy\">Privacy</a> "
              L"https://quorvane.example/privacy");
    page.reset();
    LoadLanguage(kNoMarkers);
    page = Show();
    EXPECT_EQ(driver.Text(kLicenseDisclaimerId), L"Read the <a>terms</a> first.");
    // A link without an address opens nothing.
    ASSERT_TRUE(driver.ClickLink(kLicenseDisclaimerId, 0));
    EXPECT_TRUE(shell->Calls().empty());
}

TEST_F(LicensePageTest, OnlyWebAddressesAreOpened) {
    for (const auto& c : testing_support::WebAddressCases()) {
        SCOPED_TRACE(c.why);
        settings->productCtu = c.address;
        const std::size_t calls = shell->Calls().size();
        const std::size_t refusals = shell->Refusals().size();
        const auto page = Show();
        ASSERT_TRUE(driver.ClickLink(kLicenseDisclaimerId, 0));
        EXPECT_EQ(shell->Calls().size() - calls, c.opened ? 1u : 0u);
        EXPECT_EQ(shell->Refusals().size() - refusals, c.opened ? 0u : 1u);
        EXPECT_EQ(c.opened ? shell->Calls().back().file : shell->Refusals().back(), c.address);
    }
}

// The product's addresses are text in the disclaimer's markup: a quote or a tag in them adds
// no link and bends neither.
TEST_F(LicensePageTest, AnAddressCannotAddOrBendALink) {
    const std::wstring addresses[] = {
        L"https://quorvane.example/terms\"><a href=\"file:///c:/x\">x</a>",
        L"https://quorvane.example/terms' onclick='x",
        L"https://quorvane.example/t?a=1&amp;b=<2>",
    };
    for (const std::wstring& terms : addresses) {
        settings->productCtu = terms;
        const auto page = Show();
        EXPECT_EQ(
            ui::ParseLinkMarkup(driver.Text(kLicenseDisclaimerId)).links,
            (std::vector<ui::Link>{{L"Terms of Service", terms},
                                   {L"Privacy Policy", L"https://quorvane.example/privacy"}}));
    }
}

// A language chosen after the page was made brings its own disclaimer; its markers are filled in
// too, so no link leads to a bare marker.
TEST_F(LicensePageTest, ALaterLanguageGetsTheAddressesToo) {
    const auto page = Show();
    LoadLanguage(kDoubleMarkers);
    page->Localize();
    EXPECT_EQ(driver.Text(kLicenseDisclaimerId).find(L"[LICENSE_"), std::wstring::npos);
}

TEST_F(LicensePageTest, AgreeGoesOnAndBackGoesBack) {
    const auto page = Show();
    ASSERT_TRUE(driver.Click(kLicenseAgreeId));
    ASSERT_TRUE(driver.Click(kLicenseBackId));
    EXPECT_EQ(buttons, (std::vector<ButtonType>{ButtonType::Next, ButtonType::Back}));
}

}  // namespace
