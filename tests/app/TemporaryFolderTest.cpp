#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/TemporaryFolder.h"
#include "platform/FilePath.h"
#include "platform/Services.h"
#include "support/Links.h"
#include "support/ScopedServices.h"
#include "support/TempFolder.h"

#ifdef _WIN32
#include "platform/win32/Win32Files.h"
using PlatformFiles = platform::win32::Win32Files;
#else
#include <unistd.h>

#include <cstdio>

#include "platform/posix/PosixFiles.h"
using PlatformFiles = platform::posix::PosixFiles;
#endif

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// The run's folder, with files and folders in it, inside a folder of the test's own.
class TemporaryFolderTest : public ::testing::Test {
protected:
    fs::path Run() const { return scratch.FsPath() / "ISV1A2B.tmp"; }
    // A folder of the user's that has nothing to do with the run.
    fs::path Outside() const { return scratch.FsPath() / "user-documents"; }

    testing_support::TempFolder scratch;
};

TEST_F(TemporaryFolderTest, EverythingInTheFolderGoesWithIt) {
    WriteFile(Run() / "setup.exe");
    WriteFile(Run() / "offer" / "installer.exe");
    WriteFile(Run() / "offer" / "unpacked" / "deep" / "file.dll");
    fs::create_directories(Run() / "empty");
    DeleteTemporaryFolder(platform::FromFsPath(Run()));
    EXPECT_FALSE(fs::exists(Run()));
    EXPECT_TRUE(fs::exists(scratch.FsPath())) << "only the run's folder";
}

// An empty folder goes as well: left behind, every run would leave one more folder in the
// temporary directory.
TEST_F(TemporaryFolderTest, AnEmptyFolderGoesAndAMissingOneIsNoError) {
    fs::create_directories(Run());
    DeleteTemporaryFolder(platform::FromFsPath(Run()));
    EXPECT_FALSE(fs::exists(Run()));
    DeleteTemporaryFolder(platform::FromFsPath(scratch.FsPath() / "missing"));
    DeleteTemporaryFolder(L"");
    EXPECT_TRUE(fs::is_directory(scratch.FsPath()));
}

// A link in the run's folder goes; what it points to stays, however deep the link sits.
TEST_F(TemporaryFolderTest, LinksAreRemovedWithoutFollowingThem) {
    const struct {
        const char* what;
        fs::path link;
        bool toFolder;
        fs::path target;
    } cases[] = {
        {"a link to a folder", "linked-folder", true, "user-documents"},
        {"a link to a folder, inside a folder", fs::path("offer") / "unpacked", true,
         "user-documents"},
        {"a link to a file", "linked-file", false, fs::path("user-documents") / "thesis.docx"},
        {"a link to nothing", "dangling", false, fs::path("user-documents") / "missing.docx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Outside() / "thesis.docx");
        WriteFile(Outside() / "chapters" / "one.docx");
        WriteFile(Run() / "setup.exe");
        fs::create_directories((Run() / c.link).parent_path());
        const fs::path target = scratch.FsPath() / c.target;
        const bool made = c.toFolder ? testing_support::MakeFolderLink(target, Run() / c.link)
                                     : testing_support::MakeFileLink(target, Run() / c.link);
        if (!made) GTEST_SKIP() << "this system makes no links here: " << c.what;
        ASSERT_TRUE(testing_support::IsLink(Run() / c.link));

        DeleteTemporaryFolder(platform::FromFsPath(Run()));
        EXPECT_FALSE(fs::exists(fs::symlink_status(Run())));
        EXPECT_TRUE(fs::exists(Outside() / "thesis.docx"));
        EXPECT_TRUE(fs::exists(Outside() / "chapters" / "one.docx"));
        EXPECT_FALSE(fs::exists(Outside() / "missing.docx")) << "nothing made where it pointed";
    }
}

// What has the folder's own name but is a link is not the run's folder: it stays, and so does
// everything it points to.
TEST_F(TemporaryFolderTest, ALinkInTheFoldersPlaceIsLeftAlone) {
    WriteFile(Outside() / "thesis.docx");
    if (!testing_support::MakeFolderLink(Outside(), Run())) {
        GTEST_SKIP() << "this system makes no links here";
    }
    DeleteTemporaryFolder(platform::FromFsPath(Run()));
    EXPECT_TRUE(testing_support::IsLink(Run()));
    EXPECT_TRUE(fs::exists(Outside() / "thesis.docx"));
}

#ifndef _WIN32
// Another process swaps a folder of the run for a link to elsewhere and back, over and over,
// while the clean-up runs. Whenever the clean-up meets the link, it removes the link: never
// anything behind it, however the swaps fall between its steps. Many files beside the folder
// keep the clean-up busy between listing the run's folder and reaching the swapped one.
TEST_F(TemporaryFolderTest, ALinkSwappedInWhileTheCleanUpRunsIsNotFollowed) {
    constexpr int kRounds = 60;
    constexpr int kFilesBeside = 200;
    constexpr int kFilesOutside = 8;
    constexpr std::chrono::microseconds kDwell{150};
    const fs::path aside = scratch.FsPath() / "aside";
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kFilesOutside; ++i) {
            WriteFile(Outside() / ("doc" + std::to_string(i)));
            WriteFile(Run() / "offer" / ("doc" + std::to_string(i)));
        }
        for (int i = 0; i < kFilesBeside; ++i) WriteFile(Run() / ("file" + std::to_string(i)));
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            const std::string folder = (Run() / "offer").string();
            while (!stop.load()) {
                if (std::rename(folder.c_str(), aside.c_str()) != 0) break;
                if (::symlink(Outside().c_str(), folder.c_str()) == 0) {
                    std::this_thread::sleep_for(kDwell);
                    ::unlink(folder.c_str());
                }
                if (std::rename(aside.c_str(), folder.c_str()) != 0) break;
                std::this_thread::sleep_for(kDwell);
            }
        });
        DeleteTemporaryFolder(platform::FromFsPath(Run()));
        stop = true;
        swapper.join();
        for (int i = 0; i < kFilesOutside; ++i) {
            ASSERT_TRUE(fs::exists(Outside() / ("doc" + std::to_string(i))))
                << "round " << round << ": a file behind the link was deleted";
        }
        std::error_code ignored;
        fs::remove_all(Run(), ignored);
        fs::remove_all(aside, ignored);
    }
}
#endif

// The platform's file calls, with a tree deletion that ends as the test says; restart
// requests are recorded.
class ScriptedTreeFiles : public PlatformFiles {
public:
    static constexpr std::uint32_t kInUse = 0x7001;
    static constexpr std::uint32_t kOther = 0x7002;

    explicit ScriptedTreeFiles(std::optional<platform::TreeDeletion> result)
        : result_(std::move(result)) {}

    std::optional<platform::TreeDeletion> DeleteTree(const std::wstring&) const override {
        return result_;
    }
    bool ScheduleDeleteAtRestart(const std::wstring& path) const override {
        scheduled.push_back(path);
        return true;
    }
    bool IsDeniedOrInUse(std::uint32_t error) const override { return error == kInUse; }

    mutable std::vector<std::wstring> scheduled;

private:
    std::optional<platform::TreeDeletion> result_;
};

// What could not go because access was denied or it was in use is left to the next restart, in
// the order the deletion met it (each item before its folder), and the run's folder last when it
// could not be removed, whatever made its removal fail. Anything else that failed is not.
TEST(TemporaryFolderRestartTest, WhatIsInUseIsLeftToTheNextRestart) {
    using Files = ScriptedTreeFiles;
    const std::wstring run = L"run";
    const struct {
        const char* what;
        std::optional<platform::TreeDeletion> deletion;
        std::vector<std::wstring> scheduled;
    } cases[] = {
        {"files in use, and the folders that hold them",
         platform::TreeDeletion{{{L"run/sub/locked.dll", Files::kInUse},
                                 {L"run/sub", Files::kOther},
                                 {L"run/running.exe", Files::kInUse}},
                                false},
         {L"run/sub/locked.dll", L"run/running.exe", L"run"}},
        {"only the folder itself", platform::TreeDeletion{{}, false}, {L"run"}},
        {"a failure of another kind",
         platform::TreeDeletion{{{L"run/odd", Files::kOther}}, true},
         {}},
        {"everything gone", platform::TreeDeletion{{}, true}, {}},
        {"no folder there", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const auto files = std::make_shared<ScriptedTreeFiles>(c.deletion);
        const testing_support::ScopedServices installed(platform::Services{
            .system = nullptr, .clock = nullptr, .https = nullptr, .files = files});
        DeleteTemporaryFolder(run);
        EXPECT_EQ(files->scheduled, c.scheduled) << c.what;
    }
}

}  // namespace
