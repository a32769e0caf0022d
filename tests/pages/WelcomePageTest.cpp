#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/ResourceImage.h"
#include "app/CStaticFromImage.h"
#include "app/ConfigurationManager.h"
#include "localization/LanguageManager.h"
#include "pages/WelcomePageIsv.h"
#include "platform/Services.h"
#include "support/PageTest.h"
#include "support/RecordingShell.h"
#include "support/WebAddressCases.h"
#include "ui/headless/Driver.h"

namespace {

using testing_support::RecordingShell;

constexpr int kDlmEnglish = 105;
constexpr int kIsvEnglish = 101;

// The welcome page, for the page set and product a test sets up.
class WelcomePageTest : public testing_support::PageTest {
protected:
    void TearDown() override {
        settings->wizardType = saved.wizardType;
        settings->productName = saved.productName;
        settings->productCp = saved.productCp;
        settings->productCtu = saved.productCtu;
        settings->privacyPolicyUrl = saved.privacyPolicyUrl;
        settings->mainImage = saved.mainImage;
    }

    // The page as the wizard makes it once the configuration is there, shown.
    std::unique_ptr<WelcomePageIsv> Show(int wizardType) {
        settings->wizardType = wizardType;
        return ShowPage<WelcomePageIsv>();
    }

    struct Saved {
        int wizardType;
        std::wstring productName, productCp, productCtu, privacyPolicyUrl;
        std::shared_ptr<ui::Image> mainImage;
    };
    const Saved saved{settings->wizardType, settings->productName,      settings->productCp,
                      settings->productCtu, settings->privacyPolicyUrl, settings->mainImage};
};

TEST_F(WelcomePageTest, EachPageSetGreetsWithItsOwnEnglishTexts) {
    struct Case {
        int wizardType;
        int languageFile;
        const wchar_t* welcomeText;
    };
    for (const Case& c : {
             Case{kWizardTypeDlm, kDlmEnglish,
                  L"This will download Quorvane Photo Studio on your computer. Click \"Next\" to "
                  L"continue."},
             Case{kWizardTypeIsv, kIsvEnglish,
                  L"This will install Quorvane Photo Studio on your computer. Click \"Next\" to "
                  L"continue."},
         }) {
        SCOPED_TRACE(c.wizardType);
        settings->productName = L"Quorvane Photo Studio";
        settings->productCp = L"https://quorvane.example/privacy";
        settings->productCtu = L"https://quorvane.example/terms";
        settings->privacyPolicyUrl = L"https://tarnwick.example/privacy";
        LoadLanguageFile(c.languageFile);
        const auto page = Show(c.wizardType);
        EXPECT_EQ(page->GetPageName(), L"WelcomePage");
        EXPECT_EQ(driver.Text(kWelcomeTitleId), L"Welcome to");
        EXPECT_EQ(driver.Text(kWelcomeProductTitleId), L"Quorvane Photo Studio");
        EXPECT_EQ(driver.Text(kWelcomeTextId), c.welcomeText);
        EXPECT_EQ(driver.Text(kWelcomePrivacyLinkId), L"Privacy Policy");
        EXPECT_EQ(driver.Text(kWelcomeTermsLinkId), L"End User License Agreement");
        EXPECT_EQ(driver.Text(kWelcomeSdkLinkId), L"License");
        EXPECT_EQ(driver.Text(kWelcomeNextId), L"Next");
    }
}

// The English files word both links alike, so a language that tells them apart shows which
// key the page took.
TEST_F(WelcomePageTest, TheTermsLinkIsTermsOfServiceInTheDownloadManagerAndALicenceOtherwise) {
    struct Case {
        int wizardType;
        const wchar_t* termsLink;
    };
    for (const Case& c :
         {Case{kWizardTypeDlm, L"Terms of Service"}, Case{kWizardTypeIsv, L"Licence Agreement"},
          Case{kWizardTypeUnknown, L"Licence Agreement"}}) {
        SCOPED_TRACE(c.wizardType);
        settings->productCtu = L"https://quorvane.example/terms";
        LoadLanguage(
            "<Locale name='en_GB'><TOS_LINK>Terms of Service</TOS_LINK>"
            "<EULA_LINK>Licence Agreement</EULA_LINK></Locale>");
        const auto page = Show(c.wizardType);
        EXPECT_EQ(driver.Text(kWelcomeTermsLinkId), c.termsLink);
    }
}

TEST_F(WelcomePageTest, ThePictureIsTheProductsIconInTheDownloadManagerAndTheWizardsOwnOtherwise) {
    const std::shared_ptr<ui::Image> wizardPicture =
        LoadImageFromResource(nullptr, kImageBlobId, kImageBlobType);
    ASSERT_NE(wizardPicture, nullptr);
    const auto icon = std::make_shared<ui::Image>(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'});
    struct Case {
        int wizardType;
        std::shared_ptr<ui::Image> mainImage;
        // Null: the wizard's own picture.
        std::shared_ptr<ui::Image> shown;
        bool wizardsOwn;
    };
    for (const Case& c :
         {Case{kWizardTypeDlm, icon, icon, false},
          // The icon could not be fetched: the control stays empty.
          Case{kWizardTypeDlm, nullptr, nullptr, false}, Case{kWizardTypeIsv, icon, nullptr, true},
          Case{kWizardTypeIsv, nullptr, nullptr, true}}) {
        SCOPED_TRACE(c.wizardType);
        settings->mainImage = c.mainImage;
        const auto page = Show(c.wizardType);
        const std::shared_ptr<const ui::Image> shown = driver.ImageOf(kWelcomeImageId);
        if (c.wizardsOwn) {
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->Bytes(), wizardPicture->Bytes());
        } else {
            EXPECT_EQ(shown, c.shown);
        }
    }
}

TEST_F(WelcomePageTest, EachLinkOpensItsOwnTargetAsGivenAndNextGoesOn) {
    settings->productCp = L"https://quorvane.example/privacy?lang=en&ref=setup";
    settings->productCtu = L"https://quorvane.example/t\x00e9rms#section 2";
    settings->privacyPolicyUrl = L"http://tarnwick.example/privacy";
    LoadLanguageFile(kDlmEnglish);
    const auto page = Show(kWizardTypeDlm);

    ASSERT_TRUE(driver.Click(kWelcomeSdkLinkId));
    ASSERT_TRUE(driver.Click(kWelcomePrivacyLinkId));
    ASSERT_TRUE(driver.Click(kWelcomeTermsLinkId));
    EXPECT_TRUE(buttons.empty()) << "a link keeps the user on the page";
    ASSERT_TRUE(driver.Click(kWelcomeNextId));

    EXPECT_EQ(shell->Calls(),
              (std::vector<RecordingShell::Call>{
                  {L"open", L"http://tarnwick.example/privacy", L"", L""},
                  {L"open", L"https://quorvane.example/privacy?lang=en&ref=setup", L"", L""},
                  {L"open", L"https://quorvane.example/t\x00e9rms#section 2", L"", L""}}));
    EXPECT_EQ(buttons, (std::vector<ButtonType>{ButtonType::Next}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(WelcomePageTest, OnlyWebAddressesAreOpened) {
    LoadLanguageFile(kIsvEnglish);
    for (const auto& c : testing_support::WebAddressCases()) {
        if (c.address.empty()) continue;  // hides the link (below)
        SCOPED_TRACE(c.why);
        settings->productCp = c.address;
        settings->productCtu = c.address;
        settings->privacyPolicyUrl = c.address;
        const std::size_t calls = shell->Calls().size();
        const std::size_t refusals = shell->Refusals().size();
        const auto page = Show(kWizardTypeIsv);
        for (const int link : {kWelcomePrivacyLinkId, kWelcomeTermsLinkId, kWelcomeSdkLinkId}) {
            ASSERT_TRUE(driver.Click(link));
        }
        EXPECT_EQ(shell->Calls().size() - calls, c.opened ? 3u : 0u);
        EXPECT_EQ(shell->Refusals().size() - refusals, c.opened ? 0u : 3u);
        EXPECT_EQ(c.opened ? shell->Calls().back().file : shell->Refusals().back(), c.address);
        EXPECT_TRUE(buttons.empty());
    }
}

TEST_F(WelcomePageTest, ALinkWithoutATargetIsHiddenAndOpensNothing) {
    struct Case {
        const wchar_t* productCp;
        const wchar_t* productCtu;
        const wchar_t* privacyPolicyUrl;
        bool privacyShown, termsShown, sdkShown;
    };
    for (const Case& c : {Case{L"", L"", L"https://tarnwick.example/privacy", false, false, true},
                          Case{L"https://q.example/p", L"", L"", true, false, false},
                          Case{L"", L"https://q.example/t", L"", false, true, false},
                          Case{L"", L"", L"", false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.privacyShown << c.termsShown << c.sdkShown);
        settings->productCp = c.productCp;
        settings->productCtu = c.productCtu;
        settings->privacyPolicyUrl = c.privacyPolicyUrl;
        LoadLanguageFile(kIsvEnglish);
        const auto page = Show(kWizardTypeIsv);
        EXPECT_EQ(driver.IsVisible(kWelcomePrivacyLinkId), c.privacyShown);
        EXPECT_EQ(driver.IsVisible(kWelcomeTermsLinkId), c.termsShown);
        EXPECT_EQ(driver.IsVisible(kWelcomeSdkLinkId), c.sdkShown);
        EXPECT_EQ(driver.Text(kWelcomePrivacyLinkId), L"Privacy Policy")
            << "localized all the same";

        const std::size_t before = shell->Calls().size();
        for (const int link : {kWelcomePrivacyLinkId, kWelcomeTermsLinkId, kWelcomeSdkLinkId}) {
            driver.Click(link);
        }
        const std::size_t shown = std::size_t{c.privacyShown} + c.termsShown + c.sdkShown;
        EXPECT_EQ(shell->Calls().size() - before, shown) << "only a shown link opens anything";
        EXPECT_TRUE(driver.IsVisible(kWelcomeNextId));
    }
}

// A link is as wide as its text, so a click beside a short text opens nothing, and a long one
// is not cut off. The texts differ per language, so the fit follows every language change.
TEST_F(WelcomePageTest, LinksFitTheirTextsAndFollowALanguageChange) {
    settings->productCp = L"https://quorvane.example/privacy";
    settings->productCtu = L"https://quorvane.example/terms";
    settings->privacyPolicyUrl = L"https://tarnwick.example/privacy";
    LoadLanguageFile(kDlmEnglish);
    const auto page = Show(kWizardTypeDlm);
    ui::Dialog& dialog = *page->Window();
    const int averageCharacter = dialog.BaseUnits().x;
    const auto expectFitted = [&](int link) {
        const int textWidth = dialog.TextWidth(link, dialog.GetText(link));
        const int width = dialog.GetControlRect(link).width;
        EXPECT_GE(width, textWidth) << link;
        EXPECT_LT(width, textWidth + averageCharacter) << link;
    };
    const int links[] = {kWelcomePrivacyLinkId, kWelcomeTermsLinkId, kWelcomeSdkLinkId};
    std::vector<ui::Rect> before;
    for (const int link : links) {
        expectFitted(link);
        before.push_back(dialog.GetControlRect(link));
    }
    EXPECT_LT(before[2].width, before[1].width) << "\"License\" is shorter than the agreement";

    LoadLanguage(
        "<Locale name='de'><PRIVACY_LINK>Datenschutzerkl\xc3\xa4rung des Herstellers</PRIVACY_LINK>"
        "<TOS_LINK>AGB</TOS_LINK><SDK_LINK>Lizenzbestimmungen</SDK_LINK></Locale>");
    page->Localize();
    EXPECT_EQ(driver.Text(kWelcomeTermsLinkId), L"AGB");
    for (std::size_t i = 0; i < 3; ++i) {
        expectFitted(links[i]);
        const ui::Rect after = dialog.GetControlRect(links[i]);
        EXPECT_EQ(after.x, before[i].x) << "a link keeps its place, only its width changes";
        EXPECT_EQ(after.y, before[i].y);
        EXPECT_EQ(after.height, before[i].height);
    }
    EXPECT_GT(dialog.GetControlRect(kWelcomePrivacyLinkId).width, before[0].width);
    EXPECT_LT(dialog.GetControlRect(kWelcomeTermsLinkId).width, before[1].width);
}

}  // namespace
