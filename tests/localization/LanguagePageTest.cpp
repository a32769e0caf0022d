#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ConfigurationManager.h"
#include "localization/LanguageManager.h"
#include "localization/LanguagePage.h"
#include "platform/Services.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScopedServices.h"
#include "support/WizardFrame.h"
#include "ui/headless/Driver.h"
#include "ui/headless/HeadlessBackend.h"

namespace {

constexpr int kSplashText = 1011;
constexpr int kSplashTitleBt = 1013;

// A user whose locale a test chooses; the language names are the platform's own.
class UserLocale : public platform::LocaleInfo {
public:
    explicit UserLocale(std::optional<std::wstring> name) : name_(std::move(name)) {}
    std::optional<std::wstring> GetUserDefaultLocaleName() const override { return name_; }
    std::optional<std::wstring> GetNativeLanguageName(const std::wstring& locale) const override {
        return real_->GetNativeLanguageName(locale);
    }

private:
    std::optional<std::wstring> name_;
    std::shared_ptr<const platform::LocaleInfo> real_ = platform::GetLocaleInfo();
};

// The wizard's window with one language page in it, for a user of the given locale.
class LanguagePageTest : public ::testing::Test {
protected:
    void TearDown() override {
        settings->wizardType = saved.wizardType;
        settings->btPageSet = saved.btPageSet;
        settings->productName = saved.productName;
        settings->languageName = saved.languageName;
        settings->localeCode = saved.localeCode;
    }

    template <typename Page = LanguagePage>
    std::unique_ptr<Page> Show(int wizardType, std::optional<std::wstring> userLocale,
                               bool btPageSet = false) {
        settings->wizardType = wizardType;
        settings->btPageSet = btPageSet;
        // One set of services at a time, so that each goes back to what was there before.
        locale.reset();
        locale = std::make_unique<testing_support::ScopedServices>(platform::Services{
            .system = nullptr,
            .clock = nullptr,
            .https = nullptr,
            .resources = resources,
            .locale =
                machineLocale ? nullptr : std::make_shared<UserLocale>(std::move(userLocale))});
        window = testing_support::MakeWizardFrame(backend, windowHandler);
        auto page = std::make_unique<Page>(languages);
        page->SetNavigationCallback([this](ButtonType button) { buttons.push_back(button); });
        EXPECT_TRUE(page->Create(*window));
        page->Window()->Show(true);
        return page;
    }

    struct Saved {
        int wizardType;
        bool btPageSet;
        std::wstring productName, languageName, localeCode;
    };
    std::shared_ptr<ConfigurationManager> settings = ConfigurationManager::Instance();
    const Saved saved{settings->wizardType, settings->btPageSet, settings->productName,
                      settings->languageName, settings->localeCode};

    testing_support::RecordingMessageBoxes boxes;
    // The user's locale as this machine's adapter reads it, instead of the one Show is given.
    bool machineLocale = false;
    // Language files other than the program's, when a test sets them.
    std::shared_ptr<const platform::Resources> resources;
    std::unique_ptr<testing_support::ScopedServices> locale;
    ui::headless::HeadlessBackend backend;
    ui::headless::Driver driver{backend};
    ui::DialogHandler windowHandler;
    std::unique_ptr<ui::Dialog> window;
    std::shared_ptr<LanguageManager> languages = std::make_shared<LanguageManager>(settings);
    std::vector<ButtonType> buttons;
};

const std::vector<std::wstring> kDlmLanguages = {L"English",
                                                 L"espa\x00f1ol",
                                                 L"portugu\x00eas",
                                                 L"polski",
                                                 L"\x010d"
                                                 L"e\x0161tina",
                                                 L"dansk",
                                                 L"Deutsch",
                                                 L"suomi",
                                                 L"fran\x00e7"
                                                 L"ais",
                                                 L"italiano",
                                                 L"Nederlands",
                                                 L"polski",
                                                 L"\x0440\x0443\x0441\x0441\x043a\x0438\x0439",
                                                 L"T\x00fcrk\x00e7"
                                                 L"e"};

TEST_F(LanguagePageTest, TheDlmSetOffersFourteenLanguagesWithTheUsersPreselected) {
    const auto page = Show(kWizardTypeDlm, L"de-DE");
    EXPECT_EQ(driver.Items(kLanguageListId), kDlmLanguages) << "polski twice, in file order";
    EXPECT_EQ(driver.Selection(kLanguageListId), 6);
    EXPECT_TRUE(driver.IsVisible(kLanguageListId));
    EXPECT_EQ(driver.Text(kLanguageNextId), L"Weiter") << "the preselected language is applied";
    EXPECT_EQ(settings->languageName, L"Deutsch");
    EXPECT_EQ(settings->localeCode, L"de");
    EXPECT_TRUE(boxes.Texts().empty());
}

#ifndef _WIN32
// The locale the C library would use: LANG, when nothing overrides it.
TEST_F(LanguagePageTest, LangDeDePreselectsDeutsch) {
    struct Environment {
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
        Environment() {
            for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
                const char* value = std::getenv(name);
                saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
                unsetenv(name);
            }
        }
        ~Environment() {
            for (const auto& [name, value] : saved) {
                if (value) {
                    setenv(name.c_str(), value->c_str(), 1);
                } else {
                    unsetenv(name.c_str());
                }
            }
        }
    } environment;
    setenv("LANG", "de_DE.UTF-8", 1);
    machineLocale = true;
    const auto page = Show(kWizardTypeDlm, std::nullopt);
    EXPECT_EQ(driver.Selection(kLanguageListId), 6);
    EXPECT_EQ(settings->languageName, L"Deutsch");
}
#endif

TEST_F(LanguagePageTest, TheOfferTextKeepsItsMarkersForTheOfferPage) {
    const auto page = Show(kWizardTypeDlm, L"en-US");
    const std::wstring disclaimer = languages->GetText("PRODUCT_DISCLAIMER");
    for (const wchar_t* marker :
         {L"\"[PACKAGE_NAME]\"", L"<a href=\"[PACKAGE_PRIVACY_URL]\">Privacy Policy</a>",
          L"<a href=\"[PACKAGE_EULA_URL]\">End User License Agreement</a>"}) {
        EXPECT_NE(disclaimer.find(marker), std::wstring::npos) << marker;
    }
    EXPECT_EQ(disclaimer.find(L'{'), std::wstring::npos) << "every reference resolved";
}

TEST_F(LanguagePageTest, AUserWhoseLanguageIsNotOfferedGetsTheFirst) {
    for (const std::optional<std::wstring>& user :
         {std::optional<std::wstring>(L"ja-JP"), std::optional<std::wstring>()}) {
        const auto page = Show(kWizardTypeDlm, user);
        EXPECT_EQ(driver.Selection(kLanguageListId), 0);
        EXPECT_EQ(driver.Text(kSplashText),
                  L"To continue, please select your preferred language, and click \"Next\".")
            << "the reference to the Next button's text is resolved";
        EXPECT_EQ(settings->localeCode, L"en_US");
    }
}

TEST_F(LanguagePageTest, ChoosingALanguageChangesEveryPagesTextsAtOnce) {
    const auto page = Show(kWizardTypeDlm, L"en-US");
    LanguagePage other(languages);
    ASSERT_TRUE(other.Create(*window));  // hidden

    ASSERT_TRUE(driver.SelectComboItem(kLanguageListId,
                                       L"fran\x00e7"
                                       L"ais"));
    EXPECT_EQ(driver.Text(kLanguageNextId), L"Suivant");
    EXPECT_NE(driver.Text(kSplashText).find(L"\x00ab\x00a0Suivant\x00a0\x00bb"), std::wstring::npos)
        << driver.Text(kSplashText).c_str();
    EXPECT_EQ(other.Window()->GetText(kLanguageNextId), L"Suivant") << "a hidden page too";
    EXPECT_EQ(settings->localeCode, L"fr");
    EXPECT_TRUE(buttons.empty()) << "choosing is not going on";
}

TEST_F(LanguagePageTest, BothPolishEntriesGiveTheSameTexts) {
    const auto page = Show(kWizardTypeDlm, L"en-US");
    ASSERT_TRUE(languages->SetLanguage(L"polski"));
    EXPECT_EQ(driver.Text(kLanguageNextId), L"Dalej");
    EXPECT_EQ(settings->localeCode, L"pl");
    EXPECT_FALSE(languages->SetLanguage(L"Klingon"));
    EXPECT_EQ(settings->languageName, L"polski");
}

TEST_F(LanguagePageTest, NextAndTheEnterKeyGoOn) {
    const auto page = Show(kWizardTypeDlm, L"en-US");
    ASSERT_TRUE(driver.Click(kLanguageNextId));
    ASSERT_TRUE(driver.PressEnter());
    EXPECT_EQ(buttons, (std::vector<ButtonType>{ButtonType::Next, ButtonType::Next}));
}

TEST_F(LanguagePageTest, TheIsvSetOffersEnglishAndSpanish) {
    const auto page = Show(kWizardTypeIsv, L"es-MX");
    EXPECT_EQ(driver.Items(kLanguageListId),
              (std::vector<std::wstring>{L"English", L"espa\x00f1ol"}));
    EXPECT_EQ(driver.Selection(kLanguageListId), 1);
    EXPECT_EQ(driver.Text(kLanguageNextId), L"Siguiente");
    EXPECT_EQ(languages->GetText("BUTTON_BACK"), L"") << "the Spanish file has no Back";
    ASSERT_TRUE(driver.SelectComboItem(kLanguageListId, L"English"));
    EXPECT_EQ(languages->GetText("BUTTON_BACK"), L"Back");
}

TEST_F(LanguagePageTest, TheBtPageHidesTheListAndShowsTheOverlaysTexts) {
    settings->productName = L"Quorvane";
    const auto page = Show<LanguagePageBT>(kWizardTypeDlm, L"it-IT", true);
    EXPECT_EQ(page->GetPageName(), L"LanguagePageBT");
    EXPECT_FALSE(driver.IsVisible(kLanguageListId));
    EXPECT_EQ(settings->languageName, L"italiano");
    EXPECT_EQ(driver.Text(kLanguageNextId), L"Avanti");
    EXPECT_NE(driver.Text(kSplashTitleBt), L"SPLASH_TITLE_BT placeholder");
    EXPECT_FALSE(driver.Text(kSplashTitleBt).empty());
    EXPECT_TRUE(boxes.Texts().empty()) << "the overlay is a language file like the others";
}

TEST_F(LanguagePageTest, AnUnknownWizardTypeListsNothingAndNextStillWorks) {
    const auto page = Show(kWizardTypeUnknown, L"en-US");
    EXPECT_TRUE(driver.Items(kLanguageListId).empty());
    EXPECT_EQ(driver.Selection(kLanguageListId), -1);
    EXPECT_EQ(driver.Text(kLanguageNextId), L"NEXT placeholder");
    EXPECT_EQ(boxes.Texts(), (std::vector<std::wstring>{L"Unknown wizard type (language manager"}));
    ASSERT_TRUE(driver.Click(kLanguageNextId));
    EXPECT_EQ(buttons, (std::vector<ButtonType>{ButtonType::Next}));
}

// Language files that are not there, or not language files: one message each, and the list
// goes on without them.
class FakeResources : public platform::Resources {
public:
    std::map<std::uint16_t, std::string> files;
    std::shared_ptr<const platform::Resources> real = platform::GetResources();

    platform::ResourceHandle FindResource(platform::ModuleHandle module, std::uint16_t id,
                                          const std::wstring& type) const override {
        const auto found = files.find(id);
        if (found == files.end()) return real->FindResource(module, id, type);
        return &found->second;
    }
    std::uint32_t SizeofResource(platform::ModuleHandle module,
                                 platform::ResourceHandle resource) const override {
        if (IsOwn(resource)) return static_cast<std::uint32_t>(Own(resource).size());
        return real->SizeofResource(module, resource);
    }
    const std::uint8_t* LoadResource(platform::ModuleHandle module,
                                     platform::ResourceHandle resource) const override {
        if (IsOwn(resource)) return reinterpret_cast<const std::uint8_t*>(Own(resource).data());
        return real->LoadResource(module, resource);
    }

private:
    bool IsOwn(platform::ResourceHandle resource) const {
        for (const auto& [id, file] : files) {
            if (&file == resource) return true;
        }
        return false;
    }
    static const std::string& Own(platform::ResourceHandle resource) {
        return *static_cast<const std::string*>(resource);
    }
};

TEST_F(LanguagePageTest, BrokenLanguageFilesAreReportedAndLeftOut) {
    auto fake = std::make_shared<FakeResources>();
    fake->files[101] = std::string("\0<Locale name='en_US'/>", 23);      // starts with NUL: empty
    fake->files[102] = "<Locale><BUTTON_NEXT>x</BUTTON_NEXT></Locale>";  // no name
    resources = fake;
    const auto page = Show(kWizardTypeIsv, L"en-US");
    tinyxml2::XMLDocument document;
    EXPECT_FALSE(LanguageManager::LoadLocaleResource(999, document));
    EXPECT_TRUE(driver.Items(kLanguageListId).empty());
    const std::vector<std::wstring> texts = boxes.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].rfind(L"Failed to parse language xml file, error code: ", 0), 0u)
        << texts[0];
    EXPECT_NE(texts[0].find(L"EMPTY"), std::wstring::npos) << texts[0];
    EXPECT_EQ(texts[1], L"Failed to parse language xml file, error code: No name attribute");
    EXPECT_EQ(texts[2], L"Failed to find resource with id: 999");
}

}  // namespace
