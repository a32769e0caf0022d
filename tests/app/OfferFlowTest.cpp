#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/OfferFlow.h"
#include "app/PageNames.h"
#include "support/DevServerTest.h"
#include "support/PackageFixture.h"

namespace {

using json = nlohmann::json;

struct Limits {
    int maxOffersInFlow = INT_MAX;
    bool skipAllAfterDecline = false;
    bool skipIfEarlierDecline = false;
};

// The wizard's sequence with three offer pages (indexes 3 to 5), their offers, and the events
// the reference service received.
class OfferFlowTest : public testing_support::DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        packageSettings.emplace();
        saved = {settings().offerDeclined, settings().maxOffers, settings().extraOfferAllowance};
        settings().eventUrl = server().Url(L"/zbd");
        settings().offerDeclined = false;
        settings().maxOffers = 3;
        settings().extraOfferAllowance = 0;
    }
    void TearDown() override {
        for (const auto& offer : offers) offer->WaitForEvents();
        settings().offerDeclined = saved.offerDeclined;
        settings().maxOffers = saved.maxOffers;
        settings().extraOfferAllowance = saved.extraOfferAllowance;
        packageSettings.reset();
        DevServerTest::TearDown();
    }

    ConfigurationManager& settings() { return packageSettings->settings(); }

    void MakeOffers(std::vector<Limits> limits) {
        for (std::size_t i = 0; i < limits.size(); ++i) {
            auto offer = testing_support::MakeOffer(testing_support::OfferFixture("plain"),
                                                    static_cast<int>(i));
            offer->partner.showLimits.maxOffersInFlow = limits[i].maxOffersInFlow;
            offer->partner.showLimits.skipAllAfterDecline = limits[i].skipAllAfterDecline;
            offer->partner.showLimits.skipIfEarlierDecline = limits[i].skipIfEarlierDecline;
            offers.push_back(std::move(offer));
        }
    }

    // The page names of the sequence: language, loading, welcome, the offers, download, finish.
    std::wstring PageNameAt(int index) const {
        std::vector<std::wstring> names = {page_name::kLanguagePage, page_name::kLoadingPage,
                                           page_name::kWelcomePageIsv};
        names.insert(names.end(), offers.size(), page_name::kProductPage);
        names.insert(names.end(), {page_name::kDownloadPageDlm, page_name::kFinishPageDlm});
        return index >= 0 && index < static_cast<int>(names.size())
                   ? names[static_cast<std::size_t>(index)]
                   : std::wstring();
    }

    int Count(int currentIndex) {
        return flow.CountOffersToSkip(
            currentIndex, [this](int index) { return PageNameAt(index); }, offers, settings());
    }

    // The reasons of the events 2 received, by the offer's position (from 1). Each event has a
    // thread of its own, so they arrive in any order.
    std::vector<std::pair<std::string, std::string>> Skips() {
        for (const auto& offer : offers) offer->WaitForEvents();
        std::vector<std::pair<std::string, std::string>> skips;
        for (const json& entry : server().Log()) {
            if (entry.at("path") != "/zbd") continue;
            const json& data = entry.at("data");
            if (data.at("6") == "2") skips.emplace_back(data.at("17"), data.at("13"));
        }
        std::sort(skips.begin(), skips.end());
        return skips;
    }

    struct Saved {
        bool offerDeclined;
        int maxOffers;
        int extraOfferAllowance;
    };
    std::optional<testing_support::ScopedPackageSettings> packageSettings;
    Saved saved{false, 0, 0};
    std::vector<std::shared_ptr<Package>> offers;
    OfferFlow flow;
};

constexpr int kFirstOfferPage = 3;

TEST_F(OfferFlowTest, DecliningAnOfferThatAsksForItPassesOverAllLaterOnes) {
    MakeOffers({{INT_MAX, true, false}, {}, {}});
    settings().offerDeclined = true;  // as the offer page sets it
    flow.OnDecline(*offers[0]);
    EXPECT_EQ(Count(kFirstOfferPage), 2) << "the download page follows";
    EXPECT_EQ(flow.offerIndex, 2);
    EXPECT_EQ(Skips(), (std::vector<std::pair<std::string, std::string>>{
                           {"2", "SKIP ALL AFTER DECLINE OFFER DECLINED"},
                           {"3", "SKIP ALL AFTER DECLINE OFFER DECLINED"}}));
}

TEST_F(OfferFlowTest, AnOffersLimitOfTheFlowCountsPositionsFromTheFirst) {
    MakeOffers({{2, false, false}, {}, {}});
    EXPECT_EQ(Count(kFirstOfferPage), 0) << "the second offer is shown";
    EXPECT_EQ(Count(kFirstOfferPage + 1), 1) << "the third is not";
    EXPECT_TRUE(flow.flowLimitReached);
    EXPECT_EQ(Skips(), (std::vector<std::pair<std::string, std::string>>{
                           {"3", "EXCEEDED MAX NUMBER OF OFFERS IN FLOW"}}));
}

TEST_F(OfferFlowTest, AnOfferSkippedAfterAnEarlierDeclineGivesItsPlaceToTheNext) {
    MakeOffers({{}, {2, false, true}, {}});
    settings().offerDeclined = true;
    flow.OnDecline(*offers[0]);
    EXPECT_EQ(Count(kFirstOfferPage), 1) << "offer 3 is shown";
    EXPECT_EQ(settings().extraOfferAllowance, -1);
    EXPECT_EQ(offers[1]->partner.showLimits.maxOffersInFlow, INT_MAX)
        << "its own limit no longer counts";
    EXPECT_FALSE(flow.flowLimitReached);
    EXPECT_EQ(Skips(), (std::vector<std::pair<std::string, std::string>>{
                           {"2", "SKIPPED BECAUSE OF EARLIER DECLINE"}}));
}

TEST_F(OfferFlowTest, SkipAllReportsEachLaterOffer) {
    MakeOffers({{}, {}, {}});
    flow.OnSkipAll();
    settings().offerDeclined = true;
    flow.OnDecline(*offers[0]);
    EXPECT_EQ(Count(kFirstOfferPage), 2);
    EXPECT_EQ(Skips(), (std::vector<std::pair<std::string, std::string>>{
                           {"2", "SKIP ALL CLICKED"}, {"3", "SKIP ALL CLICKED"}}));
}

TEST_F(OfferFlowTest, AcceptingTheLastOfferSkipsNothingAndStaysOnIt) {
    MakeOffers({{}, {}, {}});
    EXPECT_EQ(Count(kFirstOfferPage), 0);
    EXPECT_EQ(Count(kFirstOfferPage + 1), 0);
    EXPECT_EQ(Count(kFirstOfferPage + 2), 0);
    EXPECT_EQ(flow.offerIndex, 2);
    EXPECT_TRUE(Skips().empty());
}

TEST_F(OfferFlowTest, OffersAtOrPastTheMaximumArePassedOverSilently) {
    MakeOffers({{}, {}, {}});
    settings().maxOffers = 2;  // the third came through the extra allowance
    flow.OnSkipAll();
    EXPECT_EQ(Count(kFirstOfferPage), 2);
    EXPECT_EQ(Skips(),
              (std::vector<std::pair<std::string, std::string>>{{"2", "SKIP ALL CLICKED"}}));
}

// The reason names the first cause in the order skip all, earlier decline, flow limit.
TEST_F(OfferFlowTest, AnEarlierDeclineOutranksTheFlowLimitItReaches) {
    MakeOffers({{1, false, false}, {INT_MAX, false, true}, {}});
    settings().offerDeclined = true;
    flow.OnDecline(*offers[0]);
    EXPECT_EQ(Count(kFirstOfferPage), 2);
    EXPECT_EQ(Skips(), (std::vector<std::pair<std::string, std::string>>{
                           {"2", "SKIPPED BECAUSE OF EARLIER DECLINE"},
                           {"3", "EXCEEDED MAX NUMBER OF OFFERS IN FLOW"}}));
}

}  // namespace
