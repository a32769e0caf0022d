// Downloads the configuration gave a checksum for: the file takes its name only when its bytes
// hash to it.

#include <fstream>

#include "DownloadTest.h"
#include "api/Hashing.h"
#include "platform/TextCodec.h"

namespace download_test {
namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* kMismatch = L"Downloaded file does not match its checksum";

// The checksum of `text`, as a configuration would write it.
Sha256Checksum ChecksumOf(const std::string& text) {
    return Sha256Checksum::FromHex(Sha256Hex(text));
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Every outcome a checksum can give one download: both transfers run while the bytes do not
// match, and then neither leaves a file; a checksum that is no digest fails before anything is
// fetched; no checksum changes nothing.
TEST_F(DownloadTest, TheFileIsKeptOnlyWhenItMatchesItsChecksum) {
    const std::string big = Pattern(300'000);
    const struct {
        const char* name;
        std::string rest;  // after /f/
        Sha256Checksum checksum;
        DownloadResult result;
        int requests;
        std::vector<std::string> files;
    } cases[] = {
        {"no checksum", "hello.txt", {}, {true, L""}, 1, {"setup.exe"}},
        {"matching", "hello.txt", ChecksumOf("hello\n"), {true, L""}, 1, {"setup.exe"}},
        {"matching, written in capitals",
         "hello.txt",
         Sha256Checksum::FromHex(Upper(Sha256Hex("hello\n"))),
         {true, L""},
         1,
         {"setup.exe"}},
        {"matching a body of many chunks without a length",
         "big.bin?size=300000&chunked=1",
         ChecksumOf(big),
         {true, L""},
         1,
         {"setup.exe"}},
        {"another file's",
         "hello.txt",
         ChecksumOf("hello"),
         {false, std::wstring(L"[WINHTTP] ") + kMismatch + L" [WININET] " + kMismatch},
         2,
         {}},
        {"another file's, many chunks",
         "big.bin?size=300000&chunked=1",
         ChecksumOf("hello\n"),
         {false, std::wstring(L"[WINHTTP] ") + kMismatch + L" [WININET] " + kMismatch},
         2,
         {}},
        {"no digest",
         "hello.txt",
         Sha256Checksum::FromHex("hello"),
         {false, L"Unusable checksum: not 64 hexadecimal digits"},
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().Reset();
        for (const std::string& name : FolderEntries()) {
            std::filesystem::remove(folder_.FsPath() / name);
        }
        manager_->lastDownloadedPath = L"earlier";
        const std::string path = c.rest.substr(0, c.rest.find('?'));
        const DownloadResult result =
            manager_->DownloadFile(FileUrl(c.rest), window_, L"setup.exe", true, c.checksum);
        EXPECT_EQ(result, c.result) << platform::EncodeUtf8(result.second);
        EXPECT_EQ(RequestsFor("/f/" + path), c.requests);
        EXPECT_EQ(FolderEntries(), c.files) << "nothing partial is left either";
        EXPECT_EQ(manager_->lastDownloadedPath,
                  c.result.first ? TargetPath("setup.exe") : std::wstring(L"earlier"));
        EXPECT_TRUE(boxes_.Texts().empty());
    }
}

// A file that fails its checksum never takes the place of the one that had the name.
TEST_F(DownloadTest, AFileThatFailsItsChecksumLeavesThePreviousOne) {
    std::ofstream(folder_.FsPath() / "setup.exe") << "earlier";
    EXPECT_FALSE(manager_
                     ->DownloadFile(FileUrl("hello.txt"), window_, L"setup.exe", true,
                                    ChecksumOf("tampered"))
                     .first);
    EXPECT_EQ(ReadFile("setup.exe"), "earlier");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"setup.exe"});
}

// Each transfer checks what it wrote itself: bytes changed on the way to the first are
// refused, and the fallback that gets the right ones keeps its file.
TEST_F(DownloadTest, EachTransferChecksTheBytesItGot) {
    server().Script(
        nlohmann::json::parse(R"({"/f/hello.txt": [{"status": 200, "body": "tampered\n"}]})"));
    const DownloadResult result = manager_->DownloadFile(FileUrl("hello.txt"), window_,
                                                         L"setup.exe", true, ChecksumOf("hello\n"));
    EXPECT_EQ(result, (DownloadResult{true, std::wstring(L"[WINHTTP] ") + kMismatch}));
    EXPECT_EQ(ReadFile("setup.exe"), "hello\n");
    EXPECT_EQ(clock().Sleeps(), std::vector<std::chrono::milliseconds>{2000ms});

    EXPECT_EQ(manager_->DownloadFileWinInet(FileUrl("hello.txt?status=200&size=6"), window_,
                                            L"other.exe", true, ChecksumOf("hello\n")),
              (DownloadResult{false, std::wstring(L" [WININET] ") + kMismatch}));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"setup.exe"});
}

// A body that is cut short is reported as such, not as a checksum failure.
TEST_F(DownloadTest, AnIncompleteBodySaysSoBeforeItsChecksum) {
    const DownloadResult result = manager_->DownloadFileWinHttp(
        FileUrl("big.bin?size=5000&cut=1000"), window_, L"", true, ChecksumOf(Pattern(5000)));
    EXPECT_FALSE(result.first);
    EXPECT_TRUE(result.second.starts_with(L"[WINHTTP] ")) << platform::EncodeUtf8(result.second);
    EXPECT_EQ(result.second.find(kMismatch), std::wstring::npos)
        << platform::EncodeUtf8(result.second);
    EXPECT_TRUE(FolderEntries().empty());
}

}  // namespace
}  // namespace download_test
