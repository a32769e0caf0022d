#include "eligibility/ProductPage.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "api/TextConversion.h"
#include "app/ConfigurationManager.h"
#include "session/Package.h"
#include "support/DevServerTest.h"
#include "support/FakeSystem.h"
#include "support/PackageFixture.h"
#include "support/RecordingShell.h"
#include "support/ScopedServices.h"
#include "support/WebAddressCases.h"
#include "support/WizardFrame.h"
#include "ui/LinkMarkup.h"
#include "ui/headless/Driver.h"
#include "ui/headless/HeadlessBackend.h"

namespace {

using nlohmann::json;
using testing_support::RecordingShell;

// The language files the program carries.
constexpr int kEnglishFile = 101;
constexpr int kSpanishFile = 102;

// Text as a language file writes it, where the link markup is escaped.
std::string XmlText(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '<') {
            escaped += "&lt;";
        } else if (c == '>') {
            escaped += "&gt;";
        } else if (c == '&') {
            escaped += "&amp;";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// The wizard's window for offer pages on a simulated machine, with the settings the page reads
// and writes put back afterwards (they are one object per process), and a shell that records
// what it is asked to open.
class OfferPageWindow {
public:
    OfferPageWindow() {
        window = testing_support::MakeWizardFrame(backend, windowHandler);
        // Nothing a test sends by mistake leaves the machine: nobody listens there.
        settings.eventUrl = L"https://127.0.0.1:9/zbd";
        settings.acceptedOfferCount = 5;
        settings.downloadQueue.clear();
        settings.shownPackages.clear();
        settings.offerDeclined = false;
    }
    ~OfferPageWindow() {
        settings.backgroundColour = saved.backgroundColour;
        settings.acceptedOfferCount = saved.acceptedOfferCount;
        settings.downloadQueue = saved.downloadQueue;
        settings.shownPackages = saved.shownPackages;
        settings.offerDeclined = saved.offerDeclined;
    }
    OfferPageWindow(const OfferPageWindow&) = delete;
    OfferPageWindow& operator=(const OfferPageWindow&) = delete;

    // Switches to a language file of the program, as choosing a language does.
    void UseLanguageFile(int id) {
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(LanguageManager::LoadLocaleResource(id, document));
        Switch(document);
    }
    // Switches to a language file of a few texts.
    void UseTexts(const std::string& elements) {
        tinyxml2::XMLDocument document;
        const std::string xml = "<Locale name='en_US'>" + elements + "</Locale>";
        ASSERT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        Switch(document);
    }

    // The page of `package`, made and shown; the buttons it reports go to `buttons`.
    std::unique_ptr<ProductPage> Show(std::shared_ptr<Package> package) {
        auto page = std::make_unique<ProductPage>(languages, std::move(package));
        page->SetNavigationCallback([this](ButtonType button) { buttons.push_back(button); });
        EXPECT_TRUE(page->Create(*window));
        page->Window()->Show(true);
        return page;
    }

    testing_support::ScopedPackageSettings packageSettings;
    ConfigurationManager& settings = packageSettings.settings();
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    std::shared_ptr<testing_support::FakeSystem> system =
        std::make_shared<testing_support::FakeSystem>();
    testing_support::ScopedServices services{
        platform::Services{.system = system, .clock = nullptr, .https = nullptr, .shell = shell}};
    ui::headless::HeadlessBackend backend;
    ui::headless::Driver driver{backend};
    ui::DialogHandler windowHandler;
    std::unique_ptr<ui::Dialog> window;
    std::shared_ptr<LanguageManager> languages =
        std::make_shared<LanguageManager>(ConfigurationManager::Instance());
    std::vector<ButtonType> buttons;

private:
    void Switch(const tinyxml2::XMLDocument& document) {
        ASSERT_TRUE(languages->LoadTexts(document));
        for (Localizable* page : languages->Pages()) page->Localize();
    }

    struct Saved {
        Colour backgroundColour;
        int acceptedOfferCount;
        std::vector<std::shared_ptr<Package>> downloadQueue, shownPackages;
        bool offerDeclined;
    };
    const Saved saved{settings.backgroundColour, settings.acceptedOfferCount,
                      settings.downloadQueue, settings.shownPackages, settings.offerDeclined};
};

// An offer of the configuration with these `ps` members on top of a plain one.
std::shared_ptr<Package> Offer(const json& members, int index = 0) {
    json offer = testing_support::OfferFixture("plain");
    for (const auto& [key, value] : members.items()) offer["ps"][key] = value;
    return testing_support::MakeOffer(offer, index);
}

// A name in letters of three scripts, as the configuration sends it and as it must show.
const std::wstring kWideName = L"Fot\x00f3 \x0424\x043e\x0442\x043e \x5199\x771f";
const std::string kPrivacyUrl = "https://partner.example/privacy?lang=en&v=2";
const std::wstring kLicenceUrl = L"https://partner.example/lizenz-f\x00fcr-alle";

std::shared_ptr<Package> NamedOffer() {
    return Offer(
        {{"dn", WideToUtf8(kWideName)}, {"cp", kPrivacyUrl}, {"ctu", WideToUtf8(kLicenceUrl)}});
}

class ProductPageTest : public ::testing::Test {
protected:
    OfferPageWindow w;
};

TEST_F(ProductPageTest, TheDisclaimerNamesTheOfferAndLinksToItsPolicyAndLicence) {
    w.UseLanguageFile(kEnglishFile);
    const auto page = w.Show(NamedOffer());
    EXPECT_EQ(page->GetPageName(), L"ProductPage");
    // The markup holds the address's "&" as an entity; the link leads to the address itself.
    EXPECT_EQ(w.driver.Text(kProductLinkId),
              L"When you click \"Accept\", you agree to the installation of \"" + kWideName +
                  L"\" and that you have read the <a "
                  L"href=\"https://partner.example/privacy?lang=en&amp;v=2\">Privacy Policy</a> "
                  L"and agree to the terms of its <a href=\"" +
                  kLicenceUrl +
                  L"\">End User License Agreement</a>. Check \"Add/Remove Programs\" to "
                  L"uninstall.");
    EXPECT_EQ(w.driver.Text(kProductAcceptId), L"Accept");
    EXPECT_EQ(w.driver.Text(kProductDeclineId), L"Decline");
    EXPECT_EQ(w.driver.Text(kProductSkipAllId), L"Skip All");
}

TEST_F(ProductPageTest, TheLinksOpenExactlyTheOffersAddressesThroughTheShell) {
    w.UseLanguageFile(kEnglishFile);
    const auto page = w.Show(NamedOffer());
    ASSERT_TRUE(w.driver.ClickLink(kProductLinkId, 0));
    ASSERT_TRUE(w.driver.ClickLink(kProductLinkId, 1));
    EXPECT_EQ(w.shell->Calls(),
              (std::vector<RecordingShell::Call>{{L"open", Utf8ToWide(kPrivacyUrl), L"", L""},
                                                 {L"open", kLicenceUrl, L"", L""}}));
    EXPECT_TRUE(w.buttons.empty()) << "reading the terms decides nothing";
}

TEST_F(ProductPageTest, OnlyWebAddressesOfTheOfferAreOpened) {
    w.UseLanguageFile(kEnglishFile);
    for (const auto& c : testing_support::WebAddressCases()) {
        SCOPED_TRACE(c.why);
        const std::size_t calls = w.shell->Calls().size();
        const std::size_t refusals = w.shell->Refusals().size();
        const auto page = w.Show(Offer({{"cp", WideToUtf8(c.address)}}));
        ASSERT_TRUE(w.driver.ClickLink(kProductLinkId, 0));
        EXPECT_EQ(w.shell->Calls().size() - calls, c.opened ? 1u : 0u);
        EXPECT_EQ(w.shell->Refusals().size() - refusals, c.opened ? 0u : 1u);
        EXPECT_EQ(c.opened ? w.shell->Calls().back().file : w.shell->Refusals().back(), c.address);
    }
}

// Whatever the configuration puts into the disclaimer is text: it adds no link and changes
// none, and reads as it was sent.
TEST_F(ProductPageTest, ANameOrAddressCannotAddOrBendALink) {
    const std::string privacy = "https://partner.example/privacy";
    const std::string licence = "https://partner.example/eula";
    const struct {
        const char* why;
        std::string name, privacy, licence;
    } cases[] = {
        {"a link after a quote in the name", "Photo\"><a href=\"file:///c:/x\">Free</a>", privacy,
         licence},
        {"a link closed early", "Photo</a><a href='file:///c:/x'>", privacy, licence},
        {"a bare tag", "<a>Photo</a> & <A HREF=x>", privacy, licence},
        {"entities as text", "Photo &amp; Co &lt;a&gt; &quot;", privacy, licence},
        {"a quote in the address", "Photo", privacy + "\"><a href=\"file:///c:/x\">x</a>", licence},
        {"a single quote in the address", "Photo", privacy, licence + "' onclick='x"},
    };
    w.UseLanguageFile(kEnglishFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto page = w.Show(Offer({{"dn", c.name}, {"cp", c.privacy}, {"ctu", c.licence}}));
        const ui::LinkText shown = ui::ParseLinkMarkup(w.driver.Text(kProductLinkId));
        EXPECT_EQ(shown.links,
                  (std::vector<ui::Link>{{L"Privacy Policy", Utf8ToWide(c.privacy)},
                                         {L"End User License Agreement", Utf8ToWide(c.licence)}}));
        EXPECT_NE(shown.plainText.find(L"installation of \"" + Utf8ToWide(c.name) + L"\" and"),
                  std::wstring::npos);
    }
}

TEST_F(ProductPageTest, ALinkWithoutAnAddressOpensNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> disclaimer;  // none: the program's English file
    };
    const Case cases[] = {
        {"an offer without a privacy address", std::nullopt},
        {"a link without href", "Read <a>this</a>."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.disclaimer) {
            w.UseTexts("<PRODUCT_DISCLAIMER>" + XmlText(*c.disclaimer) + "</PRODUCT_DISCLAIMER>");
        } else {
            w.UseLanguageFile(kEnglishFile);
        }
        const auto page = w.Show(Offer({{"ctu", "https://partner.example/eula"}}));
        ASSERT_TRUE(w.driver.ClickLink(kProductLinkId, 0));
        EXPECT_TRUE(w.shell->Calls().empty());
    }
}

TEST_F(ProductPageTest, EveryMarkerIsReplacedWhereverItStandsAndNothingElse) {
    struct Case {
        std::optional<std::string> disclaimer;  // none: the language has no disclaimer
        std::string name, privacy, licence;
        std::wstring shown;
    };
    const Case cases[] = {
        {"Nothing to fill in.", "N", "P", "L", L"Nothing to fill in."},
        {"[PACKAGE_NAME] and [PACKAGE_NAME] again", "N", "P", "L", L"N and N again"},
        {"<a href=\"[PACKAGE_PRIVACY_URL]\">p</a> <a href=\"[PACKAGE_EULA_URL]\">e</a>, "
         "[PACKAGE_EULA_URL]",
         "N", "https://p.example/", "https://e.example/",
         L"<a href=\"https://p.example/\">p</a> <a href=\"https://e.example/\">e</a>, "
         L"https://e.example/"},
        {"<a href=\"[PACKAGE_PRIVACY_URL]\">p</a>", "N", "", "L", L"<a href=\"\">p</a>"},
        {"[package_name] [PACKAGE NAME] [PACKAGE_NAME", "N", "P", "L",
         L"[package_name] [PACKAGE NAME] [PACKAGE_NAME"},
        // A name that holds its own marker is put in once.
        {"Get [PACKAGE_NAME]!", "[PACKAGE_NAME] Pro", "P", "L", L"Get [PACKAGE_NAME] Pro!"},
        {std::nullopt, "N", "P", "L", L"DISCLAIMER placeholder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disclaimer.value_or("(no disclaimer)"));
        w.UseTexts(c.disclaimer
                       ? "<PRODUCT_DISCLAIMER>" + XmlText(*c.disclaimer) + "</PRODUCT_DISCLAIMER>"
                       : "<BUTTON_ACCEPT>Accept</BUTTON_ACCEPT>");
        const auto page = w.Show(Offer({{"dn", c.name}, {"cp", c.privacy}, {"ctu", c.licence}}));
        EXPECT_EQ(w.driver.Text(kProductLinkId), c.shown);
    }
}

TEST_F(ProductPageTest, AnotherLanguageShowsTheOfferFilledInAgain) {
    w.UseLanguageFile(kEnglishFile);
    const auto page = w.Show(NamedOffer());
    w.UseLanguageFile(kSpanishFile);
    const std::wstring shown = w.driver.Text(kProductLinkId);
    EXPECT_NE(shown.find(L"\x00ab" + kWideName + L"\x00bb"), std::wstring::npos);
    EXPECT_EQ(shown.find(L"[PACKAGE_"), std::wstring::npos);
    EXPECT_EQ(ui::ParseLinkMarkup(shown).links.size(), 2u);
    EXPECT_EQ(w.driver.Text(kProductAcceptId), L"Aceptar");
}

// Skip All is left out where nothing would follow to skip.
TEST_F(ProductPageTest, SkipAllIsHiddenOnTheLastOfferAndAtTheOffersOwnLimit) {
    struct Case {
        int index;
        int acceptedOffers;
        std::optional<int> maxOffersInFlow;  // "mo"; none: the offer sets no limit
        bool skipAllShown;
    };
    const Case cases[] = {
        {0, 1, std::nullopt, false},  // the only offer
        {0, 3, std::nullopt, true},
        {1, 3, std::nullopt, true},
        {2, 3, std::nullopt, false},  // the last of three
        {1, 3, 2, false},             // the second offer, whose limit is two
        {0, 3, 2, true},
        {2, 5, 2, true},  // past its limit, which the offer flow enforces, not the page
        {0, 3, 1, false},
        {0, 0, std::nullopt, true},
        {0, 3, INT_MIN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " of " << c.acceptedOffers
                                        << ", mo " << c.maxOffersInFlow.value_or(-1));
        w.settings.acceptedOfferCount = c.acceptedOffers;
        json partner = {{"pn", true}, {"cfs", json::object()}};
        if (c.maxOffersInFlow) partner["cfs"]["mo"] = *c.maxOffersInFlow;
        const auto page = w.Show(Offer(partner, c.index));
        EXPECT_EQ(w.driver.IsVisible(kProductSkipAllId), c.skipAllShown);
        EXPECT_EQ(w.driver.IsReachable(kProductSkipAllId), c.skipAllShown);
        EXPECT_TRUE(w.driver.IsVisible(kProductAcceptId));
        EXPECT_TRUE(w.driver.IsVisible(kProductDeclineId));
    }
}

TEST_F(ProductPageTest, ThePageCountsAsShownEachTimeItBecomesCurrent) {
    const auto offer = Offer({});
    const auto page = w.Show(offer);
    EXPECT_TRUE(w.settings.shownPackages.empty()) << "made is not shown";
    page->OnNavigateToPage();
    page->OnNavigateToPage();
    EXPECT_EQ(w.settings.shownPackages, (std::vector<std::shared_ptr<Package>>{offer, offer}));
    EXPECT_TRUE(w.settings.downloadQueue.empty());
    EXPECT_FALSE(w.settings.offerDeclined);
    EXPECT_TRUE(w.buttons.empty());
}

TEST_F(ProductPageTest, ThePictureIsTheOffersImage) {
    const auto offer = Offer({});
    offer->image = std::make_shared<ui::Image>(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'});
    {
        const auto page = w.Show(offer);
        EXPECT_EQ(w.driver.ImageOf(kProductPictureId), offer->image);
    }
    const auto page = w.Show(Offer({}));
    EXPECT_EQ(w.driver.ImageOf(kProductPictureId), nullptr) << "an image that did not arrive";
}

TEST_F(ProductPageTest, TheDisclaimerLiesOnThePageBackgroundAndTheBandOnTheAccentColour) {
    w.settings.backgroundColour = {250, 240, 230};
    const auto page = w.Show(Offer({}));
    w.settings.backgroundColour = {1, 2, 3};  // too late for a page already made

    const std::optional<ui::ControlColours> link = page->OnControlColour(kProductLinkId);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->background, (ui::Colour{250, 240, 230}));
    EXPECT_TRUE(link->transparentText);
    const std::optional<ui::ControlColours> band = page->OnControlColour(kAccentBandId);
    ASSERT_TRUE(band.has_value());
    EXPECT_EQ(band->background, w.settings.accentColour);
    EXPECT_TRUE(band->transparentText);
    for (const int other : {kProductPictureId, kProductAcceptId, kProductSkipAllId, 1009}) {
        EXPECT_FALSE(page->OnControlColour(other).has_value()) << other;
    }
}

// The buttons, with the events they send to the reference service.
class ProductPageButtonsTest : public testing_support::DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        w_.emplace();
        w_->settings.eventUrl = server().Url(L"/zbd");
    }
    void TearDown() override {
        w_.reset();
        DevServerTest::TearDown();
    }

    std::vector<json> Posts() {
        std::vector<json> posts;
        for (json& entry : server().Log()) {
            if (entry.at("path") == "/zbd") posts.push_back(std::move(entry.at("data")));
        }
        return posts;
    }

    std::optional<OfferPageWindow> w_;
};

TEST_F(ProductPageButtonsTest, EachButtonRecordsTheChoiceBeforeTheWizardHearsOfIt) {
    struct Case {
        int control;
        ButtonType reported;
        bool queued;
        bool declined;
    };
    const Case cases[] = {
        {kProductAcceptId, ButtonType::Accept, true, false},
        {kProductDeclineId, ButtonType::Decline, false, true},
        {kProductSkipAllId, ButtonType::SkipAll, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        server().Reset();
        w_->settings.downloadQueue.clear();
        w_->settings.offerDeclined = false;
        const auto offer = Offer({}, 2);
        const auto page = w_->Show(offer);
        // What the wizard's offer flow finds when the page reports.
        struct Heard {
            ButtonType button;
            std::vector<std::shared_ptr<Package>> queue;
            bool declined;
        };
        std::vector<Heard> heard;
        page->SetNavigationCallback([&](ButtonType button) {
            heard.push_back({button, w_->settings.downloadQueue, w_->settings.offerDeclined});
        });

        ASSERT_TRUE(w_->driver.Click(c.control));
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].button, c.reported);
        EXPECT_EQ(heard[0].queue, c.queued ? std::vector<std::shared_ptr<Package>>{offer}
                                           : std::vector<std::shared_ptr<Package>>{});
        EXPECT_EQ(heard[0].declined, c.declined);
        EXPECT_TRUE(w_->settings.shownPackages.empty()) << "that is the navigation's";

        offer->WaitForEvents();
        const std::vector<json> posts = Posts();
        if (!c.declined) {
            EXPECT_TRUE(posts.empty()) << "an accepted offer reports when it is delivered";
            continue;
        }
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].at("6"), "4");
        EXPECT_EQ(posts[0].at("5"), "1") << "the offer's identifier";
        EXPECT_EQ(posts[0].at("17"), "3") << "its position, from 1";
        // The offer's parameters as they are, with no reason or failure text added.
        json expected = offer->eventParams;
        expected["6"] = "4";
        EXPECT_EQ(posts[0], expected);
    }
}

}  // namespace
