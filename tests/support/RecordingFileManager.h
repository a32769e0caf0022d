#pragma once

#ifndef _WIN32

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct DBusConnection;
struct DBusMessage;

namespace testing_support {

// A desktop file manager on a session bus that only takes notes: it owns the name
// org.freedesktop.FileManager1 and records every method call that reaches it, answering the
// way the test asks. Linux only.
class RecordingFileManager {
public:
    enum class Answer {
        Done,     // an empty method return, as a file manager that showed the items
        Failure,  // an error reply
        Silence,  // no answer at all, as a file manager that hangs
    };

    struct Call {
        std::string path;
        std::string interface;
        std::string member;
        std::string signature;
        // The arguments of a call with the signature "ass".
        std::vector<std::string> uris;
        std::string startupId;
    };

    // Connects to the bus at `busAddress` and owns the name before it returns; throws
    // std::runtime_error otherwise.
    explicit RecordingFileManager(const std::string& busAddress, Answer answer = Answer::Done);
    ~RecordingFileManager();
    RecordingFileManager(const RecordingFileManager&) = delete;
    RecordingFileManager& operator=(const RecordingFileManager&) = delete;

    // The calls so far, once at least `count` arrived or `timeout` passed.
    std::vector<Call> AwaitCalls(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    void Serve();
    void Take(DBusMessage* message);

    DBusConnection* connection_ = nullptr;
    Answer answer_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<Call> calls_;
    std::thread thread_;
};

}  // namespace testing_support

#endif
