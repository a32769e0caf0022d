/*
 * Release bumps a shared generation counter and wakes waiters; Wait returns once the counter
 * differs from the value read on entry, or at the limit.
 */
#include "AnswerGate.h"

namespace devserver {

void AnswerGate::Wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    const std::uint64_t entered = generation_;
    released_.wait_for(lock, limit, [&] { return generation_ != entered; });
}

void AnswerGate::Release() {
    {
        const std::lock_guard lock(mutex_);
        ++generation_;
    }
    released_.notify_all();
}

}  // namespace devserver
