// The finish page's "show the file in its folder", as the Linux shell carries it out.
#ifndef _WIN32

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/TextCodec.h"
#include "platform/posix/XdgShell.h"
#include "support/RecordingFileManager.h"
#include "support/SessionBus.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;
using testing_support::RecordingFileManager;

// Short, so a test of a file manager that never answers does not wait long for it.
constexpr milliseconds kFileManagerTimeout(300);
// How long a test waits for what it expects to happen.
constexpr milliseconds kPatience(10000);
// How long it watches for what must not happen.
constexpr milliseconds kQuiet(300);

// The test's own session bus in the environment, and a stand-in for the desktop's opener first
// on PATH that writes its arguments, one a line, into a file.
class ShowInFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
        }
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_.Address().c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");

        fs::create_directories(bin_);
        fs::create_directories(downloads_);
        const fs::path opener = bin_ / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\n"
                                 "record='"
                              << record_.string()
                              << "'\n"
                                 "printf '%s\\n' \"$@\" > \"$record.part\"\n"
                                 "mv \"$record.part\" \"$record\"\n";
        fs::permissions(opener, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        ::setenv("PATH", (bin_.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    }
    void TearDown() override {
        for (const char* name : kVariables) ::unsetenv(name);
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }

    // The arguments the opener was started with, once it wrote them; nothing when it did not
    // run within `timeout`.
    std::optional<std::vector<std::string>> OpenerArguments(milliseconds timeout) const {
        const auto deadline = steady_clock::now() + timeout;
        while (!fs::exists(record_)) {
            if (steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(milliseconds(20));
        }
        std::vector<std::string> arguments;
        std::ifstream file(record_);
        for (std::string line; std::getline(file, line);) arguments.push_back(line);
        return arguments;
    }

    // The finish page's request for `path`.
    static std::wstring Select(const fs::path& path) {
        return L"/select,\"" + platform::DecodeUtf8(path.string()).value() + L"\"";
    }

    static constexpr const char* kVariables[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
                                                 "PATH"};
    std::vector<std::pair<std::string, std::string>> saved_;
    testing_support::TempFolder temp_;
    testing_support::SessionBus bus_;
    fs::path bin_ = temp_.FsPath() / "bin";
    fs::path record_ = temp_.FsPath() / "opener arguments";
    // A space in the name shows whether the folder reaches the opener as one argument.
    fs::path downloads_ = temp_.FsPath() / "My Downloads";
    const platform::posix::XdgShell shell_{kFileManagerTimeout};
};

TEST_F(ShowInFolderTest, TheFileManagerIsAskedToShowTheFileByItsUri) {
    // The expected URIs are spelled out here: what the temporary folder's name adds in front
    // must need no escaping for that.
    const std::string folder = temp_.FsPath().string();
    ASSERT_EQ(folder.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789/-_."),
              std::string::npos)
        << folder;
    const std::wstring wideFolder = platform::DecodeUtf8(folder).value();
    const std::string uriFolder = "file://" + folder + "/My%20Downloads/";
    const std::wstring downloads = wideFolder + L"/My Downloads/";
    const struct {
        const wchar_t* verb;
        const wchar_t* file;
        std::wstring parameters;
        std::wstring directory;
        std::string uri;
    } cases[] = {
        {L"open", L"explorer.exe", L"/select,\"" + downloads + L"Setup Tool 2.0.exe\"", L"",
         uriFolder + "Setup%20Tool%202.0.exe"},
        {L"", L"EXPLORER.EXE", L"/SELECT," + downloads + L"setup.exe", L"",
         uriFolder + "setup.exe"},
        {L"Open", L"Explorer.exe", L"/select,\"" + downloads + L"Gr\x00fc\x00df \x0444\x0430.exe\"",
         L"", uriFolder + "Gr%C3%BC%C3%9F%20%D1%84%D0%B0.exe"},
        {L"open", L"explorer.exe", L"/select,\"" + downloads + L"100% #1?.exe\"", L"",
         uriFolder + "100%25%20%231%3F.exe"},
        {L"open", L"explorer.exe", L"/select,\"" + downloads + L"say \"hi\" [x] {y}.exe\"", L"",
         uriFolder + "say%20%22hi%22%20%5Bx%5D%20%7By%7D.exe"},
        {L"open", L"explorer.exe", L"/select,\"" + downloads + L"a+b=c&d,e;f@g:h!$'()*~.exe\"", L"",
         uriFolder + "a+b=c&d,e;f@g:h!$'()*~.exe"},
        {L"open", L"explorer.exe", L"/select,\"" + downloads + L"../My Downloads/./setup.exe\"",
         L"", uriFolder + "setup.exe"},
        {L"open", L"explorer.exe", L"/select,\"My Downloads/setup.exe\"", wideFolder,
         uriFolder + "setup.exe"},
        // The wizard names the program by its full path in the Windows folder.
        {L"open", L"C:\\Windows\\explorer.exe", L"/select,\"" + downloads + L"full path.exe\"", L"",
         uriFolder + "full%20path.exe"},
        {L"open", L"D:\\WINNT\\EXPLORER.EXE", L"/select,\"" + downloads + L"setup.exe\"", L"",
         uriFolder + "setup.exe"},
    };
    RecordingFileManager fileManager(bus_.Address());
    std::size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_TRUE(shell_.Execute(c.verb, c.file, c.parameters, c.directory));
        const std::vector<RecordingFileManager::Call> calls =
            fileManager.AwaitCalls(++count, kPatience);
        ASSERT_EQ(calls.size(), count);
        const RecordingFileManager::Call& call = calls.back();
        EXPECT_EQ(call.path, "/org/freedesktop/FileManager1");
        EXPECT_EQ(call.interface, "org.freedesktop.FileManager1");
        EXPECT_EQ(call.member, "ShowItems");
        EXPECT_EQ(call.signature, "ass");
        EXPECT_EQ(call.uris, std::vector<std::string>{c.uri});
        EXPECT_EQ(call.startupId, "");
    }
    EXPECT_EQ(OpenerArguments(kQuiet), std::nullopt) << "the folder opened besides";
}

TEST_F(ShowInFolderTest, TheBusInTheRuntimeFolderServesWithoutAnAddress) {
    const fs::path runtime = temp_.FsPath() / "runtime";
    fs::create_directories(runtime);
    fs::create_symlink(bus_.Socket(), runtime / "bus");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    RecordingFileManager fileManager(bus_.Address());

    EXPECT_TRUE(shell_.Execute(L"open", L"explorer.exe", Select(downloads_ / "setup.exe"), L""));
    EXPECT_EQ(fileManager.AwaitCalls(1, kPatience).size(), 1u);
    EXPECT_EQ(OpenerArguments(kQuiet), std::nullopt);
}

// Where no file manager shows the file, its folder is opened.
enum class NoFileManager { NoSessionBus, NobodyOwnsTheName, ErrorReply, NoReply };

class ShowInFolderFallbackTest : public ShowInFolderTest,
                                 public ::testing::WithParamInterface<NoFileManager> {};

TEST_P(ShowInFolderFallbackTest, TheFolderIsOpenedInstead) {
    std::optional<RecordingFileManager> fileManager;
    switch (GetParam()) {
        case NoFileManager::NoSessionBus:
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
            ::setenv("XDG_RUNTIME_DIR", temp_.FsPath().c_str(), 1);
            break;
        case NoFileManager::NobodyOwnsTheName:
            break;
        case NoFileManager::ErrorReply:
            fileManager.emplace(bus_.Address(), RecordingFileManager::Answer::Failure);
            break;
        case NoFileManager::NoReply:
            fileManager.emplace(bus_.Address(), RecordingFileManager::Answer::Silence);
            break;
    }
    const auto start = steady_clock::now();
    EXPECT_TRUE(shell_.Execute(L"open", L"explorer.exe", Select(downloads_ / "setup.exe"), L""));
    EXPECT_LT(steady_clock::now() - start, kFileManagerTimeout + milliseconds(1500))
        << "waited past the file manager's time";
    EXPECT_EQ(OpenerArguments(kPatience), std::vector<std::string>{downloads_.string()});
    if (fileManager) {
        EXPECT_EQ(fileManager->AwaitCalls(1, kPatience).size(), 1u) << "asked first";
    }
}

const char* NameOf(NoFileManager situation) {
    switch (situation) {
        case NoFileManager::NoSessionBus:
            return "NoSessionBus";
        case NoFileManager::NobodyOwnsTheName:
            return "NobodyOwnsTheName";
        case NoFileManager::ErrorReply:
            return "ErrorReply";
        case NoFileManager::NoReply:
            return "NoReply";
    }
    return "Unknown";
}

void PrintTo(NoFileManager situation, std::ostream* out) {
    *out << NameOf(situation);
}

INSTANTIATE_TEST_SUITE_P(Situations, ShowInFolderFallbackTest,
                         ::testing::Values(NoFileManager::NoSessionBus,
                                           NoFileManager::NobodyOwnsTheName,
                                           NoFileManager::ErrorReply, NoFileManager::NoReply),
                         [](const ::testing::TestParamInfo<NoFileManager>& info) {
                             return std::string(NameOf(info.param));
                         });

TEST_F(ShowInFolderTest, WithNeitherFileManagerNorOpenerTheRequestFails) {
    ::setenv("PATH", (temp_.FsPath() / "nothing here").c_str(), 1);
    EXPECT_FALSE(shell_.Execute(L"open", L"explorer.exe", Select(downloads_ / "setup.exe"), L""));
}

TEST_F(ShowInFolderTest, OtherProgramCallsAreRefusedWithoutAskingAnyone) {
    const std::wstring file = platform::DecodeUtf8((downloads_ / "setup.exe").string()).value();
    const std::wstring select = Select(downloads_ / "setup.exe");
    const struct {
        const wchar_t* verb;
        std::wstring file;
        std::wstring parameters;
    } cases[] = {
        {L"open", L"explorer.exe", L"/select"},
        {L"open", L"explorer.exe", L"/select,"},
        {L"open", L"explorer.exe", L"/select,\"\""},
        {L"open", L"explorer.exe", L"/select,\"" + file},
        {L"open", L"explorer.exe", L"/select, \"" + file + L"\""},
        {L"open", L"explorer.exe", L"/select," + file + L"\""},
        {L"open", L"explorer.exe", L"/e,\"" + file + L"\""},
        {L"open", L"explorer.exe", L"/root,\"" + file + L"\""},
        {L"open", L"explorer.exe", L"\"" + file + L"\""},
        {L"open", L"explorer.exe", L" " + select},
        {L"print", L"explorer.exe", select},
        {L"explore", L"explorer.exe", select},
        {L"open", L"explorer", select},
        {L"open", L"C:\\Windows\\notexplorer.exe", select},
        {L"open", L"C:\\Windows\\explorer.exe\\", select},
        {L"open", L"C:\\Windows\\explorer.exe.lnk", select},
        {L"open", L"notepad.exe", select},
        {L"open", file, select},
        {L"open", L"", select},
    };
    RecordingFileManager fileManager(bus_.Address());
    for (const auto& c : cases) {
        EXPECT_FALSE(shell_.Execute(c.verb, c.file, c.parameters, L""))
            << platform::EncodeUtf8(c.verb) << " " << platform::EncodeUtf8(c.file) << " "
            << platform::EncodeUtf8(c.parameters);
    }
    EXPECT_TRUE(fileManager.AwaitCalls(1, kQuiet).empty());
    EXPECT_EQ(OpenerArguments(kQuiet), std::nullopt);
}

}  // namespace

#endif
