#ifndef _WIN32

#include "support/RecordingFileManager.h"

#include <dbus/dbus.h>

#include <stdexcept>

namespace testing_support {
namespace {

constexpr const char* kName = "org.freedesktop.FileManager1";
// How often the serving thread looks whether it is to stop.
constexpr int kPollMilliseconds = 20;

std::string TextOf(const char* text) {
    return text != nullptr ? text : "";
}

// The library's report, freed.
std::string Consume(DBusError& error) {
    std::string text = TextOf(error.name) + ": " + TextOf(error.message);
    dbus_error_free(&error);
    return text;
}

}  // namespace

RecordingFileManager::RecordingFileManager(const std::string& busAddress, Answer answer)
    : answer_(answer) {
    DBusError error;
    dbus_error_init(&error);
    connection_ = dbus_connection_open_private(busAddress.c_str(), &error);
    if (connection_ == nullptr) throw std::runtime_error("cannot connect: " + Consume(error));
    const auto fail = [&](const std::string& what) {
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
        throw std::runtime_error(what);
    };
    if (!dbus_bus_register(connection_, &error)) fail("cannot register: " + Consume(error));
    const int owned =
        dbus_bus_request_name(connection_, kName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
    if (owned != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        fail("cannot own " + std::string(kName) + ": " + Consume(error));
    }
    thread_ = std::thread([this] { Serve(); });
}

RecordingFileManager::~RecordingFileManager() {
    stop_ = true;
    thread_.join();
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
}

std::vector<RecordingFileManager::Call> RecordingFileManager::AwaitCalls(
    std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
    return calls_;
}

void RecordingFileManager::Serve() {
    while (!stop_ && dbus_connection_read_write(connection_, kPollMilliseconds)) {
        while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
            Take(message);
            dbus_message_unref(message);
        }
    }
}

void RecordingFileManager::Take(DBusMessage* message) {
    // The bus's own signals (NameAcquired) are no calls.
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return;
    Call call;
    call.path = TextOf(dbus_message_get_path(message));
    call.interface = TextOf(dbus_message_get_interface(message));
    call.member = TextOf(dbus_message_get_member(message));
    call.signature = TextOf(dbus_message_get_signature(message));
    if (call.signature == "ass") {
        DBusMessageIter arguments;
        DBusMessageIter uris;
        dbus_message_iter_init(message, &arguments);
        dbus_message_iter_recurse(&arguments, &uris);
        while (dbus_message_iter_get_arg_type(&uris) == DBUS_TYPE_STRING) {
            const char* uri = nullptr;
            dbus_message_iter_get_basic(&uris, &uri);
            call.uris.push_back(TextOf(uri));
            dbus_message_iter_next(&uris);
        }
        dbus_message_iter_next(&arguments);
        const char* startupId = nullptr;
        dbus_message_iter_get_basic(&arguments, &startupId);
        call.startupId = TextOf(startupId);
    }
    {
        // Noted before the answer goes out, so a caller that has its answer finds its call.
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    arrived_.notify_all();

    DBusMessage* reply = nullptr;
    switch (answer_) {
        case Answer::Done:
            reply = dbus_message_new_method_return(message);
            break;
        case Answer::Failure:
            reply = dbus_message_new_error(message, DBUS_ERROR_FAILED, "the test says no");
            break;
        case Answer::Silence:
            return;
    }
    if (reply == nullptr) return;
    dbus_connection_send(connection_, reply, nullptr);
    dbus_connection_flush(connection_);
    dbus_message_unref(reply);
}

}  // namespace testing_support

#endif
