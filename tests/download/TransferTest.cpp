#include "DownloadTest.h"
#include "download/WinHttpDownloader.h"
#include "platform/TextCodec.h"

namespace download_test {
namespace {

std::string Narrow(const std::wstring& text) {
    return platform::EncodeUtf8(text);
}

// ---- What each transfer makes of a status ----

TEST(WinHttpStatusTest, RedirectsAre3xxAndOnly2xxIsAccepted) {
    using Class = WinHttpDownloader::StatusClass;
    const std::pair<std::uint32_t, Class> cases[] = {
        {0, Class::Refused},    {100, Class::Refused},  {199, Class::Refused},
        {200, Class::Accepted}, {206, Class::Accepted}, {299, Class::Accepted},
        {300, Class::Redirect}, {304, Class::Redirect}, {399, Class::Redirect},
        {400, Class::Refused},  {503, Class::Refused},
    };
    for (const auto& [status, expected] : cases) {
        EXPECT_EQ(WinHttpDownloader::ClassifyStatus(status), expected) << status;
    }
}

struct StatusCase {
    std::string query;
    bool firstSucceeds;
    std::string firstMessage;  // exact, or a prefix when it ends in "- "
    bool secondSucceeds;
    std::string secondMessage;
};

void ExpectMessage(const std::wstring& actual, const std::string& expected) {
    const std::string text = Narrow(actual);
    if (expected.ends_with("- ")) {
        EXPECT_TRUE(text.starts_with(expected)) << text;
    } else {
        EXPECT_EQ(text, expected);
    }
}

class StatusTest : public DownloadTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusTest, EachTransferJudgesTheStatusItsOwnWay) {
    const StatusCase& c = GetParam();
    const std::wstring url = FileUrl("hello.txt?" + c.query);
    const DownloadResult first = manager_->DownloadFileWinHttp(url, window_, L"first.txt", true);
    EXPECT_EQ(first.first, c.firstSucceeds);
    ExpectMessage(first.second, c.firstMessage);
#ifdef _WIN32
    // Which 3xx the system's own client follows is the system's business; the Linux leg pins
    // our libcurl configuration of it.
    if (c.query.starts_with("status=300")) return;
#endif
    const DownloadResult second = manager_->DownloadFileWinInet(url, window_, L"second.txt", true);
    EXPECT_EQ(second.first, c.secondSucceeds);
    ExpectMessage(second.second, c.secondMessage);

    std::vector<std::string> expectedFiles;
    if (c.firstSucceeds) expectedFiles.push_back("first.txt");
    if (c.secondSucceeds) expectedFiles.push_back("second.txt");
    EXPECT_EQ(FolderEntries(), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusTest,
    ::testing::Values(StatusCase{"status=200", true, "", true, ""},
                      StatusCase{"status=299", true, "", false,
                                 " [WININET] Server returned status code: HTTP 299 - "},
                      StatusCase{"status=206", true, "", false,
                                 " [WININET] Server returned status code: HTTP 206 - "},
                      StatusCase{"status=204", true, "", false,
                                 " [WININET] Server returned status code: HTTP 204 - "},
                      StatusCase{"status=404", false,
                                 "[WINHTTP] Download failed: Server returned status code: 404",
                                 false, " [WININET] Server returned status code: HTTP 404 - "},
                      StatusCase{"status=500", false,
                                 "[WINHTTP] Download failed: Server returned status code: 500",
                                 false, " [WININET] Server returned status code: HTTP 500 - "},
                      // Every 3xx is a redirect to the first transfer, and needs somewhere to go.
                      StatusCase{"status=304", false,
                                 "[WINHTTP] Download failed: Server returned status code: 304",
                                 false, " [WININET] Server returned status code: HTTP 304 - "},
                      StatusCase{"status=300&location=https://localhost/f/hello.txt", true, "",
                                 true, ""},
                      StatusCase{"status=302", false,
                                 "[WINHTTP] Download failed: Server returned status code: 302",
                                 false, " [WININET] Server returned status code: HTTP 302 - "}),
    [](const ::testing::TestParamInfo<StatusCase>& info) {
        std::string name;
        for (char c : info.param.query)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(DownloadTest, InterimStatusIsNoAnswerForEitherTransfer) {
    const std::wstring url = FileUrl("hello.txt?status=199");
    EXPECT_FALSE(manager_->DownloadFileWinHttp(url, window_, L"", true).first);
    EXPECT_FALSE(manager_->DownloadFileWinInet(url, window_, L"", true).first);
    EXPECT_TRUE(FolderEntries().empty());
}

// ---- Redirects ----

TEST_F(DownloadTest, FirstTransferFollowsFiveRedirectsAndRefusesTheSixth) {
    for (const char* status : {"302", "301", "307"}) {
        SCOPED_TRACE(status);
        const std::string statusQuery = std::string("&redirect_status=") + status;
        EXPECT_EQ(manager_->DownloadFileWinHttp(FileUrl("hello.txt?redirects=5" + statusQuery),
                                                window_, L"five.txt", true),
                  (DownloadResult{true, L""}));
        EXPECT_EQ(ReadFile("five.txt"), "hello\n");
        EXPECT_EQ(manager_->DownloadFileWinHttp(FileUrl("hello.txt?redirects=6" + statusQuery),
                                                window_, L"six.txt", true),
                  (DownloadResult{false, L"[WINHTTP] Too many redirects."}));
        EXPECT_FALSE(ReadFile("six.txt"));
    }
}

TEST_F(DownloadTest, SecondTransferLeavesRedirectsToItsClient) {
    const DownloadResult result =
        manager_->DownloadFile(FileUrl("hello.txt?redirects=6"), window_, L"six.txt", true);
    EXPECT_EQ(result, (DownloadResult{true, L"[WINHTTP] Too many redirects."}));
    EXPECT_EQ(ReadFile("six.txt"), "hello\n");
    // Six redirects for the first transfer; six and the answer for the second.
    EXPECT_EQ(RequestsFor("/f/hello.txt"), 13);
}

struct LocationCase {
    const char* what;
    std::string location;
    std::string firstMessage;  // a prefix
};

class UnusableLocationTest : public DownloadTest,
                             public ::testing::WithParamInterface<LocationCase> {};

TEST_P(UnusableLocationTest, FirstTransferFailsAndTheSecondFollows) {
    const LocationCase& c = GetParam();
    const DownloadResult result = manager_->DownloadFile(
        FileUrl("hello.txt?status=302&location=" + c.location), window_, L"target.txt", true);
    EXPECT_TRUE(result.first);
    EXPECT_TRUE(Narrow(result.second).starts_with(c.firstMessage)) << Narrow(result.second);
    EXPECT_EQ(ReadFile("target.txt"), "hello\n");
}

const std::string kLongLocation = "https://localhost/f/hello.txt?padding=" + std::string(100, 'p');
static_assert(sizeof(wchar_t) >= 2);

INSTANTIATE_TEST_SUITE_P(Locations, UnusableLocationTest,
                         ::testing::Values(
                             // 138 characters do not fit the 130 of the redirect buffer.
                             LocationCase{
                                 "longer than the buffer", kLongLocation,
                                 "[WINHTTP] Download failed: Server returned status code: 302"}),
                         [](const ::testing::TestParamInfo<LocationCase>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// A query value with every character but letters, digits and "-._~" percent-encoded.
std::string Encoded(const std::string& text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += {'%', kDigits[byte >> 4], kDigits[byte & 15]};
        }
    }
    return encoded;
}

// `reference` with the query that makes the service answer `status` with the Location
// `location`.
std::string Hop(const std::string& reference, const char* status, const std::string& location) {
    return reference + (reference.find('?') == std::string::npos ? "?" : "&") + "status=" + status +
           "&location=" + Encoded(location);
}

// Each Location names the next hop relative to the URL that answered, in the forms servers
// send; the last hop leads to the file itself.
TEST_F(DownloadTest, RelativeRedirectsResolveAgainstTheAnsweringUrl) {
    const struct {
        const char* what;
        std::vector<std::string> chain;  // relative references, first hop first
    } cases[] = {
        {"absolute paths", {"/f/hello.txt", "/f/hello.txt"}},
        {"a name beside the current one", {"hello.txt", "./hello.txt"}},
        {"dot segments", {"../f/hello.txt", "sub/../../f/hello.txt"}},
#ifndef _WIN32
        // Wine's UrlCombineW drops the last segment before a query-only reference; RFC 3986
        // keeps it, and so does libcurl.
        {"a new query only", {"?first=1", "?second=2"}},
#endif
        {"scheme-relative", {"//localhost/f/hello.txt"}},
    };
    const char* const statuses[] = {"301", "302", "307"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built from the last hop back: each hop's Location carries the query of the next.
        std::string location = c.chain.back();
        for (std::size_t hop = c.chain.size() - 1; hop-- > 0;) {
            location = Hop(c.chain[hop], statuses[hop % 3], location);
        }
        ASSERT_LT(location.size(), 130u) << "the redirect buffer holds 130 characters";
        const std::wstring url = FileUrl(Hop("hello.txt", "302", location));
        EXPECT_EQ(manager_->DownloadFileWinHttp(url, window_, L"relative.txt", true),
                  (DownloadResult{true, L""}));
        EXPECT_EQ(ReadFile("relative.txt"), "hello\n");
        const DownloadBuffer image = manager_->DownloadToMemory(url);
        ASSERT_TRUE(image);
        EXPECT_EQ(std::string(image->begin(), image->end()), "hello\n")
            << "an image behind a relative redirect";
    }
}

TEST_F(DownloadTest, RelativeRedirectsCountTowardsTheFive) {
    // One relative hop, then the server's own chain of absolute ones.
    const auto url = [](int absoluteHops) {
        return FileUrl(
            Hop("hello.txt", "302", "hello.txt?redirects=" + std::to_string(absoluteHops)));
    };
    EXPECT_EQ(manager_->DownloadFileWinHttp(url(4), window_, L"five.txt", true),
              (DownloadResult{true, L""}));
    EXPECT_EQ(manager_->DownloadFileWinHttp(url(5), window_, L"six.txt", true),
              (DownloadResult{false, L"[WINHTTP] Too many redirects."}));
}

TEST_F(DownloadTest, ADownloadThatBeganOverTlsNeverContinuesInTheClear) {
    const std::wstring url = FileUrl(Hop("hello.txt", "302", "http://localhost/f/hello.txt"));
    EXPECT_EQ(manager_->DownloadFileWinHttp(url, window_, L"plain.txt", true),
              (DownloadResult{false, L"[WINHTTP] Redirect from HTTPS to HTTP refused."}));
    const DownloadResult result = manager_->DownloadFile(url, window_, L"plain.txt", true);
    EXPECT_FALSE(result.first);
    EXPECT_TRUE(Narrow(result.second)
                    .starts_with("[WINHTTP] Redirect from HTTPS to HTTP refused. [WININET] "))
        << Narrow(result.second);
    const DownloadBuffer image = manager_->DownloadToMemory(url);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->empty());
    EXPECT_EQ(RequestsFor("/f/hello.txt"), 5) << "one for each transfer and image attempt";
    EXPECT_TRUE(FolderEntries().empty());
}

// ---- Bodies that are not what they announce ----

TEST_F(DownloadTest, BodyCutShortOfItsLengthFailsBothTransfers) {
    const DownloadResult result =
        manager_->DownloadFile(FileUrl("x.bin?size=30000&cut=10000"), window_, L"cut.bin", true);
    EXPECT_FALSE(result.first);
#ifdef _WIN32
    // How the system's first client reports the early close is its own affair; the size
    // check of the fallback is ours.
    EXPECT_TRUE(result.second.starts_with(L"[WINHTTP] "));
    EXPECT_TRUE(result.second.ends_with(
        L" [WININET] Download was incomplete: content length: 30000, downloaded: 10000"));
#else
    EXPECT_EQ(result.second,
              L"[WINHTTP] Download was incomplete: content length: 30000, downloaded: 10000 "
              L"[WININET] Download was incomplete: content length: 30000, downloaded: 10000");
#endif
    EXPECT_TRUE(FolderEntries().empty());
}

#ifndef _WIN32
// How the system's HTTP stack reports a chunked body that ends early is its own (Wine's takes
// it for the end of the body); here our libcurl configuration of the first transfer is pinned.
TEST_F(DownloadTest, BodyCutWithoutALengthFailsTheFirstAndPassesTheSecond) {
    const DownloadResult result = manager_->DownloadFile(
        FileUrl("x.bin?size=30000&cut=10000&chunked=1"), window_, L"cut.bin", true);
    EXPECT_TRUE(result.first);
    // The chunks themselves show the body was cut; only the first transfer listens to them.
    EXPECT_TRUE(Narrow(result.second).starts_with("[WINHTTP] Failed to query data: 18 - "))
        << Narrow(result.second);
    // Nothing told the fallback the body was short.
    EXPECT_EQ(ReadFile("cut.bin"), Pattern(10000));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"cut.bin"});
}
#endif

TEST_F(DownloadTest, BytesBeyondTheAnnouncedLengthNeverReachTheFile) {
    const std::wstring url = FileUrl("x.bin?size=1000&extra=500");
    for (Transfer transfer :
         {&DownloadManager::DownloadFileWinHttp, &DownloadManager::DownloadFileWinInet}) {
        EXPECT_EQ(((*manager_).*transfer)(url, window_, L"extra.bin", true, {}),
                  (DownloadResult{true, L""}));
        EXPECT_EQ(ReadFile("extra.bin"), Pattern(1000));
    }
    for (std::uintptr_t percent : window_->Progress()) EXPECT_LE(percent, 100u);
}

// ---- Servers that cannot be had, files that cannot be written ----

TEST_F(DownloadTest, UnreachableServerFailsEachTransferAtItsFirstNetworkStep) {
    // Only port 443 leads to the test server; nothing listens on port 1.
    const DownloadResult result =
        manager_->DownloadFile(server().Url(L":1/f/hello.txt"), window_, L"x.txt", true);
    EXPECT_FALSE(result.first);
    const std::string text = Narrow(result.second);
    EXPECT_TRUE(text.starts_with("[WINHTTP] Failed to send request: ")) << text;
    EXPECT_NE(text.find(" [WININET] Failed to open URL:: "), std::string::npos) << text;
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(DownloadTest, NameThePlatformRefusesFailsOnlyAfterTheServerAnswered) {
    // The URL's last segment, query included, is the name; "?" has no place in a file name.
    const DownloadResult result =
        manager_->DownloadFile(FileUrl("hello.txt?x=1"), window_, L"", true);
    EXPECT_FALSE(result.first);
    const std::string text = Narrow(result.second);
    EXPECT_TRUE(text.starts_with("[WINHTTP] Failed to open file for writing: ")) << text;
    EXPECT_NE(text.find(" [WININET] Failed to open file for writing: "), std::string::npos);
    EXPECT_EQ(RequestsFor("/f/hello.txt"), 2);
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(DownloadTest, UrlEndingInASlashTargetsTheFolderWhichStays) {
    const DownloadResult result =
        manager_->DownloadFile(FileUrl("hello.txt?to=/"), window_, L"", true);
    EXPECT_FALSE(result.first);
    const std::string text = Narrow(result.second);
    EXPECT_TRUE(text.starts_with("[WINHTTP] Failed to open file for writing: ")) << text;
    EXPECT_TRUE(std::filesystem::is_directory(folder_.FsPath()));
    EXPECT_TRUE(FolderEntries().empty());
}

}  // namespace
}  // namespace download_test
