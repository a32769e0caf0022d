#include "api/WebLink.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/TextCodec.h"
#include "support/RecordingShell.h"
#include "support/ScopedServices.h"
#include "support/WebAddressCases.h"

namespace {

using testing_support::RecordingShell;
using testing_support::WebAddressCases;

TEST(WebLinkTest, OnlyWebPagesAreOpenedAndEverythingElseIsNotedAsRefused) {
    for (const auto& c : WebAddressCases()) {
        const auto shell = std::make_shared<RecordingShell>();
        const testing_support::ScopedServices installed(platform::Services{
            .system = nullptr, .clock = nullptr, .https = nullptr, .shell = shell});
        EXPECT_EQ(IsWebAddress(c.address), c.opened) << c.why;
        EXPECT_EQ(OpenWebLink(c.address), c.opened) << c.why;
        if (c.opened) {
            EXPECT_EQ(shell->Calls(),
                      (std::vector<RecordingShell::Call>{{L"open", c.address, L"", L""}}))
                << c.why;
            EXPECT_TRUE(shell->Refusals().empty()) << c.why;
        } else {
            EXPECT_TRUE(shell->Calls().empty()) << c.why;
            EXPECT_EQ(shell->Refusals(), std::vector<std::wstring>{c.address}) << c.why;
        }
    }
}

TEST(WebLinkTest, TheSchemeIsComparedInAsciiOnly) {
    // Letters that fold to "s" or "t" in some mappings name no web page.
    EXPECT_FALSE(IsWebAddress(L"http\x017F://partner.example/"));  // long s
    EXPECT_FALSE(IsWebAddress(L"h\x0442tp://partner.example/"));   // Cyrillic te
    EXPECT_FALSE(IsWebAddress(L"https://partn\x0435r.example/"));  // Cyrillic ie in the host
    EXPECT_TRUE(IsWebAddress(L"https://xn--partnr-7ve.example/")) << "the host's ASCII form";
    EXPECT_TRUE(IsWebAddress(L"https://partner.example/f\x00fcr-alle"))
        << "text beyond ASCII in the path";
}

}  // namespace
