#pragma once

#include <string>

#include "ui/win32/Win32Headers.h"

namespace ui::win32 {

// Writes what `window` shows, frame and children included, to a PNG file at `path`; false with
// the reason in `error` when the window is not shown, the picture is blank or the file cannot be
// written.
bool CaptureWindowToPng(HWND window, const std::wstring& path, std::string& error);

}  // namespace ui::win32
