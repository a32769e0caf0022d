#pragma once

#include <functional>

#include "ui/MessageBoxes.h"
#include "ui/win32/Win32Headers.h"

namespace ui::win32 {

// The system's message box, owned by the active window of this thread, or else by the
// innermost window whose modal loop runs: the box stays above the wizard and blocks it.
class Win32MessageBoxes : public MessageBoxes {
public:
    explicit Win32MessageBoxes(std::function<HWND()> fallbackOwner)
        : fallbackOwner_(std::move(fallbackOwner)) {}

    int Show(const std::wstring& text, const std::wstring& title, unsigned flags) override;

private:
    std::function<HWND()> fallbackOwner_;
};

}  // namespace ui::win32
