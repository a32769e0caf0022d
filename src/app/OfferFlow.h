#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ConfigurationManager;
class Package;

// Why an offer page was passed over without being shown; the analytics service counts these.
inline constexpr const char* kSkipAllClickedReason = "SKIP ALL CLICKED";
inline constexpr const char* kSkippedByEarlierDeclineReason = "SKIPPED BECAUSE OF EARLIER DECLINE";
inline constexpr const char* kFlowLimitReason = "EXCEEDED MAX NUMBER OF OFFERS IN FLOW";
inline constexpr const char* kSkipAfterDeclineReason = "SKIP ALL AFTER DECLINE OFFER DECLINED";

// Which offer pages the user sees: after each Accept, Decline or Skip All the wizard asks how
// many of the following offer pages to jump over, and each one jumped over is reported with
// its reason. The flags only ever go from false to true during a run.
class OfferFlow {
public:
    // Skip All: every later offer is passed over. Then as Decline.
    void OnSkipAll() { skipAllClicked = true; }
    // Decline of `current`: an offer that asks for it passes over every later offer.
    void OnDecline(const Package& current);

    // The number of offer pages right after the page at `currentIndex` that are passed over,
    // each reported with event 2 and its reason while its position is below the settings'
    // `maxOffers`. `pageNameAt` names the page at an index ("" past the last); the offer of the
    // n-th offer page is `packages[n]`.
    int CountOffersToSkip(int currentIndex, const std::function<std::wstring(int)>& pageNameAt,
                          const std::vector<std::shared_ptr<Package>>& packages,
                          ConfigurationManager& settings);

    // Index in the offer list of the offer whose page is current or was last passed.
    int offerIndex = 0;
    bool skipAllClicked = false;
    bool skipAfterDecline = false;
    bool flowLimitReached = false;
};
