#include "ui/win32/WindowMessageTarget.h"

namespace ui::win32 {

UINT WindowMessageTarget::WakeUpMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"Tarnwick.WindowMessageTarget.Posted");
    return message;
}

void WindowMessageTarget::PostMessage(unsigned message, std::uintptr_t wParam,
                                      std::intptr_t lParam) {
    const UINT wakeUp = WakeUpMessage();
    const std::lock_guard lock(mutex_);
    if (window_ == nullptr) return;
    waiting_.push_back({message, wParam, lParam});
    // Under the lock: the window cannot go between the check and the post.
    if (!::PostMessageW(window_, wakeUp, 0, 0)) waiting_.pop_back();
}

void WindowMessageTarget::Attach(HWND window) {
    const std::lock_guard lock(mutex_);
    window_ = window;
}

void WindowMessageTarget::Detach() {
    const std::lock_guard lock(mutex_);
    window_ = nullptr;
    waiting_.clear();
}

std::optional<WindowMessageTarget::Posted> WindowMessageTarget::Take() {
    const std::lock_guard lock(mutex_);
    if (waiting_.empty()) return std::nullopt;
    Posted posted = waiting_.front();
    waiting_.pop_front();
    return posted;
}

}  // namespace ui::win32
