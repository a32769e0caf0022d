// The rules of unpacking, the same whichever reader opened the archive: each test runs with
// every reader this build has. The archives are written byte by byte (support/ZipBytes), so a
// test can give an entry any name and record any size for it.

#include "api/ZipExtraction.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FilePath.h"
#include "platform/ZipArchive.h"
#include "support/FakeSystem.h"
#include "support/FolderContents.h"
#include "support/ScopedServices.h"
#include "support/TempFolder.h"
#include "support/ZipBytes.h"
#include "support/ZipReaders.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// A member whose name is marked as UTF-8, so that both readers give it as it is stored.
Member Named(std::string name, std::string content = "content") {
    Member member = Stored(std::move(name), std::move(content));
    member.flags = kUtf8Name;
    return member;
}

// An archive that is only what a test says: its entries' names and recorded sizes, and the
// bytes each entry passes on, whatever its size says.
class ListedArchive : public platform::ZipArchive {
public:
    struct Item {
        std::string name;
        std::uint64_t size = 0;
        std::string bytes;
    };

    ListedArchive(std::uint64_t count, std::function<Item(std::uint64_t)> item)
        : count_(count), item_(std::move(item)) {}

    std::uint64_t GetEntryCount() const override { return count_; }
    std::optional<std::string> GetEntryName(std::uint64_t index) const override {
        return item_(index).name;
    }
    std::optional<std::uint64_t> GetEntrySize(std::uint64_t index) const override {
        return item_(index).size;
    }
    bool ReadEntry(std::uint64_t index,
                   const std::function<bool(const char*, std::size_t)>& sink) const override {
        const std::string bytes = item_(index).bytes;
        return sink(bytes.data(), bytes.size());
    }

private:
    std::uint64_t count_;
    std::function<Item(std::uint64_t)> item_;
};

class ZipExtractionTest : public ::testing::TestWithParam<ZipReader> {
protected:
    void SetUp() override { fs::create_directory(destination_); }

    // `bytes` as an archive file, opened with the reader under test.
    std::unique_ptr<platform::ZipArchive> Open(const std::string& bytes) {
        const fs::path path = temp_.FsPath() / ("archive" + std::to_string(++count_) + ".zip");
        std::ofstream(path, std::ios::binary) << bytes;
        auto archive = GetParam().open(platform::FromFsPath(path));
        EXPECT_NE(archive, nullptr);
        return archive;
    }

    // Unpacks `bytes` into the destination; false also when the archive does not open.
    bool Extract(const std::string& bytes) {
        const auto archive = Open(bytes);
        return archive && ExtractZipArchive(*archive, Destination());
    }

    std::wstring Destination() const { return platform::FromFsPath(destination_); }

    TempFolder temp_;
    fs::path destination_ = temp_.FsPath() / "offer";
    int count_ = 0;
};

TEST_P(ZipExtractionTest, AnArchiveWithARefusedNameWritesNothing) {
    const struct {
        const char* why;
        std::string name;
    } cases[] = {
        {"climbing out", "../evil.exe"},
        {"a named stream", "setup.exe:evil.exe"},
        {"a drive", "C:evil.exe"},
        // Of the C0 controls the readers pass on tab, CR and LF; the others turn a name marked as
        // UTF-8 into a damaged archive and an unmarked one into code page 437's pictures.
        {"a tab", "set\tup.exe"},
        {"a line feed", "readme\n.txt"},
        {"a C1 control character", "setup\xc2\x9b.exe"},
        {"a character Windows allows in no name", "what?.exe"},
        {"a trailing dot", "setup.exe."},
        {"a trailing space", "setup.exe "},
        {"a folder with a trailing dot", "folder./setup.exe"},
        {"a device", "CON"},
        {"a device with an extension", "nul.txt"},
        {"a device as a folder", "data/aux/readme.txt"},
        {"a numbered device in lower case", "lpt1.exe"},
        {"a device with a superscript number", "COM\xc2\xb2.txt"},
    };
    for (const auto& c : cases) {
        // The good entries come first: the names are all checked before anything is written.
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(Extract(Build({Named("setup.exe"), Named("data/", ""), Named(c.name)}).bytes));
        EXPECT_TRUE(fs::is_empty(destination_)) << c.why;
    }
}

TEST_P(ZipExtractionTest, ADamagedEntryTakesBackWhatWasUnpackedBeforeIt) {
    // The directory records one byte fewer or more than the entry holds. libzip passes a
    // deflated entry's bytes whatever its recorded size; the project's reader stops itself.
    for (const int difference : {-1, 1}) {
        Archive built =
            Build({Named("sub/first.txt", "first"), Named("readme.txt", "read me"),
                   Deflated("setup.exe", "the program", DeflateInStoredBlocks("the program"))});
        const std::size_t size = built.centralRecords[2] + kCentralSize;
        Set32(built.bytes, size, Get32(built.bytes, size) + difference);
        fs::create_directory(destination_ / "kept");
        std::ofstream(destination_ / "kept" / "user.txt") << "not the archive's";

        EXPECT_FALSE(Extract(built.bytes)) << difference;
        EXPECT_EQ(FolderContents(destination_), (std::vector<std::string>{"kept", "kept/user.txt"}))
            << difference << ": what the archive made is gone, what was there stays";
        fs::remove_all(destination_ / "kept");
    }
}

TEST_P(ZipExtractionTest, TheRecordedSizesMustFitTheFreeSpace) {
    const Archive built = Build({Named("folder/"), Named("setup.exe", std::string(600, 'p')),
                                 Named("folder/readme.txt", std::string(400, 'r'))});
    const struct {
        const char* why;
        std::optional<std::uint64_t> free;  // none: the free space cannot be measured
        bool unpacked;
    } cases[] = {
        {"room to spare", 64ull << 30, true}, {"exactly the room", 1000, true},
        {"a byte short", 999, false},         {"a full disk", 0, false},
        {"no measure", std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto system = std::make_shared<FakeSystem>();
        system->freeDiskBytes.clear();
        if (c.free) system->freeDiskBytes[platform::VolumeRootOf(Destination())] = *c.free;
        const ScopedServices installed(
            platform::Services{.system = system, .clock = nullptr, .https = nullptr});
        const std::vector<std::string> unpacked{"folder", "folder/readme.txt", "setup.exe"};
        EXPECT_EQ(Extract(built.bytes), c.unpacked) << c.why;
        EXPECT_EQ(FolderContents(destination_), c.unpacked ? unpacked : std::vector<std::string>())
            << c.why;
        fs::remove_all(destination_);
        fs::create_directory(destination_);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ZipExtractionTest, ::testing::ValuesIn(ZipReaders()),
                         [](const ::testing::TestParamInfo<ZipReader>& reader) {
                             return reader.param.name;
                         });

// The limits are the unpacking's own, whatever a reader lets through.
class ZipLimitsTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(destination_); }
    std::wstring Destination() const { return platform::FromFsPath(destination_); }

    TempFolder temp_;
    fs::path destination_ = temp_.FsPath() / "offer";
};

TEST_F(ZipLimitsTest, AtMost65535EntriesAreUnpacked) {
    // Every entry names the destination itself, which is there: the limit is all there is to
    // refuse.
    const auto folderItself = [](std::uint64_t) { return ListedArchive::Item{"./", 0, ""}; };
    EXPECT_TRUE(ExtractZipArchive(ListedArchive(65535, folderItself), Destination()));
    EXPECT_FALSE(ExtractZipArchive(ListedArchive(65536, folderItself), Destination()));
    EXPECT_FALSE(
        ExtractZipArchive(ListedArchive(std::uint64_t{1} << 32, folderItself), Destination()));
    EXPECT_FALSE(ExtractZipArchive(ListedArchive(0, folderItself), Destination()));
}

TEST_F(ZipLimitsTest, AnEntryGivingMoreOrFewerBytesThanItsSizeIsNotKept) {
    const struct {
        const char* why;
        std::uint64_t size;
        std::string bytes;
        bool unpacked;
    } cases[] = {
        {"as recorded", 7, "program", true},
        {"one byte more", 6, "program", false},
        {"far more", 0, std::string(100000, 'x'), false},
        {"one byte fewer", 8, "program", false},
    };
    for (const auto& c : cases) {
        const ListedArchive archive(2, [&c](std::uint64_t index) {
            return index == 0 ? ListedArchive::Item{"readme.txt", 4, "read"}
                              : ListedArchive::Item{"setup.exe", c.size, c.bytes};
        });
        EXPECT_EQ(ExtractZipArchive(archive, Destination()), c.unpacked) << c.why;
        const std::vector<std::string> unpacked{"readme.txt", "setup.exe"};
        EXPECT_EQ(FolderContents(destination_), c.unpacked ? unpacked : std::vector<std::string>())
            << c.why;
        fs::remove_all(destination_);
        fs::create_directory(destination_);
    }
}

TEST_F(ZipLimitsTest, RecordedSizesThatAddUpPast64BitsAreRefused) {
    auto system = std::make_shared<FakeSystem>();
    system->freeDiskBytes = {{platform::VolumeRootOf(Destination()), UINT64_MAX}};
    const ScopedServices installed(
        platform::Services{.system = system, .clock = nullptr, .https = nullptr});
    const ListedArchive archive(2, [](std::uint64_t index) {
        return ListedArchive::Item{index == 0 ? "a.bin" : "b.bin", (UINT64_MAX / 2) + 1, ""};
    });
    EXPECT_FALSE(ExtractZipArchive(archive, Destination()));
    EXPECT_TRUE(fs::is_empty(destination_));
}

}  // namespace
