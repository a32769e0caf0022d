#pragma once

#ifndef _WIN32

#include <filesystem>
#include <memory>
#include <string>

#include "support/ChildProgram.h"
#include "support/TempFolder.h"

namespace testing_support {

// A session bus of the test's own: a dbus-daemon listening in a folder that goes with it, with
// no service files, so no program of the machine can be started on it and only the services a
// test registers answer. Linux only.
class SessionBus {
public:
    // Throws std::runtime_error when the daemon does not come up within ten seconds.
    SessionBus();
    ~SessionBus();  // ends the daemon
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Its address, as DBUS_SESSION_BUS_ADDRESS carries it.
    const std::string& Address() const { return address_; }
    // The socket it listens on.
    std::filesystem::path Socket() const { return folder_.FsPath() / "bus"; }

private:
    TempFolder folder_;
    std::unique_ptr<ChildProgram> daemon_;
    std::string address_;
};

}  // namespace testing_support

#endif
