#ifndef _WIN32

#include "support/DevServerProcess.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "support/ChildProgram.h"

namespace testing_support {
namespace {

// Certificate creation (two RSA keys) on a slow, sanitized build takes a few seconds at most.
constexpr auto kStartupTimeout = std::chrono::seconds(60);
// How long a server may take to stop cleanly before it is killed.
constexpr auto kStopTimeout = std::chrono::seconds(10);

}  // namespace

DevServerProcess::DevServerProcess(const std::vector<std::string>& arguments) {
    std::vector<std::string> args{TARNWICK_DEVSERVER_PATH};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // Its standard error stays the test's, where a failure to start explains itself.
    program_ = std::make_unique<ChildProgram>(args);
}

DevServerProcess::~DevServerProcess() = default;

int DevServerProcess::WaitForPort() {
    const std::optional<std::string> line =
        program_->ReadLine(std::chrono::steady_clock::now() + kStartupTimeout);
    if (!line) throw std::runtime_error("the server exited or did not print its port in time");
    int port = 0;
    if (std::sscanf(line->c_str(), "port %d", &port) != 1 || port <= 0) {
        throw std::runtime_error("unexpected first line from the server: " + *line);
    }
    return port;
}

int DevServerProcess::Terminate() {
    return program_->Stop(SIGTERM,
                          std::chrono::duration_cast<std::chrono::milliseconds>(kStopTimeout));
}

}  // namespace testing_support

#endif
