#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "ui/MessageTarget.h"

namespace ui::headless {

class HeadlessDialog;

// The posted messages of the thread that owns the headless windows, in posting order, and work
// other threads hand to that thread. Any thread may put; only the owning thread takes.
class MessageQueue {
public:
    // What a window's Target() posts through; it forgets the window when the window goes.
    class Target : public MessageTarget, public std::enable_shared_from_this<Target> {
    public:
        Target(std::shared_ptr<MessageQueue> queue, HeadlessDialog* dialog);
        void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
        // The window, or null once it is gone.
        HeadlessDialog* Dialog() const;
        void Forget();

    private:
        std::shared_ptr<MessageQueue> queue_;
        mutable std::mutex lock_;
        HeadlessDialog* dialog_;
    };

    struct Entry {
        std::shared_ptr<Target> target;  // null for work
        unsigned message = 0;
        std::uintptr_t wParam = 0;
        std::intptr_t lParam = 0;
        std::function<void()> work;
    };

    void Put(Entry entry);
    // The oldest entry, waiting until `deadline` for one; nothing when the deadline passed.
    std::optional<Entry> Take(std::optional<std::chrono::steady_clock::time_point> deadline);
    // The oldest entry if one is there.
    std::optional<Entry> TryTake();

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<Entry> entries_;
};

}  // namespace ui::headless
