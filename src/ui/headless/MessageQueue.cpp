/*
 * Implements the queue as one mutex over a deque. Put appends and wakes one waiting taker, Take
 * blocks until an entry arrives or the deadline passes, and TryTake returns at once. Each Target
 * guards its window pointer with a mutex of its own, so Forget can clear it while other threads
 * post.
 */
#include "ui/headless/MessageQueue.h"

namespace ui::headless {

MessageQueue::Target::Target(std::shared_ptr<MessageQueue> queue, HeadlessDialog* dialog)
    : queue_(std::move(queue)), dialog_(dialog) {}

void MessageQueue::Target::PostMessage(unsigned message, std::uintptr_t wParam,
                                       std::intptr_t lParam) {
    // Once the window is forgotten, a post is dropped instead of being queued.
    if (Dialog() == nullptr) return;
    Entry entry;
    // Requires the target to be owned by a shared_ptr; the entry's copy keeps the target alive
    // while it is queued.
    entry.target = shared_from_this();
    entry.message = message;
    entry.wParam = wParam;
    entry.lParam = lParam;
    queue_->Put(std::move(entry));
}

HeadlessDialog* MessageQueue::Target::Dialog() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return dialog_;
}

void MessageQueue::Target::Forget() {
    const std::lock_guard<std::mutex> guard(lock_);
    dialog_ = nullptr;
}

void MessageQueue::Put(Entry entry) {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        entries_.push_back(std::move(entry));
    }
    // Notified after the lock is released, so the woken taker does not block on the lock again.
    arrived_.notify_one();
}

std::optional<MessageQueue::Entry> MessageQueue::Take(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock<std::mutex> guard(lock_);
    const auto ready = [this] { return !entries_.empty(); };
    if (deadline) {
        if (!arrived_.wait_until(guard, *deadline, ready)) return std::nullopt;
    } else {
        arrived_.wait(guard, ready);
    }
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    return entry;
}

std::optional<MessageQueue::Entry> MessageQueue::TryTake() {
    const std::lock_guard<std::mutex> guard(lock_);
    if (entries_.empty()) return std::nullopt;
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    return entry;
}

}  // namespace ui::headless
