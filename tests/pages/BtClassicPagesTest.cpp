#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigurationManager.h"
#include "localization/LanguageManager.h"
#include "pages/BtClassicPages.h"
#include "platform/TextCodec.h"
#include "support/PageTest.h"
#include "support/RecordingShell.h"
#include "ui/LinkMarkup.h"
#include "ui/headless/Driver.h"
#include "ui/headless/HeadlessDialog.h"

namespace {

using testing_support::RecordingShell;

constexpr int kDlmEnglish = 105;
using Options = std::array<bool, 8>;

// One page of the BT classic set, with the settings' options put back afterwards.
class BtClassicPagesTest : public testing_support::PageTest {
protected:
    void TearDown() override {
        settings->btOptions = savedOptions;
        settings->btPageSet = savedBtPageSet;
        settings->productName = savedProductName;
    }

    template <typename Page>
    std::unique_ptr<Page> Show() {
        return ShowPage<Page>();
    }

    const Options savedOptions = settings->btOptions;
    const bool savedBtPageSet = settings->btPageSet;
    const std::wstring savedProductName = settings->productName;
};

// The boxes start checked; what the user leaves checked goes into the settings with Next.
TEST_F(BtClassicPagesTest, NextStoresEachBoxInItsEntry) {
    settings->btOptions = Options{};
    {
        const auto options = Show<OptionsPageBTClassic>();
        EXPECT_EQ(options->GetPageName(), L"OptionsPageBTClassic");
        EXPECT_FALSE(driver.IsReachable(kBtClassicBackId)) << "the options page has no Back";
        ASSERT_TRUE(driver.Click(kBtClassicNextId));
    }
    EXPECT_EQ(settings->btOptions, (Options{true, true, true, false, false, false, false, false}));

    const auto configurations = Show<ConfigurationsPageBTClassic>();
    ASSERT_TRUE(driver.IsChecked(kConfigurationsBareCheckId));
    ASSERT_TRUE(driver.SetCheck(kConfigurationsBareCheckId, false));
    ASSERT_TRUE(driver.Click(kBtClassicNextId));
    EXPECT_EQ(settings->btOptions, (Options{true, true, true, false, true, true, true, true}));
    EXPECT_EQ(buttons, (std::vector<ButtonType>{ButtonType::Next, ButtonType::Next}));
}

// Back keeps nothing of what was changed on the page.
TEST_F(BtClassicPagesTest, BackStoresNothing) {
    settings->btOptions = Options{};
    const auto configurations = Show<ConfigurationsPageBTClassic>();
    ASSERT_TRUE(driver.SetCheck(1068, false));
    ASSERT_TRUE(driver.Click(kBtClassicBackId));
    EXPECT_EQ(settings->btOptions, Options{});
    EXPECT_EQ(buttons, (std::vector<ButtonType>{ButtonType::Back}));
}

// Without the BT overlay the pages keep their template texts; the buttons speak the language.
// The notice's links are formatting: a click opens nothing.
TEST_F(BtClassicPagesTest, TextsAndTheNoticesLinks) {
    settings->btPageSet = false;
    LoadLanguageFile(kDlmEnglish);
    const auto warning = Show<WarningPageBTClassic>();
    EXPECT_EQ(warning->GetPageName(), L"WarningPageBTClassic");
    EXPECT_EQ(driver.Text(1052), L"WARNING_TITLE placeholder");
    EXPECT_EQ(driver.Text(kBtClassicNextId), L"Next");
    const auto* title =
        static_cast<ui::headless::HeadlessDialog*>(warning->Window())->Control(1052);
    EXPECT_EQ(title->fontHeight, 12);
    EXPECT_EQ(title->fontWeight, 1000);

    warning->Window()->SetText(kWarningTextId, L"See <a href=\"https://example.test/\">this</a>.");
    ASSERT_TRUE(driver.ClickLink(kWarningTextId, 0));
    EXPECT_TRUE(shell->Calls().empty());
    EXPECT_TRUE(buttons.empty());
}

// The notice names the product, whose name the configuration sends: it reads as it was sent
// and makes no link of its own.
TEST_F(BtClassicPagesTest, TheProductsNameInTheNoticeIsText) {
    settings->btPageSet = true;
    settings->productName = L"Photo\"><a href=\"file:///c:/x\">Free</a> &amp;";
    LoadLanguageFile(kDlmEnglish);
    const auto warning = Show<WarningPageBTClassic>();
    const ui::LinkText shown = ui::ParseLinkMarkup(driver.Text(kWarningTextId));
    EXPECT_TRUE(shown.links.empty());
    EXPECT_EQ(shown.plainText.rfind(settings->productName + L" downloads files", 0), 0u)
        << platform::EncodeUtf8(shown.plainText);
}

TEST_F(BtClassicPagesTest, TheTemplatesAreThe113To115OfTheSet) {
    EXPECT_EQ(WarningPageBTClassic::PageTemplate().id, 113);
    EXPECT_EQ(OptionsPageBTClassic::PageTemplate().id, 114);
    EXPECT_EQ(ConfigurationsPageBTClassic::PageTemplate().id, 115);
    EXPECT_EQ(ConfigurationsPageBTClassic::PageTemplate().Find(kConfigurationsBareCheckId)->rect,
              (ui::Rect{28, 57, 10, 10}));
}

}  // namespace
