#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/TemporaryFolder.h"
#include "platform/FilePath.h"
#include "platform/Services.h"
#include "support/ScopedServices.h"
#include "support/TempFolder.h"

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

// An empty folder goes as well: left behind, every run would use up one more of the unique names
// the system hands out for the next run's folder.
TEST_F(TemporaryFolderTest, AnEmptyFolderGoesAndAMissingOneIsNoError) {
    fs::create_directories(Run());
    DeleteTemporaryFolder(platform::FromFsPath(Run()));
    EXPECT_FALSE(fs::exists(Run()));
    DeleteTemporaryFolder(platform::FromFsPath(scratch.FsPath() / "missing"));
    DeleteTemporaryFolder(L"");
    EXPECT_TRUE(fs::is_directory(scratch.FsPath()));
}

#ifndef _WIN32
// A link in the run's folder goes; what it points to stays, however deep.
TEST_F(TemporaryFolderTest, LinksAreRemovedWithoutFollowingThem) {
    const fs::path outside = scratch.FsPath() / "user-documents";
    WriteFile(outside / "thesis.docx");
    WriteFile(Run() / "setup.exe");
    fs::create_directory_symlink(outside, Run() / "linked-folder");
    fs::create_symlink(outside / "thesis.docx", Run() / "linked-file");
    DeleteTemporaryFolder(platform::FromFsPath(Run()));
    EXPECT_FALSE(fs::exists(Run()));
    EXPECT_TRUE(fs::exists(outside / "thesis.docx"));
}
#endif

// The real file calls, with deletions of some names failing as a file in use fails.
class InUseFiles : public platform::Files {
public:
    explicit InUseFiles(std::vector<std::wstring> inUse) : inUse_(std::move(inUse)) {}

    std::unique_ptr<platform::WritableFile> CreateFile(const std::wstring& path) const override {
        return real_->CreateFile(path);
    }
    bool GetFileSize(const std::wstring& path, std::uint64_t& size) const override {
        return real_->GetFileSize(path, size);
    }
    std::optional<std::string> ReadFileStart(const std::wstring& path,
                                             std::size_t count) const override {
        return real_->ReadFileStart(path, count);
    }
    bool CreateDirectory(const std::wstring& path) const override {
        return real_->CreateDirectory(path);
    }
    bool MoveFile(const std::wstring& from, const std::wstring& to) const override {
        return real_->MoveFile(from, to);
    }
    bool DeleteFile(const std::wstring& path) const override {
        return !InUse(path) && real_->DeleteFile(path);
    }
    std::optional<std::vector<platform::FolderEntry>> ListFolder(
        const std::wstring& path) const override {
        return real_->ListFolder(path);
    }
    bool RemoveDirectory(const std::wstring& path) const override {
        return !InUse(path) && real_->RemoveDirectory(path);
    }
    bool ScheduleDeleteAtRestart(const std::wstring& path) const override {
        scheduled.push_back(path);
        return true;
    }
    bool IsDeniedOrInUse(std::uint32_t error) const override { return error == kInUse; }
    bool IsAlreadyExists(std::uint32_t error) const override {
        return real_->IsAlreadyExists(error);
    }
    std::uint32_t GetLastError() const override {
        return lastInUse_ ? kInUse : real_->GetLastError();
    }
    std::wstring FormatMessage(std::uint32_t error) const override {
        return real_->FormatMessage(error);
    }

    mutable std::vector<std::wstring> scheduled;

private:
    static constexpr std::uint32_t kInUse = 32;
    bool InUse(const std::wstring& path) const {
        lastInUse_ = false;
        for (const std::wstring& name : inUse_) {
            if (path.size() >= name.size() &&
                path.compare(path.size() - name.size(), name.size(), name) == 0) {
                lastInUse_ = true;
            }
        }
        return lastInUse_;
    }

    std::shared_ptr<const platform::Files> real_ = platform::GetFiles();
    std::vector<std::wstring> inUse_;
    mutable bool lastInUse_ = false;
};

TEST_F(TemporaryFolderTest, WhatIsInUseIsLeftToTheNextRestart) {
    WriteFile(Run() / "running.exe");
    WriteFile(Run() / "done.exe");
    WriteFile(Run() / "sub" / "locked.dll");
    WriteFile(Run() / "sub" / "free.dll");
    const auto files =
        std::make_shared<InUseFiles>(std::vector<std::wstring>{L"running.exe", L"locked.dll"});
    {
        const testing_support::ScopedServices installed(platform::Services{
            .system = nullptr, .clock = nullptr, .https = nullptr, .files = files});
        DeleteTemporaryFolder(platform::FromFsPath(Run()));
    }
    // A folder that is not empty is no folder in use: only the run's folder itself is left to
    // the restart with the files, whatever made its removal fail.
    std::vector<std::wstring> expected = {platform::FromFsPath(Run() / "sub" / "locked.dll"),
                                          platform::FromFsPath(Run() / "running.exe"),
                                          platform::FromFsPath(Run())};
    std::sort(expected.begin(), expected.end());
    std::sort(files->scheduled.begin(), files->scheduled.end());
    EXPECT_EQ(files->scheduled, expected);
    EXPECT_FALSE(fs::exists(Run() / "done.exe"));
    EXPECT_FALSE(fs::exists(Run() / "sub" / "free.dll"));
    EXPECT_TRUE(fs::exists(Run() / "running.exe")) << "left for the restart";
}

}  // namespace
