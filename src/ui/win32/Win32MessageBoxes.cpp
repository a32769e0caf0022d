#include "ui/win32/Win32MessageBoxes.h"

#include "ui/Messages.h"

namespace ui::win32 {

static_assert(kMbOkCancel == MB_OKCANCEL && kMbIconQuestion == MB_ICONQUESTION &&
              kMbIconWarning == MB_ICONWARNING && kMbIconInformation == MB_ICONINFORMATION);

int Win32MessageBoxes::Show(const std::wstring& text, const std::wstring& title, unsigned flags) {
    HWND owner = ::GetActiveWindow();
    if (owner == nullptr && fallbackOwner_) owner = fallbackOwner_();
    return ::MessageBoxW(owner, text.c_str(), title.c_str(), flags);
}

}  // namespace ui::win32
