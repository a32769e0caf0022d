#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace devserver {

// Holds back scripted answers until a test lets them go, so a test can put two exchanges in
// the order it needs without betting on a delay outlasting the machine's load.
class AnswerGate {
public:
    // Waits until the next Release, or until `limit` has passed, so a test that never releases
    // cannot keep the server from stopping for long.
    void Wait(std::chrono::milliseconds limit);
    // Lets every answer held so far go.
    void Release();

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::uint64_t generation_ = 0;
};

}  // namespace devserver
