#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

#include "api/ResourceImage.h"
#include "app/CStaticFromImage.h"
#include "app/ConfigurationManager.h"
#include "localization/LanguageManager.h"
#include "pages/ErrorPage.h"
#include "support/WizardFrame.h"
#include "ui/headless/Driver.h"
#include "ui/headless/HeadlessBackend.h"

namespace {

constexpr int kIsvEnglish = 101;
constexpr int kIsvSpanish = 102;
constexpr int kDlmEnglish = 105;

// The wizard's window with its error page, made hidden at the start as the wizard makes it; the
// tests show it the way the wizard does when a page reports a failure.
class ErrorPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings->productName = L"Quorvane";
        window = testing_support::MakeWizardFrame(backend, windowHandler);
        page.SetNavigationCallback([this](ButtonType button) { buttons.push_back(button); });
    }
    void TearDown() override { settings->productName = savedProductName; }

    void LoadLanguageFile(int resourceId) {
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(LanguageManager::LoadLocaleResource(resourceId, document));
        ASSERT_TRUE(languages->LoadTexts(document));
        for (Localizable* registered : languages->Pages()) registered->Localize();
    }

    void ShowError(const std::wstring& title, const std::wstring& text) {
        page.SetErrorTexts(title, text);
        page.RefreshControls();
        page.Window()->Show(true);
    }

    std::shared_ptr<ConfigurationManager> settings = ConfigurationManager::Instance();
    const std::wstring savedProductName = settings->productName;
    ui::headless::HeadlessBackend backend;
    ui::headless::Driver driver{backend};
    ui::DialogHandler windowHandler;
    std::unique_ptr<ui::Dialog> window;
    std::shared_ptr<LanguageManager> languages = std::make_shared<LanguageManager>(settings);
    ErrorPage page{languages};
    std::vector<ButtonType> buttons;
};

TEST_F(ErrorPageTest, ShowsWhatTheFailingPageReportsAndCloseEndsTheRun) {
    struct Case {
        int languageFile;
        const char* titleKey;
        const char* textKey;
        const wchar_t* title;
        const wchar_t* text;
    };
    for (const Case& c : {
             // The loading page of the download manager, when there is no configuration.
             Case{kDlmEnglish, "PAGE_CONFIGURATION_ERROR_TITLE", "PAGE_CONFIGURATION_ERROR_DESC",
                  L"Something went wrong", L"Please try to download later"},
             Case{kIsvEnglish, "PAGE_ERROR_TITLE", "PAGE_ERROR_TEXT",
                  L"Error occurred while installing Quorvane.",
                  L"Click on \"Close\" and try again later."},
         }) {
        SCOPED_TRACE(c.titleKey);
        LoadLanguageFile(c.languageFile);
        ASSERT_TRUE(page.Window() != nullptr || page.Create(*window));
        ShowError(languages->GetText(c.titleKey), languages->GetText(c.textKey));
        EXPECT_EQ(driver.Text(kErrorTitleId), c.title);
        EXPECT_EQ(driver.Text(kErrorTextId), c.text);
        EXPECT_EQ(driver.Text(kErrorCloseId), L"Close");
        ASSERT_TRUE(driver.Click(kErrorCloseId));
    }
    EXPECT_EQ(buttons, (std::vector<ButtonType>{ButtonType::Exit, ButtonType::Exit}));
    EXPECT_EQ(page.GetPageName(), L"ErrorPage");
}

TEST_F(ErrorPageTest, ShowsTheErrorPicture) {
    ASSERT_TRUE(page.Create(*window));
    ShowError(L"Something went wrong", L"Please try to download later");
    const std::shared_ptr<ui::Image> errorPicture =
        LoadImageFromResource(nullptr, kImageBlob3Id, kImageBlob3Type);
    ASSERT_NE(errorPicture, nullptr);
    const std::shared_ptr<const ui::Image> shown = driver.ImageOf(kErrorImageId);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Bytes(), errorPicture->Bytes());
    EXPECT_NE(shown->Bytes(), LoadImageFromResource(nullptr, kImageBlobId, kImageBlobType)->Bytes())
        << "not the welcome page's picture";
}

TEST_F(ErrorPageTest, EachErrorReplacesTheLastAndAnEmptyOneLeavesItsControlEmpty) {
    page.SetErrorTexts(L"Early", L"Given before the window was made");
    ASSERT_TRUE(page.Create(*window));
    page.Window()->Show(true);
    EXPECT_EQ(driver.Text(kErrorTitleId), L"Early");
    EXPECT_EQ(driver.Text(kErrorTextId), L"Given before the window was made");

    struct Case {
        const wchar_t* title;
        const wchar_t* text;
    };
    for (const Case& c : {Case{L"Error in downloading", L"Please try to download later"},
                          Case{L"", L"Only a text"}, Case{L"Only a title", L""}, Case{L"", L""}}) {
        ShowError(c.title, c.text);
        EXPECT_EQ(driver.Text(kErrorTitleId), c.title);
        EXPECT_EQ(driver.Text(kErrorTextId), c.text);
        EXPECT_EQ(page.Title(), c.title);
        EXPECT_EQ(page.Text(), c.text);
    }
}

// The failing page chose its texts in the language of that moment; a later switch relabels
// only what the page takes from the language files.
TEST_F(ErrorPageTest, ALanguageChangeRelabelsCloseAndKeepsTheReportedTexts) {
    LoadLanguageFile(kIsvEnglish);
    ASSERT_TRUE(page.Create(*window));
    ShowError(languages->GetText("PAGE_ERROR_TITLE"), languages->GetText("PAGE_ERROR_TEXT"));
    LoadLanguageFile(kIsvSpanish);
    EXPECT_EQ(driver.Text(kErrorCloseId), L"Cerrar");
    EXPECT_EQ(driver.Text(kErrorTitleId), L"Error occurred while installing Quorvane.");
    EXPECT_EQ(driver.Text(kErrorTextId), L"Click on \"Close\" and try again later.");
}

TEST_F(ErrorPageTest, KeepsNoErrorCallbackAndDoesNothingWhenItBecomesCurrent) {
    ASSERT_TRUE(page.Create(*window));
    ShowError(L"Something went wrong", L"Please try to download later");
    auto reports = std::make_shared<std::vector<std::wstring>>();
    page.SetErrorCallback(
        [reports](const std::wstring& title, const std::wstring&) { reports->push_back(title); });
    EXPECT_EQ(reports.use_count(), 1) << "the callable is dropped, not kept";

    page.OnNavigateToPage();
    ASSERT_TRUE(driver.Click(kErrorCloseId));
    EXPECT_TRUE(reports->empty());
    EXPECT_EQ(driver.Text(kErrorTitleId), L"Something went wrong");
    EXPECT_EQ(buttons, (std::vector<ButtonType>{ButtonType::Exit}));
}

}  // namespace
