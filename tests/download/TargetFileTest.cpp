#include "download/TargetFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "download/TransferFailure.h"
#include "platform/Services.h"
#include "support/Links.h"
#include "support/TempFolder.h"

namespace {

TEST(TargetFileTest, ThePartialPathIsExactlyAsLongAsTheTarget) {
    const struct {
        std::wstring target;
        std::wstring partial;
    } cases[] = {
        {L"C:\\Users\\u\\Downloads\\setup.exe", L"C:\\Users\\u\\Downloads\\~etup.exe"},
        {L"/home/u/Downloads/setup.exe", L"/home/u/Downloads/~etup.exe"},
        {L"/tmp/a", L"/tmp/~"},
        // The mark never makes the partial path the target's own.
        {L"/tmp/~setup.exe", L"/tmp/_setup.exe"},
        {L"setup.exe", L"~etup.exe"},
        // Without a name the path is opened as it is, and fails.
        {L"/tmp/", L"/tmp/"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        const std::wstring partial = TargetFile::PartialPathOf(c.target);
        EXPECT_EQ(partial, c.partial);
        EXPECT_EQ(partial.size(), c.target.size());
    }
    if constexpr (sizeof(wchar_t) == 2) {
        // U+1F4E6 in two UTF-16 units: both give way.
        EXPECT_EQ(TargetFile::PartialPathOf(L"d\\\xD83D\xDCE6.exe"), L"d\\~~.exe");
    }
}

// The platform's own files in a folder of the test's.
class TargetFileFilesTest : public ::testing::Test {
protected:
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.FsPath())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Read(const std::wstring& path) const {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testing_support::TempFolder folder_;
    std::shared_ptr<const platform::Files> files_ = platform::GetFiles();
};

TEST_F(TargetFileFilesTest, ANameAsLongAsTheSystemTakesIsWritten) {
#ifdef _WIN32
    // The whole path within the 259 characters of a path buffer.
    const std::size_t nameLength = 259 - folder_.Path().size() - 1;
    const std::wstring separator = L"\\";
#else
    // The longest name a Linux file system takes.
    const std::size_t nameLength = 255;
    const std::wstring separator = L"/";
#endif
    const std::wstring name = std::wstring(nameLength - 4, L'n') + L".exe";
    const std::wstring target = folder_.Path() + separator + name;
    {
        TargetFile file(files_, target);
        file.CheckOpen();
        file.Write("program", 7);
        file.Complete(7u, {"reopen failed", false});
    }
    EXPECT_EQ(Read(target), "program");
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(TargetFileFilesTest, AFileThatFailsItsCheckLeavesThePreviousOneAsItWas) {
    const std::wstring target = folder_.Path() + L"/setup.exe";
    std::ofstream(std::filesystem::path(target), std::ios::binary) << "previous";
    {
        TargetFile file(files_, target);
        file.Write("short", 5);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"setup.exe", "~etup.exe"}))
            << "the bytes go to the partial file";
        try {
            file.Complete(9u, {"reopen failed", false});
            ADD_FAILURE() << "a short file passed";
        } catch (const TransferFailure& failure) {
            EXPECT_STREQ(failure.what(),
                         "Download was incomplete: content length: 9, downloaded: 5");
        }
    }
    EXPECT_EQ(Read(target), "previous");
    EXPECT_EQ(Entries(), std::vector<std::string>{"setup.exe"});
}

// Whatever has the target's name or the partial file's name is replaced as it is, never written
// through: a link there, put by someone who wants the download written elsewhere, goes, and
// what it points to stays as it was.
TEST_F(TargetFileFilesTest, WhatHasEitherNameIsReplacedNeverWrittenThrough) {
    const std::filesystem::path outside = folder_.FsPath() / "outside";
    const struct {
        const char* what;
        const char* name;
        // Where a link of that name points; none: a file of that name.
        std::optional<std::filesystem::path> linkTarget;
    } cases[] = {
        {"a file the last download left", "~etup.exe", std::nullopt},
        {"the target's name a link to a file", "setup.exe", outside / "thesis.docx"},
        {"the partial name a link to a file", "~etup.exe", outside / "thesis.docx"},
        {"the partial name a link to nothing", "~etup.exe", outside / "made-through-the-link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder_.FsPath());
        std::filesystem::create_directories(outside);
        std::ofstream(outside / "thesis.docx") << "the user's";
        const std::filesystem::path taken = folder_.FsPath() / c.name;
        if (!c.linkTarget) {
            std::ofstream(taken) << "left over";
        } else if (!testing_support::MakeFileLink(*c.linkTarget, taken)) {
            std::cout << "this system makes no links here: not tried with " << c.what << "\n";
            continue;
        }
        const std::wstring target = folder_.Path() + L"/setup.exe";
        {
            TargetFile file(files_, target);
            file.CheckOpen();
            file.Write("program", 7);
            file.Complete(7u, {"reopen failed", false});
        }
        EXPECT_EQ(Read(target), "program");
        EXPECT_FALSE(testing_support::IsLink(std::filesystem::path(target)));
        EXPECT_EQ(Entries(), (std::vector<std::string>{"outside", "setup.exe"}));
        EXPECT_EQ(Read((outside / "thesis.docx").wstring()), "the user's");
        EXPECT_FALSE(std::filesystem::exists(outside / "made-through-the-link"));
    }
}

// A partial name that cannot be made free fails the download as a file that cannot be
// written, and what has the name stays.
TEST_F(TargetFileFilesTest, APartialNameThatCannotBeFreedFailsTheOpen) {
    std::filesystem::create_directories(folder_.FsPath() / "~etup.exe" / "inside");
    TargetFile file(files_, folder_.Path() + L"/setup.exe");
    try {
        file.CheckOpen();
        ADD_FAILURE() << "opened";
    } catch (const TransferFailure& failure) {
        EXPECT_TRUE(std::string(failure.what()).starts_with("Failed to open file for writing: "))
            << failure.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_.FsPath() / "~etup.exe" / "inside"));
}

}  // namespace
