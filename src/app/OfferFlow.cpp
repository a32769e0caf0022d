#include "app/OfferFlow.h"

#include <climits>

#include "api/AnalyticsEvent.h"
#include "app/ConfigurationManager.h"
#include "app/PageNames.h"
#include "session/Package.h"

void OfferFlow::OnDecline(const Package& current) {
    if (current.partner.showLimits.skipAllAfterDecline) skipAfterDecline = true;
}

int OfferFlow::CountOffersToSkip(int currentIndex,
                                 const std::function<std::wstring(int)>& pageNameAt,
                                 const std::vector<std::shared_ptr<Package>>& packages,
                                 ConfigurationManager& settings) {
    int count = 0;
    for (;;) {
        if (pageNameAt(currentIndex + count + 1) != page_name::kProductPage) return count;
        // One offer page per offer: a page without its offer ends the count instead of reading
        // past the list.
        if (offerIndex + 1 >= static_cast<int>(packages.size())) return count;
        ++offerIndex;
        Package& offer = *packages[static_cast<std::size_t>(offerIndex)];
        bool skippedByEarlierDecline = false;
        if (!skipAllClicked && !flowLimitReached && !skipAfterDecline) {
            if (settings.offerDeclined && offer.partner.showLimits.skipIfEarlierDecline) {
                skippedByEarlierDecline = true;
                // Passed over, it limits no later offer, and its place goes to another.
                offer.partner.showLimits.maxOffersInFlow = INT_MAX;
                --settings.extraOfferAllowance;
            }
            for (int j = 0; j < offerIndex; ++j) {
                if (offerIndex >=
                    packages[static_cast<std::size_t>(j)]->partner.showLimits.maxOffersInFlow) {
                    flowLimitReached = true;
                    break;
                }
            }
        }
        if (!skipAllClicked && !flowLimitReached && !skipAfterDecline && !skippedByEarlierDecline) {
            return count;
        }
        // Offers at or past the limit came only through the extra allowance: passed over
        // without a word.
        if (offerIndex < settings.maxOffers) {
            const char* reason = skipAllClicked            ? kSkipAllClickedReason
                                 : skippedByEarlierDecline ? kSkippedByEarlierDeclineReason
                                 : flowLimitReached        ? kFlowLimitReason
                                                           : kSkipAfterDeclineReason;
            offer.SendEvent(kEventNotShown, {{kEventReasonKey, reason}});
        }
        ++count;
    }
}
