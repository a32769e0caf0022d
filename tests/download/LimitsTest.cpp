// What the network may send a download: no more than the disk holds, no picture larger than an
// in-memory download takes.

#include "DownloadTest.h"
#include "platform/FilePath.h"
#include "platform/TextCodec.h"

namespace download_test {
namespace {

// The free space the transfers find for the test's folder.
void SetFreeSpace(testing_support::FakeSystem& system, const std::wstring& folder,
                  std::uint64_t bytes) {
    system.freeDiskBytes[folder + platform::kPathSeparator] = bytes;
}

// A body whose announced length is more than the folder's volume can take fails both transfers
// at once, with both numbers; a length that fits, a body without a length, and a volume that
// cannot be measured go ahead as before.
TEST_F(DownloadTest, AnnouncedLengthBeyondTheFreeSpaceFailsAtOnce) {
    const struct {
        const char* name;
        std::string rest;  // after /f/
        std::optional<std::uint64_t> free;
        DownloadResult result;
    } cases[] = {
        {"one byte short",
         "hello.txt",
         5,
         {false,
          L"[WINHTTP] Not enough disk space: content length: 6, free: 5 [WININET] Not enough "
          L"disk space: content length: 6, free: 5"}},
        {"nothing free",
         "big.bin?size=3000000",
         0,
         {false,
          L"[WINHTTP] Not enough disk space: content length: 3000000, free: 0 [WININET] Not "
          L"enough disk space: content length: 3000000, free: 0"}},
        {"exactly enough", "hello.txt", 6, {true, L""}},
        {"plenty", "hello.txt", 64ull << 30, {true, L""}},
        {"no length announced", "hello.txt?chunked=1", 0, {true, L""}},
        {"the space cannot be measured", "hello.txt", std::nullopt, {true, L""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        system().freeDiskBytes.clear();
        if (c.free) SetFreeSpace(system(), Folder(), *c.free);
        for (const std::string& name : FolderEntries()) {
            std::filesystem::remove(folder_.FsPath() / name);
        }
        const DownloadResult result =
            manager_->DownloadFile(FileUrl(c.rest), window_, L"setup.exe", true);
        EXPECT_EQ(result, c.result) << platform::EncodeUtf8(result.second);
        EXPECT_EQ(FolderEntries(), c.result.first ? std::vector<std::string>{"setup.exe"}
                                                  : std::vector<std::string>{});
    }
}

// The download manager's folder is measured when the product goes there.
TEST_F(DownloadTest, TheChosenFolderIsTheOneMeasured) {
    testing_support::TempFolder downloads;
    UseDownloadFolder(downloads.Path());
    SetFreeSpace(system(), Folder(), 64ull << 30);
    SetFreeSpace(system(), downloads.Path(), 1);
    EXPECT_EQ(
        manager_->DownloadFileWinHttp(FileUrl("hello.txt"), window_, L"", false),
        (DownloadResult{false, L"[WINHTTP] Not enough disk space: content length: 6, free: 1"}));
    EXPECT_TRUE(manager_->DownloadFileWinHttp(FileUrl("hello.txt"), window_, L"", true).first);
}

// An in-memory body may be as large as kMaxMemoryDownloadBytes. One byte more, whether its
// length says so or its chunks show it, gives an empty buffer after a single request: a second
// would only be as large again.
TEST_F(DownloadTest, InMemoryBodiesLargerThanTheLimitAreRefused) {
    const std::string limit = std::to_string(kMaxMemoryDownloadBytes);
    const std::string beyond = std::to_string(kMaxMemoryDownloadBytes + 1);
    const struct {
        const char* name;
        std::string query;
        std::size_t size;
    } cases[] = {
        {"at the limit, announced", "size=" + limit, kMaxMemoryDownloadBytes},
        {"at the limit, in chunks", "size=" + limit + "&chunked=1", kMaxMemoryDownloadBytes},
        {"one byte more, announced", "size=" + beyond, 0},
        {"one byte more, in chunks", "size=" + beyond + "&chunked=1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().Reset();
        const DownloadBuffer buffer = manager_->DownloadToMemory(FileUrl("big.png?" + c.query));
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->size(), c.size);
        if (c.size > 0) {
            EXPECT_TRUE(std::equal(buffer->begin(), buffer->begin() + 100, Pattern(100).begin()));
        }
        EXPECT_EQ(RequestsFor("/f/big.png"), 1);
    }
}

}  // namespace
}  // namespace download_test
