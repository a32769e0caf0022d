#ifndef _WIN32

#include "support/SessionBus.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

namespace testing_support {
namespace {

const char* const kDaemonPath = "/usr/bin/dbus-daemon";
constexpr auto kStartTimeout = std::chrono::seconds(10);

}  // namespace

SessionBus::SessionBus() {
    if (!std::filesystem::exists(kDaemonPath)) {
        throw std::runtime_error(std::string(kDaemonPath) + " is missing: install dbus-daemon");
    }
    // The system's session configuration would take in the machine's service files, and the
    // bus would start a real file manager for the first call addressed to one.
    const std::filesystem::path config = folder_.FsPath() / "session.conf";
    std::ofstream(config) << "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:path="
                          << Socket().string()
                          << "</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\"/>\n"
                             "    <allow receive_sender=\"*\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    daemon_ = std::make_unique<ChildProgram>(
        std::vector<std::string>{kDaemonPath, "--config-file=" + config.string(), "--nofork",
                                 "--print-address"},
        std::vector<std::string>{}, (folder_.FsPath() / "daemon.log").string());
    const std::optional<std::string> address =
        daemon_->ReadLine(std::chrono::steady_clock::now() + kStartTimeout);
    if (!address || address->empty()) {
        std::ifstream log(folder_.FsPath() / "daemon.log");
        throw std::runtime_error("dbus-daemon did not start: " +
                                 std::string(std::istreambuf_iterator<char>(log), {}));
    }
    address_ = *address;
}

SessionBus::~SessionBus() = default;

}  // namespace testing_support

#endif
