#pragma once

#ifndef _WIN32

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A program the test starts, whose standard output comes back through a pipe line by line.
// Linux only.
class ChildProgram {
public:
    // Starts `arguments[0]` with the arguments, in this process's environment with `environment`
    // ("NAME=value") added or replaced; `errorFile` receives its standard error (none: it shares
    // the test's). Throws std::runtime_error when it cannot be started.
    ChildProgram(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {},
                 const std::string& errorFile = "");
    ~ChildProgram();  // kills it if still running
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // The next line it printed, without its end; nothing when it closed its output or printed
    // no whole line before `deadline`.
    std::optional<std::string> ReadLine(std::chrono::steady_clock::time_point deadline);
    // Every line until it closes its output (or the deadline passes).
    std::vector<std::string> ReadLines(std::chrono::steady_clock::time_point deadline);
    // Sends `signal` (SIGTERM by default), then waits up to `grace` for the end; the exit code,
    // or -1 when it died of a signal or had to be killed.
    int Stop(int signal, std::chrono::milliseconds grace);
    // Waits up to `timeout` for the end; the exit code as Stop gives it, killed past the time.
    int Wait(std::chrono::milliseconds timeout);

private:
    long processId_ = -1;
    // Kept open while it runs: a closed reader would make its next write fail.
    int output_ = -1;
    std::string pending_;
};

}  // namespace testing_support

#endif
