#pragma once

// Whole wizard runs: the operator's tool drives the real wizard headless through a scenario
// against the reference service, in a process of its own per run (the settings are one per
// process, as in the product), and the tests read what it printed, what the service got, what
// arrived on disk and what the installers were given.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/ChildProgram.h"
#include "support/DevServer.h"
#include "support/TempFolder.h"

namespace wizard_run {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ChildProgram;
using testing_support::DevServer;

inline constexpr auto kRunTimeout = std::chrono::seconds(120);
// The sample campaign with its installers, as the build assembled it.
inline const std::string kCampaign = TARNWICK_SAMPLE_CAMPAIGN_DIR;
// The wizards of this build's tests hold their page set among themselves: the runs exclude each
// other, not the runs of another build's tests or a wizard the user started.
inline const std::string kMutexFolder = "TARNWICK_MUTEX_DIR=" TARNWICK_TEST_MUTEX_DIR;

// Event parameters the tests read: the code, the reason of a skip, the kind of package (1 the
// main product) and the offer's "ad"."f".
inline const char* const kCode = "6";
inline const char* const kReason = "13";
inline const char* const kKind = "10";
inline const char* const kOffer = "18";
inline const char* const kFailure = "12";

// The English texts a run shows.
inline const char* const kExitQuestion = "Are you sure you want to exit the installer?";
inline const char* const kAnotherSetup =
    "Another setup is already running, please close it and try again";

// Control ids the scenarios use.
inline constexpr int kNext = 1010;
inline constexpr int kAgree = 1050;
inline constexpr int kBack = 1051;
inline constexpr int kAccept = 1021;
inline constexpr int kDecline = 1022;
inline constexpr int kSkipAll = 1048;

inline json Wait(const std::string& page) {
    return {{"wait", page}};
}
inline json Click(int id) {
    return {{"click", id}};
}
inline json Answer(const std::string& answer) {
    return {{"answer", answer}};
}
inline json Close() {
    return {{"close", true}};
}

// A partner offer of the test configurations: its "ad"."f" is "f-" + name, its picture
// name + ".png", each in a vertical of its own.
inline json Offer(const std::string& name, int vertical, const json& showLimits = nullptr) {
    json offer = {{"ad", {{"f", "f-" + name}, {"o", name + "-1"}}},
                  {"ps",
                   {{"i", name + ".png"},
                    {"dn", name},
                    {"u", "https://localhost/f/" + name + ".exe"},
                    {"v", vertical}}}};
    if (!showLimits.is_null()) {
        offer["ps"]["pn"] = true;
        offer["ps"]["cfs"] = showLimits;
    }
    return offer;
}

// Brace lists of one element would make a json object of their element, not a list: the lists
// are vectors.
inline json Configuration(const std::vector<json>& offers) {
    return {{"l", "US"},
            {"i",
             {{"ct", "Quorvane Photo Studio"},
              {"cu", "https://localhost/f/QuorvanePhotoStudioSetup.exe"},
              {"cp", "https://localhost/f/privacy.html"},
              {"ctu", "https://localhost/f/terms.html"}}},
            {"f", {{"m", 5}}},
            {"o", offers}};
}

// What one run printed and how it ended.
struct RunOutput {
    int exitCode = -1;
    std::vector<json> lines;

    std::vector<std::string> Pages() const {
        std::vector<std::string> pages;
        for (const json& line : lines)
            if (line.contains("page")) pages.push_back(line["page"]);
        return pages;
    }
    std::vector<json> Boxes() const {
        std::vector<json> boxes;
        for (const json& line : lines)
            if (line.contains("box")) boxes.push_back(line);
        return boxes;
    }
    // The texts of the n-th page shown with this name.
    json TextsOf(const std::string& page, std::size_t n = 0) const {
        for (const json& line : lines) {
            if (line.value("page", "") == page && n-- == 0) return line["texts"];
        }
        return nullptr;
    }
    std::optional<json> End() const {
        if (lines.empty() || !lines.back().contains("end")) return std::nullopt;
        return lines.back()["end"];
    }
};

// One event as the service received it.
struct Event {
    int code = 0;
    std::string offer;  // empty for the main product
    std::string reason;
    friend bool operator==(const Event&, const Event&) = default;
};

inline void PrintTo(const Event& event, std::ostream* out) {
    *out << "{" << event.code << ", \"" << event.offer << "\", \"" << event.reason << "\"}";
}

// The sample installer under further names the tests' offers and products use: "-exitN"
// exits with N, "-sleepN" takes N seconds.
inline const char* const kExtraInstallers[] = {
    "alpha.exe",       "a.exe",         "b.exe",         "c.exe",         "Main-exit1.exe",
    "Main-sleep8.exe", "a-sleep20.exe", "b-sleep20.exe", "c-sleep20.exe", "files/setup.exe"};

class WizardRunTest : public ::testing::Test {
protected:
    // The campaign the service serves: the sample campaign and the extra installers.
    static const fs::path& ServerRoot() {
        static testing_support::TempFolder folder;
        static const fs::path root = [] {
            const fs::path campaign = folder.FsPath() / "campaign";
            fs::copy(kCampaign, campaign, fs::copy_options::recursive);
            const fs::path installer = campaign / "files" / "LumenNotesSetup.exe";
            for (const char* name : kExtraInstallers) {
                const fs::path target = campaign / "files" / name;
                fs::create_directories(target.parent_path());
                fs::copy_file(installer, target);
            }
            return campaign;
        }();
        return root;
    }

    static DevServer& Server() {
        static DevServer server(ServerRoot().string());
        return server;
    }

    void SetUp() override {
        ASSERT_EQ(Server().Error(), "");
        Server().Reset();
        fs::create_directories(TempDir());
        fs::create_directories(DownloadsDir());
    }

    // Answers the configuration request with `configuration` (the campaign's when null).
    void Configure(const json& configuration) {
        Server().Script({{"/o", {{{"status", 200}, {"body", configuration.dump()}}}}});
    }

    std::vector<std::string> Command(const std::vector<json>& scenario,
                                     std::vector<std::string> options) {
        const fs::path file = scratch_.FsPath() / ("scenario-" + std::to_string(++runs_) + ".json");
        std::ofstream(file) << json(scenario).dump();
        std::vector<std::string> command = {TARNWICK_INSPECT_PATH,
                                            "run",
                                            "--api",
                                            "https://localhost:" + std::to_string(Server().Port()),
                                            "--ca",
                                            Server().CaFile(),
                                            "--scenario",
                                            file.string(),
                                            "--machine",
                                            kCampaign + "/machine.reg"};
        command.insert(command.end(), options.begin(), options.end());
        // The first of an option given twice counts: a test's own comes first.
        command.insert(command.end(), {"--timeout-s", "60"});
        return command;
    }

    // The product lands in the Downloads folder of a home of the test's own.
    std::vector<std::string> Environment() const {
        return {"TMPDIR=" + TempDir().string(), kMutexFolder,
                "HOME=" + (scratch_.FsPath() / "home").string(),
                "XDG_CONFIG_HOME=" + (scratch_.FsPath() / "home" / ".config").string(),
                "TARNWICK_SAMPLE_INSTALLER_LOG=" + InstallerLogFile().string()};
    }

    // Starts a run that the test ends itself.
    std::unique_ptr<ChildProgram> Start(const std::vector<json>& scenario,
                                        std::vector<std::string> options = {}) {
        return std::make_unique<ChildProgram>(Command(scenario, std::move(options)), Environment(),
                                              ErrorFile());
    }

    static RunOutput Finish(ChildProgram& program) {
        RunOutput run;
        for (const std::string& line :
             program.ReadLines(std::chrono::steady_clock::now() + kRunTimeout)) {
            // The installers write to the same console.
            if (line.rfind('{', 0) == 0) run.lines.push_back(json::parse(line));
        }
        run.exitCode = program.Wait(std::chrono::milliseconds(10000));
        return run;
    }

    RunOutput RunWizard(const std::vector<json>& scenario, std::vector<std::string> options = {}) {
        auto program = Start(scenario, std::move(options));
        RunOutput run = Finish(*program);
        if (run.exitCode != 0) {
            std::ifstream errors(ErrorFile());
            ADD_FAILURE() << "the run failed (" << run.exitCode
                          << "): " << std::string(std::istreambuf_iterator<char>(errors), {});
            for (const json& line : run.lines) ADD_FAILURE() << line.dump();
        }
        return run;
    }

    // Every event the service received, in the order it arrived.
    static std::vector<Event> Events() {
        std::vector<Event> events;
        for (const json& entry : Server().Log()) {
            if (entry.at("path") != "/zbd") continue;
            const json& data = entry.at("data");
            Event event;
            event.code = std::stoi(data.at(kCode).get<std::string>());
            if (data.at(kKind) != 1) event.offer = data.value(kOffer, "");
            event.reason = data.value(kReason, "");
            events.push_back(event);
        }
        return events;
    }
    // The failure texts of the events of `code`, by offer ("" for the main product).
    static std::multimap<std::string, std::string> FailureTexts(int code) {
        std::multimap<std::string, std::string> texts;
        for (const json& entry : Server().Log()) {
            if (entry.at("path") != "/zbd") continue;
            const json& data = entry.at("data");
            if (std::stoi(data.at(kCode).get<std::string>()) != code) continue;
            texts.emplace(data.at(kKind) == 1 ? "" : data.value(kOffer, ""),
                          data.value(kFailure, ""));
        }
        return texts;
    }
    // The events of one code, sorted: threads deliver them in no fixed order.
    static std::vector<Event> EventsWithCode(int code) {
        std::vector<Event> found;
        for (const Event& event : Events())
            if (event.code == code) found.push_back(event);
        std::sort(found.begin(), found.end(),
                  [](const Event& a, const Event& b) { return a.offer < b.offer; });
        return found;
    }
    static int Requests(const std::string& path) {
        int count = 0;
        for (const json& entry : Server().Log()) count += entry.at("path") == path;
        return count;
    }
    // The folders runs left in the temporary directory.
    std::vector<std::string> LeftInTemp() const {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(TempDir()))
            left.push_back(entry.path().filename().string());
        return left;
    }

    // What the installers said, one line each, in the order they started.
    std::vector<std::string> InstallerLog() const {
        std::vector<std::string> lines;
        std::ifstream log(InstallerLogFile());
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        return lines;
    }
    // Waits until the installers said `count` lines (offers are not waited for by the wizard).
    std::vector<std::string> InstallerLog(std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (InstallerLog().size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::vector<std::string> lines = InstallerLog();
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    std::vector<std::string> Downloaded() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(DownloadsDir()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path InstallerLogFile() const { return scratch_.FsPath() / "installers.log"; }
    fs::path DownloadsDir() const { return scratch_.FsPath() / "home" / "Downloads"; }
    fs::path TempDir() const { return scratch_.FsPath() / "tmp"; }
    std::string ErrorFile() const { return (scratch_.FsPath() / "stderr.txt").string(); }

    testing_support::TempFolder scratch_;
    int runs_ = 0;
};

}  // namespace wizard_run
