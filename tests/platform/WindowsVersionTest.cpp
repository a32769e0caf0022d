#include "platform/WindowsVersion.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/WinHttp.h"
#include "support/FakeSystem.h"

namespace {

using platform::OsVersion;
using testing_support::FakeSystem;

constexpr std::uint32_t kTls1 = platform::kWinHttpSecureProtocolTls1;
constexpr std::uint32_t kTls1_2 = platform::kWinHttpSecureProtocolTls1_2;
constexpr std::uint32_t kTls1_3 = platform::kWinHttpSecureProtocolTls1_3;

struct WindowsRelease {
    const char* name;
    OsVersion version;
};

// Each supported Windows release as the system reports it.
const WindowsRelease kReleases[] = {
    {"XP SP3", {5, 1, 2600, 2, L"Service Pack 3", 3, 0}},
    {"Vista SP2", {6, 0, 6002, 2, L"Service Pack 2", 2, 0}},
    {"7", {6, 1, 7600, 2, L"", 0, 0}},
    {"7 SP1", {6, 1, 7601, 2, L"Service Pack 1", 1, 0}},
    {"8", {6, 2, 9200, 2, L"", 0, 0}},
    {"8.1", {6, 3, 9600, 2, L"", 0, 0}},
    {"10 1809", {10, 0, 17763, 2, L"", 0, 0}},
    {"10 22H2", {10, 0, 19045, 2, L"", 0, 0}},
    {"Server 2022", {10, 0, 20348, 2, L"", 0, 0}},
    {"11", {10, 0, 22000, 2, L"", 0, 0}},
    {"11 24H2", {10, 0, 26100, 2, L"", 0, 0}},
};

std::shared_ptr<FakeSystem> Running(const OsVersion& version) {
    auto system = std::make_shared<FakeSystem>();
    system->version = version;
    return system;
}

// The newest versions each system's WinHTTP speaks: TLS 1.2 from 7 SP1 on, TLS 1.3 besides from
// Server 2022 and Windows 11 on, TLS 1.0 alone before 7 SP1.
TEST(WinHttpSecureProtocolsTest, TheNewestVersionsTheSystemHas) {
    const std::uint32_t expected[] = {
        kTls1,
        kTls1,
        kTls1,
        kTls1_2,
        kTls1_2,
        kTls1_2,
        kTls1_2,
        kTls1_2,
        kTls1_2 | kTls1_3,
        kTls1_2 | kTls1_3,
        kTls1_2 | kTls1_3,
    };
    static_assert(std::size(expected) == std::size(kReleases));
    for (std::size_t i = 0; i < std::size(kReleases); ++i) {
        SCOPED_TRACE(kReleases[i].name);
        EXPECT_EQ(platform::WinHttpSecureProtocolsFor(*Running(kReleases[i].version)), expected[i]);
    }
}

// A version the client offers is one a server may pick: SSL 3.0 never, and TLS 1.0 and 1.1 only
// where there is no TLS 1.2 to offer instead.
TEST(WinHttpSecureProtocolsTest, NothingAServerCouldTalkTheClientDownTo) {
    for (const WindowsRelease& release : kReleases) {
        SCOPED_TRACE(release.name);
        const std::uint32_t protocols =
            platform::WinHttpSecureProtocolsFor(*Running(release.version));
        EXPECT_EQ(protocols & platform::kWinHttpSecureProtocolSsl3, 0u);
        EXPECT_NE(protocols, 0u);
        if ((protocols & kTls1_2) != 0) {
            EXPECT_EQ(protocols & (kTls1 | platform::kWinHttpSecureProtocolTls1_1), 0u);
        }
    }
}

// Where the build cannot be read, TLS 1.3 is not assumed.
TEST(WinHttpSecureProtocolsTest, AnUnreadableBuildOffersNoTls13) {
    const auto system = Running({10, 0, 22000, 2, L"", 0, 0});
    system->versionQueryFails = true;
    EXPECT_EQ(platform::WinHttpSecureProtocolsFor(*system) & kTls1_3, 0u);
}

// A session that refuses TLS 1.3 (a WinHTTP that lacks it) is set again without it, and only
// then; one that refuses every set fails the call.
TEST(WinHttpSecureProtocolsTest, WithoutTls13WhenTheSessionRefusesIt) {
    const OsVersion windows11{10, 0, 22631, 2, L"", 0, 0};
    const OsVersion windows10{10, 0, 19045, 2, L"", 0, 0};
    enum class Session { TakesAll, RefusesTls13, RefusesAll };
    const struct {
        const char* name;
        OsVersion version;
        Session session;
        std::vector<std::uint32_t> tried;
        bool set;
    } cases[] = {
        {"11, taken", windows11, Session::TakesAll, {kTls1_2 | kTls1_3}, true},
        {"11, TLS 1.3 refused",
         windows11,
         Session::RefusesTls13,
         {kTls1_2 | kTls1_3, kTls1_2},
         true},
        {"11, all refused", windows11, Session::RefusesAll, {kTls1_2 | kTls1_3, kTls1_2}, false},
        {"10, taken", windows10, Session::TakesAll, {kTls1_2}, true},
        {"10, all refused", windows10, Session::RefusesAll, {kTls1_2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> tried;
        const bool set =
            platform::SetWinHttpSecureProtocols(*Running(c.version), [&](std::uint32_t protocols) {
                tried.push_back(protocols);
                switch (c.session) {
                    case Session::TakesAll:
                        return true;
                    case Session::RefusesTls13:
                        return (protocols & kTls1_3) == 0;
                    case Session::RefusesAll:
                        return false;
                }
                return false;
            });
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(tried, c.tried);
    }
}

}  // namespace
