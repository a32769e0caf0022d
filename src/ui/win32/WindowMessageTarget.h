#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "ui/MessageTarget.h"
#include "ui/win32/Win32Headers.h"

namespace ui::win32 {

// What other threads post to a dialog. Each message waits in this queue, and a wake-up of its
// own registered number goes to the window's message queue, one per message, so the window
// takes them in posting order. The program's numbers never reach the window as they are: the
// dialog manager sends itself WM_USER + 0 and + 1 (DM_GETDEFID, DM_SETDEFID), which the
// wizard's own messages share, and those must still work for Enter to press the default
// button. Once the window is gone, posts are dropped.
class WindowMessageTarget : public MessageTarget {
public:
    struct Posted {
        unsigned message = 0;
        std::uintptr_t wParam = 0;
        std::intptr_t lParam = 0;
    };

    // The registered message that tells a window one of its posts waits here.
    static UINT WakeUpMessage();

    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // The window's thread: from creation on, posts go to `window`.
    void Attach(HWND window);
    // The window's thread, before the window goes: what waits and what comes after is dropped.
    void Detach();
    // The window's thread, on a wake-up: the oldest post, if any is left.
    std::optional<Posted> Take();

private:
    std::mutex mutex_;
    HWND window_ = nullptr;
    std::deque<Posted> waiting_;
};

}  // namespace ui::win32
