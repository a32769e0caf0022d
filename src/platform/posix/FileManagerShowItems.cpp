#include "platform/posix/FileManagerShowItems.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace platform::posix {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr const char* kService = "org.freedesktop.FileManager1";
constexpr const char* kObject = "/org/freedesktop/FileManager1";
constexpr const char* kInterface = "org.freedesktop.FileManager1";
constexpr const char* kMethod = "ShowItems";

struct ConnectionCloser {
    void operator()(DBusConnection* connection) const {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A DBusError that frees what the library put into it.
class Error {
public:
    Error() { dbus_error_init(&error_); }
    ~Error() { dbus_error_free(&error_); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    DBusError* get() { return &error_; }

private:
    DBusError error_;
};

// The session bus the desktop announced, or the one systemd keeps in the runtime folder. The
// library's own lookup would go on to start a bus through X11 when there is none: that bus
// holds no file manager and would outlive the wizard.
std::optional<std::string> SessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return std::string(address);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return std::nullopt;
    const std::string socket = std::string(runtime) + "/bus";
    struct stat status {};
    if (::stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return std::nullopt;
    char* escaped = dbus_address_escape_value(socket.c_str());
    if (escaped == nullptr) return std::nullopt;
    std::string address = std::string("unix:path=") + escaped;
    dbus_free(escaped);
    return address;
}

// The milliseconds left until `deadline`, at least one: a deadline just passed must not come
// out as -1, which the library reads as its default wait of 25 seconds.
int MillisecondsUntil(steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
    return left.count() < 1 ? 1 : static_cast<int>(left.count());
}

// Sends `call` and waits for its answer until `deadline`; whether it was a method return.
bool Call(DBusConnection* connection, DBusMessage* call, steady_clock::time_point deadline) {
    Error error;
    const Message reply(dbus_connection_send_with_reply_and_block(
        connection, call, MillisecondsUntil(deadline), error.get()));
    return reply != nullptr && !dbus_error_is_set(error.get());
}

// Connects to the session bus and says Hello, which the bus wants before any other message.
// The library's dbus_bus_register would wait up to its default 25 seconds for the answer.
Connection ConnectToSessionBus(steady_clock::time_point deadline) {
    const std::optional<std::string> address = SessionBusAddress();
    if (!address) return nullptr;
    Error error;
    Connection connection(dbus_connection_open_private(address->c_str(), error.get()));
    if (!connection) return nullptr;
    const Message hello(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                     DBUS_INTERFACE_DBUS, "Hello"));
    if (!hello || !Call(connection.get(), hello.get(), deadline)) return nullptr;
    return connection;
}

}  // namespace

bool ShowItemInFileManager(const std::string& uri, milliseconds timeout) {
    // The library ends the process when it is handed text that is not UTF-8.
    if (!dbus_validate_utf8(uri.c_str(), nullptr)) return false;
    const auto deadline = steady_clock::now() + timeout;
    const Connection connection = ConnectToSessionBus(deadline);
    if (!connection) return false;

    const Message call(dbus_message_new_method_call(kService, kObject, kInterface, kMethod));
    if (!call) return false;
    const char* uris[] = {uri.c_str()};
    const char* startupId = "";
    const char** items = uris;
    if (!dbus_message_append_args(call.get(), DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &items, 1,
                                  DBUS_TYPE_STRING, &startupId, DBUS_TYPE_INVALID)) {
        return false;
    }
    return Call(connection.get(), call.get(), deadline);
}

}  // namespace platform::posix
