#include "session/LoadingPage.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "api/HttpClient.h"
#include "app/ConfigurationManager.h"
#include "app/PageNames.h"
#include "download/DownloadManager.h"
#include "session/Package.h"
#include "support/DevServerTest.h"
#include "support/PackageFixture.h"
#include "support/ScopedServices.h"
#include "support/WizardFrame.h"
#include "ui/Image.h"
#include "ui/headless/Driver.h"
#include "ui/headless/HeadlessBackend.h"
#include "ui/headless/HeadlessDialog.h"

namespace {

using nlohmann::json;
using std::chrono::milliseconds;

// The download wizard's language files.
constexpr int kEnglishFile = 105;
constexpr int kGermanFile = 111;

// What the wizard's window is sent once the offers are there.
constexpr unsigned kLoadedMessage = ui::kWmUser + 3;

const milliseconds kPatience{30000};

json Offer(const std::string& id, int vertical) {
    return {{"ad", {{"f", "F"}, {"o", id}}},
            {"ps", {{"i", id + ".png"}, {"dn", id}, {"u", id + ".exe"}, {"v", vertical}}}};
}

// What the server sends for the icon and for an offer's picture: bytes that begin as a GIF
// file does, and say what they are.
const std::string kIconBytes = "GIF89a icon";
std::string Picture(const std::string& offer) {
    return "GIF89a picture " + offer;
}

json Ok(const std::string& body, int delayMs = 0) {
    return {{"status", 200}, {"body", body}, {"delay_ms", delayMs}};
}

// `body` with spaces after it up to one byte more than the JSON client takes: still the same
// document, but refused before it is read.
json Oversize(const std::string& body) {
    json answer = Ok(body);
    answer["pad"] = kMaxResponseBytes + 1 - body.size();
    return answer;
}

// A download manager's configuration: the product with its icon on the test server, and three
// offers whose pictures are a.png, b.png and c.png there.
json ProductWithOffers() {
    return {{"l", "US"},
            {"i",
             {{"ct", "Quorvane Photo Studio"},
              {"cu", "https://localhost/f/studio.exe"},
              {"cl", "https://localhost/f/icon.png"}}},
            {"f", {{"m", 5}}},
            {"o", {Offer("a", 1), Offer("b", 2), Offer("c", 3)}}};
}

// The wizard's window as far as this page matters: it counts the deliveries posted to it.
class WizardWindow : public ui::DialogHandler {
public:
    void OnMessage(unsigned message, std::uintptr_t, std::intptr_t) override {
        if (message == kLoadedMessage) ++loadedMessages;
    }
    int loadedMessages = 0;
};

// What the page handed over, and what had arrived by the moment it did.
struct Delivery {
    std::vector<std::shared_ptr<Package>> packages;
    std::thread::id thread;
    std::vector<bool> picturesThen;
    bool iconThen = false;
};

// A loading page inside a headless wizard window, fetching from the test server. The settings
// are one object per process: what the page and its worker write is put back afterwards.
class LoadingPageTest : public testing_support::DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        transfers_.emplace(ServerDownloadServices());
        packageSettings_.emplace();
        saved_ = Capture(settings());
        settings().configUrl = server().Url(L"/o");
        settings().contentBaseUrl = server().Url(L"/f/");
        settings().eventUrl = server().Url(L"/zbd");
        StartRun(kWizardTypeDlm);

        window_ = testing_support::MakeWizardFrame(backend_, wizard_);
        UseLanguageFile(kEnglishFile);
    }

    void TearDown() override {
        Restore(settings(), saved_);
        packageSettings_.reset();
        transfers_.reset();
        DevServerTest::TearDown();
    }

    ConfigurationManager& settings() { return packageSettings_->settings(); }

    // A fresh run of the given page set: the settings as before any configuration arrived, and
    // the server without answers or log.
    void StartRun(int wizardType) {
        ConfigurationManager& s = settings();
        s.wizardType = wizardType;
        s.productName = s.productUrl = s.productImageUrl = s.productFileName = L"";
        s.productCp = s.productCtu = s.productCh = s.productCfl = L"";
        s.productCb = s.publisherId = s.countryCode = "";
        s.maxOffers = s.acceptedOfferCount = 0;
        s.mainImage = nullptr;
        server().Reset();
        const std::lock_guard<std::mutex> lock(deliveriesLock_);
        deliveries_.clear();
        errors_.clear();
        wizard_.loadedMessages = 0;
    }

    void UseLanguageFile(int id) {
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(LanguageManager::LoadLocaleResource(id, document));
        ASSERT_TRUE(languages_->LoadTexts(document));
    }

    // The page, made and shown, with the callables the wizard installs: the error callback
    // records, the loaded callback records and posts to the window, as the wizard's does.
    std::unique_ptr<LoadingPage> MakePage() {
        auto page = std::make_unique<LoadingPage>(languages_);
        page->SetErrorCallback([this](const std::wstring& title, const std::wstring& text) {
            errors_.emplace_back(title, text);
        });
        page->SetLoadedCallback(
            [this, target = window_->Target()](std::vector<std::shared_ptr<Package>> packages) {
                Delivery delivery;
                delivery.thread = std::this_thread::get_id();
                for (const auto& package : packages)
                    delivery.picturesThen.push_back(!!package->image);
                delivery.iconThen = settings().mainImage != nullptr;
                delivery.packages = std::move(packages);
                {
                    const std::lock_guard<std::mutex> lock(deliveriesLock_);
                    deliveries_.push_back(std::move(delivery));
                }
                target->PostMessage(kLoadedMessage, 0, 0);
            });
        EXPECT_TRUE(page->Create(*window_));
        page->Window()->Show(true);
        return page;
    }

    // Runs the window until the page delivered or reported an error, then a little longer, so
    // that a second delivery would show.
    void RunToOutcome() {
        ASSERT_TRUE(driver_.RunUntil(
            [this] { return wizard_.loadedMessages > 0 || !errors_.empty(); }, kPatience));
        Settle(milliseconds(200));
    }
    void Settle(milliseconds time) {
        driver_.RunUntil([] { return false; }, time);
    }
    // Runs the window in short turns until `condition`, which may depend on other threads.
    bool Poll(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Settle(milliseconds(20));
        }
        return true;
    }

    std::vector<Delivery> Deliveries() {
        const std::lock_guard<std::mutex> lock(deliveriesLock_);
        return deliveries_;
    }
    // The paths of the server's log that fetched pictures.
    std::vector<std::string> PictureRequests() {
        std::vector<std::string> paths;
        for (const json& entry : server().Log()) {
            const std::string path = entry.at("path");
            if (path.rfind("/f/", 0) == 0) paths.push_back(path);
        }
        return paths;
    }

    static std::vector<std::string> Ids(const std::vector<std::shared_ptr<Package>>& packages) {
        std::vector<std::string> ids;
        for (const auto& package : packages) ids.push_back(package->offerId);
        return ids;
    }
    static std::string Text(const std::shared_ptr<ui::Image>& image) {
        if (!image) return "(none)";
        return std::string(image->Bytes().begin(), image->Bytes().end());
    }

    ui::headless::HeadlessBackend backend_;
    ui::headless::Driver driver_{backend_};
    WizardWindow wizard_;
    std::unique_ptr<ui::Dialog> window_;
    std::shared_ptr<LanguageManager> languages_ =
        std::make_shared<LanguageManager>(ConfigurationManager::Instance());
    std::vector<std::pair<std::wstring, std::wstring>> errors_;

private:
    struct Fields {
        int wizardType, maxOffers, acceptedOfferCount;
        std::wstring configUrl, productUrl, productImageUrl, productFileName, productCp, productCtu,
            productCh, productCfl;
        std::shared_ptr<ui::Image> mainImage;
    };
    static Fields Capture(const ConfigurationManager& c) {
        return {c.wizardType, c.maxOffers,       c.acceptedOfferCount, c.configUrl,
                c.productUrl, c.productImageUrl, c.productFileName,    c.productCp,
                c.productCtu, c.productCh,       c.productCfl,         c.mainImage};
    }
    static void Restore(ConfigurationManager& c, const Fields& f) {
        c.wizardType = f.wizardType;
        c.maxOffers = f.maxOffers;
        c.acceptedOfferCount = f.acceptedOfferCount;
        c.configUrl = f.configUrl;
        c.productUrl = f.productUrl;
        c.productImageUrl = f.productImageUrl;
        c.productFileName = f.productFileName;
        c.productCp = f.productCp;
        c.productCtu = f.productCtu;
        c.productCh = f.productCh;
        c.productCfl = f.productCfl;
        c.mainImage = f.mainImage;
    }

    std::optional<testing_support::ScopedServices> transfers_;
    // Identity values for the packages; also puts back the product name, the content address,
    // the event address and the texts of the response.
    std::optional<testing_support::ScopedPackageSettings> packageSettings_;
    Fields saved_{};
    std::mutex deliveriesLock_;
    std::vector<Delivery> deliveries_;
};

TEST_F(LoadingPageTest, ShowingThePageStartsTheMarqueeAndOneRequest) {
    const auto page = MakePage();
    EXPECT_EQ(page->GetPageName(), page_name::kLoadingPage);
    EXPECT_EQ(page->Template().id, 102);
    EXPECT_FALSE(driver_.IsVisible(1015)) << "the frame is hidden";
    EXPECT_EQ(page->Template().Find(kLoadingProgressId)->rect, (ui::Rect{12, 93, 313, 12}));

    server().Script({{"/o", {Ok(json{{"i", {{"ct", "App"}, {"cu", "u"}}}}.dump(), 300)}}});
    Settle(milliseconds(100));
    EXPECT_TRUE(server().Log().empty()) << "nothing is asked before the page is shown";
    EXPECT_FALSE(driver_.Progress(kLoadingProgressId).marquee);

    page->OnNavigateToPage();
    EXPECT_EQ(driver_.Progress(kLoadingProgressId), (ui::ProgressState{0, 100, 0, true}));
    const auto* window = static_cast<ui::headless::HeadlessDialog*>(page->Window());
    EXPECT_EQ(window->Control(kLoadingProgressId)->marqueeIntervalMs, 30u);
    // Shown again while the first request is under way: still one run.
    page->OnNavigateToPage();
    RunToOutcome();
    page->OnNavigateToPage();
    Settle(milliseconds(200));

    EXPECT_EQ(server().Log().size(), 1u);
    EXPECT_EQ(Deliveries().size(), 1u);
    EXPECT_EQ(wizard_.loadedMessages, 1);
}

// Three offers and the icon finish in every order the delays force: the offers are handed over
// once, after the last one, with every picture in place.
TEST_F(LoadingPageTest, OffersArriveOnceWithEveryPictureWhicheverFinishesLast) {
    const struct {
        const char* name;
        int icon, a, b, c;  // delays in ms
    } orders[] = {
        {"icon last", 450, 0, 150, 300},
        {"icon first", 0, 450, 300, 150},
        {"first offer last", 150, 450, 0, 300},
        {"middle offer last", 300, 150, 450, 0},
        {"all at once", 0, 0, 0, 0},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        StartRun(kWizardTypeDlm);
        server().Script({{"/o", {Ok(ProductWithOffers().dump())}},
                         {"/f/icon.png", {Ok(kIconBytes, order.icon)}},
                         {"/f/a.png", {Ok(Picture("a"), order.a)}},
                         {"/f/b.png", {Ok(Picture("b"), order.b)}},
                         {"/f/c.png", {Ok(Picture("c"), order.c)}}});
        const auto page = MakePage();
        page->OnNavigateToPage();
        RunToOutcome();

        EXPECT_TRUE(errors_.empty());
        EXPECT_EQ(wizard_.loadedMessages, 1);
        const std::vector<Delivery> deliveries = Deliveries();
        ASSERT_EQ(deliveries.size(), 1u);
        const Delivery& delivery = deliveries[0];
        ASSERT_EQ(Ids(delivery.packages), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(delivery.picturesThen, std::vector<bool>(3, true));
        EXPECT_TRUE(delivery.iconThen);
        EXPECT_EQ(Text(delivery.packages[0]->image), Picture("a"));
        EXPECT_EQ(Text(delivery.packages[1]->image), Picture("b"));
        EXPECT_EQ(Text(delivery.packages[2]->image), Picture("c"));
        EXPECT_EQ(Text(settings().mainImage), kIconBytes);
        EXPECT_EQ(settings().countryCode, "US");
        std::vector<std::string> pictures = PictureRequests();
        std::sort(pictures.begin(), pictures.end());
        EXPECT_EQ(pictures,
                  (std::vector<std::string>{"/f/a.png", "/f/b.png", "/f/c.png", "/f/icon.png"}));
    }
}

TEST_F(LoadingPageTest, PicturesThatFailLeaveNoneAndStillDeliver) {
    json response = ProductWithOffers();
    response["o"] = {Offer("a", 1), Offer("b", 2)};
    // The failures end last, so a failure that forgot to count would leave the run waiting.
    server().Script({{"/o", {Ok(response.dump())}},
                     {"/f/icon.png", {{{"status", 404}, {"delay_ms", 300}}}},
                     {"/f/a.png", {Ok(Picture("a"))}},
                     {"/f/b.png", {{{"drop", true}, {"delay_ms", 300}}}}});
    const auto page = MakePage();
    page->OnNavigateToPage();
    RunToOutcome();

    const std::vector<Delivery> deliveries = Deliveries();
    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_EQ(Ids(deliveries[0].packages), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Text(deliveries[0].packages[0]->image), Picture("a"));
    EXPECT_EQ(deliveries[0].packages[1]->image, nullptr);
    EXPECT_EQ(settings().mainImage, nullptr);
    EXPECT_TRUE(errors_.empty());
}

// What is not a picture of a shown format, or is larger than an in-memory download takes, is
// no picture: the offer and the product go on without one, as after a failed download, and the
// offers are still handed over once.
TEST_F(LoadingPageTest, PicturesOfOtherFormatsOrTooLargeAreLeftOut) {
    const std::string gif = Picture("x");
    json atTheLimit = Ok(gif);
    atTheLimit["pad"] = kMaxMemoryDownloadBytes - gif.size();
    json beyondTheLimit = Ok(gif);
    beyondTheLimit["pad"] = kMaxMemoryDownloadBytes + 1 - gif.size();
    server().Script({{"/o", {Ok(ProductWithOffers().dump())}},
                     {"/f/icon.png", {Ok("<html>not found</html>")}},
                     {"/f/a.png", {atTheLimit}},
                     {"/f/b.png", {beyondTheLimit}},
                     {"/f/c.png", {Ok("picture c")}}});
    const auto page = MakePage();
    page->OnNavigateToPage();
    RunToOutcome();

    const std::vector<Delivery> deliveries = Deliveries();
    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_EQ(Ids(deliveries[0].packages), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_NE(deliveries[0].packages[0]->image, nullptr);
    EXPECT_EQ(deliveries[0].packages[0]->image->Bytes().size(), kMaxMemoryDownloadBytes);
    EXPECT_EQ(deliveries[0].packages[1]->image, nullptr);
    EXPECT_EQ(deliveries[0].packages[2]->image, nullptr);
    EXPECT_EQ(settings().mainImage, nullptr);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(wizard_.loadedMessages, 1);
}

// Without anything to fetch the offers (none) are handed over at once, on the page's thread;
// an icon alone is waited for.
TEST_F(LoadingPageTest, NothingToFetchDeliversAnEmptyListAtOnce) {
    const json product = {{"ct", "App"}, {"cu", "https://localhost/f/app.exe"}};
    json withIcon = product;
    withIcon["cl"] = "https://localhost/f/icon.png";
    const struct {
        const char* name;
        int wizardType;
        json response;
        bool icon;
    } cases[] = {
        {"product without offers", kWizardTypeDlm, {{"i", product}}, false},
        {"empty offer list",
         kWizardTypeDlm,
         {{"i", product}, {"f", {{"m", 2}}}, {"o", json::array()}},
         false},
        {"installer without offers",
         kWizardTypeIsv,
         {{"f", {{"m", 2}}}, {"o", json::array()}},
         false},
        {"installer ignores the icon", kWizardTypeIsv, {{"i", withIcon}}, false},
        {"icon only", kWizardTypeDlm, {{"i", withIcon}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartRun(c.wizardType);
        server().Script({{"/o", {Ok(c.response.dump())}}, {"/f/icon.png", {Ok(kIconBytes, 200)}}});
        const auto page = MakePage();
        page->OnNavigateToPage();
        RunToOutcome();

        const std::vector<Delivery> deliveries = Deliveries();
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_TRUE(deliveries[0].packages.empty());
        EXPECT_EQ(wizard_.loadedMessages, 1);
        EXPECT_TRUE(errors_.empty());
        EXPECT_EQ(deliveries[0].thread == std::this_thread::get_id(), !c.icon);
        EXPECT_EQ(PictureRequests(),
                  c.icon ? std::vector<std::string>{"/f/icon.png"} : std::vector<std::string>{});
        EXPECT_EQ(Text(settings().mainImage), c.icon ? kIconBytes : "(none)");
    }
}

// A configuration that cannot be had or read: the download manager ends on the error page, the
// installer goes on without offers.
TEST_F(LoadingPageTest, FailedConfigurationShowsTheErrorOrGoesOnWithoutOffers) {
    const json server500 = {{"status", 500}, {"body", ""}};
    json offerWithoutUrl = Offer("a", 1);
    offerWithoutUrl["ps"].erase("u");
    const struct {
        const char* name;
        json answers;
    } cases[] = {
        {"an array", {Ok("[]")}},
        {"no JSON", {Ok("{\"i\": ")}},
        {"three server errors", {server500, server500, server500}},
        {"connection dropped", {{{"drop", true}}}},
        {"offer without address",
         {Ok(json{{"i", {{"ct", "A"}, {"cu", "u"}, {"cl", "https://localhost/f/icon.png"}}},
                  {"f", {{"m", 5}}},
                  {"o", {Offer("b", 2), offerWithoutUrl}}}
                 .dump())}},
        {"product without a name", {Ok(json{{"i", {{"ct", ""}, {"cu", "u"}}}}.dump())}},
        {"a configuration longer than the client takes", {Oversize(ProductWithOffers().dump())}},
    };
    for (const int wizardType : {kWizardTypeDlm, kWizardTypeIsv}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (wizardType == kWizardTypeDlm ? " (DLM)" : " (ISV)"));
            StartRun(wizardType);
            server().Script({{"/o", c.answers}});
            const auto page = MakePage();
            page->OnNavigateToPage();
            RunToOutcome();

            EXPECT_TRUE(PictureRequests().empty());
            if (wizardType == kWizardTypeDlm) {
                EXPECT_EQ(errors_,
                          (std::vector<std::pair<std::wstring, std::wstring>>{
                              {L"Something went wrong", L"Please try to download later"}}));
                EXPECT_TRUE(Deliveries().empty());
                EXPECT_EQ(wizard_.loadedMessages, 0);
            } else {
                EXPECT_TRUE(errors_.empty());
                const std::vector<Delivery> deliveries = Deliveries();
                ASSERT_EQ(deliveries.size(), 1u);
                EXPECT_TRUE(deliveries[0].packages.empty());
            }
        }
    }
}

TEST_F(LoadingPageTest, TheConfigurationErrorSpeaksTheChosenLanguage) {
    UseLanguageFile(kGermanFile);
    server().Script({{"/o", {Ok("[]")}}});
    const auto page = MakePage();
    page->OnNavigateToPage();
    RunToOutcome();
    EXPECT_EQ(errors_, (std::vector<std::pair<std::wstring, std::wstring>>{
                           {L"Es ist ein Fehler aufgetreten",
                            L"Bitte versuchen Sie den Download sp\x00e4ter erneut"}}));
}

// The user closes the wizard while the request is under way: the page waits for its worker as
// it goes, and nothing the worker or the downloads do afterwards reaches it.
TEST_F(LoadingPageTest, PageClosedWhileTheWorkerRunsHearsNothingMore) {
    server().Script({{"/o", {Ok(ProductWithOffers().dump(), 400)}}});
    auto page = MakePage();
    page->OnNavigateToPage();
    page.reset();
    EXPECT_EQ(settings().countryCode, "US") << "the worker ended before the page did";

    Settle(milliseconds(300));
    EXPECT_TRUE(Deliveries().empty());
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(wizard_.loadedMessages, 0);
    EXPECT_TRUE(PictureRequests().empty()) << "the completion went nowhere";
}

TEST_F(LoadingPageTest, PageClosedWhilePicturesDownloadHearsNothingMore) {
    server().Script({{"/o", {Ok(ProductWithOffers().dump())}},
                     {"/f/icon.png", {Ok(kIconBytes, 400)}},
                     {"/f/a.png", {Ok(Picture("a"), 400)}},
                     {"/f/b.png", {Ok(Picture("b"), 400)}},
                     {"/f/c.png", {Ok(Picture("c"), 400)}}});
    auto page = MakePage();
    page->OnNavigateToPage();
    ASSERT_TRUE(Poll([this] { return PictureRequests().size() == 4; }));
    page.reset();

    // Long past the downloads' delays.
    Settle(milliseconds(1500));
    EXPECT_TRUE(Deliveries().empty());
    EXPECT_EQ(wizard_.loadedMessages, 0);
    EXPECT_EQ(settings().mainImage, nullptr) << "the closing wizard gets no icon back";
}

}  // namespace
