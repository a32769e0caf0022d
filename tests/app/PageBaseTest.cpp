#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <tinyxml2.h>

#include "app/CStaticFromImage.h"
#include "app/ConfigurationManager.h"
#include "app/IPage.h"
#include "support/WizardFrame.h"
#include "ui/headless/Driver.h"
#include "ui/headless/HeadlessBackend.h"

namespace {

using ui::ControlKind;

ui::DialogTemplate WelcomeTemplate() {
    ui::DialogTemplate page;
    page.id = 104;
    page.width = 336;
    page.height = 230;
    page.controls = {
        {1016, ControlKind::ImageStatic, {148, 35, 40, 40}, ui::kStyleNone, L""},
        {1017, ControlKind::Static, {113, 89, 111, 8}, ui::kStyleCentre, L"WELCOME placeholder"},
        {1018, ControlKind::Static, {75, 129, 189, 29}, ui::kStyleCentre, L"TEXT placeholder"},
        {1009, ControlKind::EtchedLine, {0, 198, 336, 1}, ui::kStyleNone, L""},
        {1002, ControlKind::Static, {0, 198, 336, 32}, ui::kStyleNone, L""},
        {1010,
         ControlKind::DefaultPushButton,
         {260, 203, 71, 22},
         ui::kStyleNone,
         L"NEXT placeholder"},
    };
    return page;
}

// The smallest page: it localizes three controls, one of which its template lacks.
class SamplePage : public IPage {
public:
    SamplePage(std::shared_ptr<LanguageManager> languages, ui::DialogTemplate pageTemplate)
        : IPage(std::move(languages), std::move(pageTemplate)) {
        localizedControls = {
            {1017, "WELCOME_TITLE"}, {1010, "BUTTON_NEXT"}, {1008, "PRODUCT_TITLE"}};
    }
    void OnInitDialog(ui::Dialog& dialog) override {
        IPage::OnInitDialog(dialog);
        Localize();
    }
    void OnNavigateToPage() override {}
    void SetNavigationCallback(NavigationCallback) override {}
    void SetErrorCallback(ErrorCallback) override {}
    std::wstring GetPageName() const override { return L"SamplePage"; }
    void Localize() override {
        ++localizeCalls;
        IPage::Localize();
    }
    int localizeCalls = 0;
};

class PageBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = testing_support::MakeWizardFrame(backend, windowHandler, false);
    }

    // Takes the texts of a language file and sets them on every page, as a language switch does.
    void SwitchTo(const char* localeXml) {
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(localeXml), tinyxml2::XML_SUCCESS);
        ASSERT_TRUE(languages->LoadTexts(document));
        for (Localizable* page : languages->Pages()) page->Localize();
    }

    ui::headless::HeadlessBackend backend;
    ui::DialogHandler windowHandler;
    std::unique_ptr<ui::Dialog> window;
    std::shared_ptr<LanguageManager> languages =
        std::make_shared<LanguageManager>(ConfigurationManager::Instance());
};

TEST_F(PageBaseTest, AKeyWithoutTextLeavesTheControlsTextInPlace) {
    SwitchTo("<Locale name='en_US'><WELCOME_TITLE>Welcome</WELCOME_TITLE></Locale>");
    SamplePage page(languages, WelcomeTemplate());
    ASSERT_TRUE(page.Create(*window));
    EXPECT_EQ(page.Window()->GetText(1017), L"Welcome");
    EXPECT_EQ(page.Window()->GetText(1010), L"NEXT placeholder") << "no text: template text";

    SwitchTo(
        "<Locale name='de'><WELCOME_TITLE>Willkommen</WELCOME_TITLE>"
        "<BUTTON_NEXT>Weiter</BUTTON_NEXT></Locale>");
    EXPECT_EQ(page.Window()->GetText(1010), L"Weiter");
    SwitchTo("<Locale name='x'><OTHER>x</OTHER></Locale>");
    EXPECT_EQ(page.Window()->GetText(1017), L"Willkommen") << "a missing key keeps the last text";
    EXPECT_EQ(page.Window()->GetText(1010), L"Weiter");
}

TEST_F(PageBaseTest, PagesAreRegisteredFromConstructionToDestructionAndLocalizedShownOrHidden) {
    SamplePage first(languages, WelcomeTemplate());
    auto second = std::make_unique<SamplePage>(languages, WelcomeTemplate());
    SamplePage third(languages, WelcomeTemplate());
    SamplePage neverCreated(languages, WelcomeTemplate());
    ASSERT_TRUE(first.Create(*window) && second->Create(*window) && third.Create(*window));
    first.Window()->Show(true);  // the others stay hidden

    EXPECT_EQ(languages->Pages(),
              (std::vector<Localizable*>{&first, second.get(), &third, &neverCreated}));
    second.reset();
    EXPECT_EQ(languages->Pages(), (std::vector<Localizable*>{&first, &third, &neverCreated}))
        << "a page that went is no longer notified";

    SwitchTo("<Locale name='en_US'><BUTTON_NEXT>Next</BUTTON_NEXT></Locale>");
    EXPECT_EQ(first.Window()->GetText(1010), L"Next");
    EXPECT_EQ(third.Window()->GetText(1010), L"Next") << "hidden pages too";
    EXPECT_EQ(neverCreated.localizeCalls, 1) << "a page without a window changes nothing";
}

TEST_F(PageBaseTest, TheAccentBandHasTheAccentColourBehindTransparentText) {
    SamplePage page(languages, WelcomeTemplate());
    ASSERT_TRUE(page.Create(*window));
    const std::optional<ui::ControlColours> band = page.OnControlColour(kAccentBandId);
    ASSERT_TRUE(band.has_value());
    EXPECT_EQ(band->background, (ui::Colour{2, 119, 189}));
    EXPECT_TRUE(band->transparentText);
    EXPECT_FALSE(page.OnControlColour(1017).has_value()) << "every other control: the default";

    ui::DialogTemplate withoutBand = WelcomeTemplate();
    withoutBand.controls.erase(withoutBand.controls.begin() + 4);
    SamplePage bare(languages, withoutBand);
    ASSERT_TRUE(bare.Create(*window));
    EXPECT_FALSE(bare.OnControlColour(kAccentBandId).has_value());
}

TEST_F(PageBaseTest, TheImageControlShowsWhatItHoldsAndNothingForAMissingPicture) {
    SamplePage page(languages, WelcomeTemplate());
    ASSERT_TRUE(page.Create(*window));
    CStaticFromImage picture;
    picture.Attach(*page.Window(), 1016);

    picture.LoadFromResource(kImageBlobId, kImageBlobType);
    ASSERT_NE(picture.GetImage(), nullptr);
    EXPECT_EQ(page.Window()->GetImage(1016), picture.GetImage());
    const std::vector<std::uint8_t>& bytes = picture.GetImage()->Bytes();
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P') << "the stored PNG itself";

    picture.LoadFromResource(kImageBlobId, kImageBlob3Type);  // no such id of that type
    EXPECT_EQ(picture.GetImage(), nullptr);
    EXPECT_EQ(page.Window()->GetImage(1016), nullptr);

    picture.SetImage(std::make_shared<ui::Image>(std::vector<std::uint8_t>{'n', 'o', 't'}));
    EXPECT_NE(page.Window()->GetImage(1016), nullptr) << "held; the backend draws nothing of it";
    picture.SetImage(nullptr);
    EXPECT_EQ(page.Window()->GetImage(1016), nullptr) << "null clears";
}

}  // namespace
