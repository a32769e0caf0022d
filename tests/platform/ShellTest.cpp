#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "support/TempFolder.h"

#ifdef _WIN32
#include <nlohmann/json.hpp>

#include "platform/FilePath.h"
#include "platform/win32/Win32Shell.h"
#else
#include <stdlib.h>

#include <future>
#include <optional>
#include <sstream>

#include "platform/posix/XdgShell.h"
#endif

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Polls `condition` until it holds or `timeout` passes; whether it held.
template <typename Condition>
bool Eventually(Condition condition, milliseconds timeout) {
    const auto deadline = steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
}

#ifdef _WIN32

// A copy of the argument-recording program in a folder whose path holds spaces.
class Win32ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_);
        fs::copy_file(TARNWICK_ECHO_ARGS_PATH, program_);
    }

    fs::path Record() const { return fs::path(program_.native() + L".json"); }

    testing_support::TempFolder temp_;
    fs::path folder_ = temp_.FsPath() / "setup files";
    fs::path program_ = folder_ / "echo args.exe";
    platform::win32::Win32Shell shell_;
};

TEST_F(Win32ShellTest, StartsAProgramWithItsParameters) {
    ASSERT_TRUE(shell_.Execute(L"open", platform::FromFsPath(program_), L"one \"two three\"",
                               platform::FromFsPath(folder_)));
    // The program writes its record once it runs, which may be after the call returned.
    nlohmann::json received;
    ASSERT_TRUE(Eventually(
        [&] {
            std::ifstream file(Record());
            if (!file) return false;
            received = nlohmann::json::parse(file, nullptr, false);
            return received.is_array();
        },
        milliseconds(30000)));
    EXPECT_EQ(std::vector<std::string>(received.begin() + 1, received.end()),
              (std::vector<std::string>{"one", "two three"}));
}

TEST_F(Win32ShellTest, AFileThatIsNotThereIsReportedAsFailed) {
    const std::wstring missing = platform::FromFsPath(folder_ / "missing.exe");
    EXPECT_FALSE(shell_.Execute(L"open", missing, L"", L""));
    EXPECT_FALSE(shell_.Execute(L"", missing, L"/S", L""));
}

#else

// A stand-in for the desktop's opener, first on PATH. Each run records itself in a file of its
// own named after its process id: its working folder, its argument count, then its arguments,
// one a line. While the file "hold" exists it waits before it ends.
class XdgShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(bin_);
        fs::create_directories(runs_);
        fs::create_directories(work_);
        const fs::path opener = bin_ / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\n"
                                 "runs='"
                              << runs_.string()
                              << "'\n"
                                 "{ pwd; echo \"$#\"; for argument in \"$@\"; do\n"
                                 "    printf '%s\\n' \"$argument\"; done; } > \"$runs/.run-$$\"\n"
                                 "mv \"$runs/.run-$$\" \"$runs/run-$$\"\n"
                                 "while [ -e \"$runs/hold\" ]; do sleep 0.05; done\n";
        fs::permissions(opener, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        if (path != nullptr) savedPath_ = path;
        SetPath(bin_.string() + ":" + savedPath_.value_or("/usr/bin:/bin"));
    }
    void TearDown() override {
        if (savedPath_) {
            SetPath(*savedPath_);
        } else {
            ::unsetenv("PATH");
        }
    }

    static void SetPath(const std::string& path) { ::setenv("PATH", path.c_str(), 1); }

    struct Run {
        int pid = 0;
        std::string folder;
        std::vector<std::string> arguments;
    };

    // The runs recorded so far, by the order of their process ids.
    std::vector<Run> Runs() const {
        std::vector<Run> runs;
        for (const auto& entry : fs::directory_iterator(runs_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("run-", 0) != 0) continue;
            Run run;
            run.pid = std::stoi(name.substr(4));
            std::ifstream file(entry.path());
            std::string count;
            std::getline(file, run.folder);
            std::getline(file, count);
            for (std::string argument; std::getline(file, argument);) {
                run.arguments.push_back(argument);
            }
            EXPECT_EQ(std::to_string(run.arguments.size()), count) << "an argument broke in two";
            runs.push_back(std::move(run));
        }
        return runs;
    }

    // Waits until `count` runs were recorded; false after ten seconds.
    bool AwaitRuns(std::size_t count) const {
        return Eventually([&] { return Runs().size() >= count; }, milliseconds(10000));
    }

    testing_support::TempFolder temp_;
    fs::path bin_ = temp_.FsPath() / "bin";
    fs::path runs_ = temp_.FsPath() / "runs";
    // The working folder the runs are given; whatever a run might do there shows.
    fs::path work_ = temp_.FsPath() / "work folder";
    std::optional<std::string> savedPath_;
};

TEST_F(XdgShellTest, TheAddressReachesTheOpenerAsOneArgumentWhateverItHolds) {
    const std::wstring addresses[] = {
        L"https://partner.example/privacy",
        L"https://partner.example/terms of use/v 2.html",
        L"https://x.example/?q=\"quoted\"&s='single'",
        L"https://x.example/;touch injected;",
        L"$(touch injected) `touch injected` | touch injected && touch injected",
        L"https://x.example/f\x00fcr-alle/\x0444\x043e\x0442\x043e",
    };
    const std::shared_ptr<const platform::Shell> shell = platform::GetShell();
    ASSERT_NE(dynamic_cast<const platform::posix::XdgShell*>(shell.get()), nullptr)
        << "the default shell of this platform";
    std::size_t runs = 0;
    for (const std::wstring& address : addresses) {
        const std::string expected = platform::EncodeUtf8(address);
        SCOPED_TRACE(expected);
        ASSERT_TRUE(shell->Execute(L"open", address, L"", work_.wstring()));
        ASSERT_TRUE(AwaitRuns(++runs));
    }
    const std::vector<Run> recorded = Runs();
    std::vector<std::string> received;
    for (const Run& run : recorded) {
        ASSERT_EQ(run.arguments.size(), 1u);
        received.push_back(run.arguments[0]);
        EXPECT_EQ(fs::path(run.folder), work_);
    }
    std::vector<std::string> expected;
    for (const std::wstring& address : addresses) expected.push_back(platform::EncodeUtf8(address));
    std::sort(received.begin(), received.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(fs::is_empty(work_)) << "no shell read the address as commands";
}

TEST_F(XdgShellTest, ANameLikeAnOptionIsPassedAsAFile) {
    const platform::posix::XdgShell shell;
    ASSERT_TRUE(shell.Execute(L"", L"--help", L"", L""));
    ASSERT_TRUE(AwaitRuns(1));
    EXPECT_EQ(Runs()[0].arguments, std::vector<std::string>{"./--help"});
}

TEST_F(XdgShellTest, WhatTheOpenerCannotDoIsRefusedWithoutStartingIt) {
    const platform::posix::XdgShell shell;
    const std::wstring url = L"https://partner.example/";
    const struct {
        const wchar_t* verb;
        std::wstring file;
        const wchar_t* parameters;
    } refused[] = {
        {L"open", L"", L""},
        {L"", L"", L""},
        {L"print", url, L""},
        {L"openas", url, L""},
        {L"open", url, L"--new-window"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(shell.Execute(r.verb, r.file, r.parameters, L""))
            << platform::EncodeUtf8(r.verb) << " " << platform::EncodeUtf8(r.file);
    }
    // Verbs as the shell compares them; the default one is opening.
    EXPECT_TRUE(shell.Execute(L"OPEN", url, L"", L""));
    EXPECT_TRUE(shell.Execute(L"", url, L"", L""));
    ASSERT_TRUE(AwaitRuns(2));
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_EQ(Runs().size(), 2u);
}

TEST_F(XdgShellTest, TheOpenerRunsOnWithoutTheCallerAndLeavesNoZombie) {
    std::ofstream(runs_ / "hold") << "";
    const platform::posix::XdgShell shell;
    auto call = std::async(std::launch::async, [&] {
        return shell.Execute(L"open", L"https://partner.example/", L"", L"");
    });
    ASSERT_EQ(call.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the call waited for the opener";
    EXPECT_TRUE(call.get());
    ASSERT_TRUE(AwaitRuns(1));
    const int pid = Runs()[0].pid;
    const fs::path process = "/proc/" + std::to_string(pid);
    EXPECT_TRUE(fs::exists(process)) << "still held";

    fs::remove(runs_ / "hold");
    // An ended child that nobody collects stays in the process table as a zombie.
    const bool gone = Eventually([&] { return !fs::exists(process); }, milliseconds(10000));
    std::string state;
    if (!gone) {
        std::ifstream stat(process / "stat");
        std::getline(stat, state);
    }
    EXPECT_TRUE(gone) << state;
}

TEST_F(XdgShellTest, WithoutAnOpenerOnThePathNothingStarts) {
    const fs::path empty = temp_.FsPath() / "empty";
    fs::create_directories(empty);
    SetPath(empty.string());
    const platform::posix::XdgShell shell;
    EXPECT_FALSE(shell.Execute(L"open", L"https://partner.example/", L"", L""));
}

#endif

}  // namespace
