#include "ui/win32/WindowCapture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/win32/GdiplusImage.h"
#include "ui/win32/Win32Handles.h"

namespace ui::win32 {
namespace {

// True when every pixel of `bitmap` is the same: nothing was drawn, or nothing could be read.
bool IsBlank(HDC dc, HBITMAP bitmap, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    if (::GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info,
                    DIB_RGB_COLORS) != height) {
        return true;
    }
    const std::uint32_t first = pixels.front() & 0xFFFFFF;
    return std::all_of(pixels.begin(), pixels.end(),
                       [first](std::uint32_t p) { return (p & 0xFFFFFF) == first; });
}

BOOL CALLBACK CollectOpenComboList(HWND candidate, LPARAM found) {
    wchar_t className[16] = {};
    if (::IsWindowVisible(candidate) && ::GetClassNameW(candidate, className, 16) != 0 &&
        ::lstrcmpiW(className, L"ComboLBox") == 0) {
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(candidate);
    }
    return TRUE;
}

// The open lists of this thread's combo boxes: windows of their own above the dialog.
std::vector<HWND> OpenComboLists() {
    std::vector<HWND> lists;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectOpenComboList,
                        reinterpret_cast<LPARAM>(&lists));
    return lists;
}

}  // namespace

bool CaptureWindowToPng(HWND window, const std::wstring& path, std::string& error) {
    if (window == nullptr || !::IsWindowVisible(window)) {
        error = "the window is not shown";
        return false;
    }
    // Everything painted now, frame and children, before the pixels are read.
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ::UpdateWindow(window);
    ::GdiFlush();
    RECT bounds{};
    ::GetWindowRect(window, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0) {
        error = "the window has no area";
        return false;
    }
    // From the window's own device context: what it shows, frame and children included, and
    // no window above it. Under Wine the screen's device context lags behind what was just
    // painted (a capture caught buttons half drawn), and PrintWindow draws nothing.
    const WindowDc windowDc(window, WindowDc::Area::WholeWindow);
    if (windowDc.get() == nullptr) {
        error = "the window has no device context";
        return false;
    }
    const UniqueMemoryDc memory(::CreateCompatibleDC(windowDc.get()));
    const UniqueBitmap bitmap(::CreateCompatibleBitmap(windowDc.get(), width, height));
    if (!memory || !bitmap) {
        error = "no memory for the capture";
        return false;
    }
    {
        const SelectedObject selected(memory.get(), bitmap.get());
        if (!::BitBlt(memory.get(), 0, 0, width, height, windowDc.get(), 0, 0, SRCCOPY)) {
            error = "the window's pixels could not be read";
            return false;
        }
        // An open combo box list lies over the window: drawn where the user sees it.
        for (const HWND list : OpenComboLists()) {
            RECT area{};
            ::GetWindowRect(list, &area);
            const WindowDc listDc(list, WindowDc::Area::WholeWindow);
            if (listDc.get() == nullptr) continue;
            ::BitBlt(memory.get(), area.left - bounds.left, area.top - bounds.top,
                     area.right - area.left, area.bottom - area.top, listDc.get(), 0, 0, SRCCOPY);
        }
    }
    if (IsBlank(memory.get(), bitmap.get(), width, height)) {
        error = "the capture is one colour: the window was not drawn";
        return false;
    }
    return SaveBitmapAsPng(bitmap.get(), path, error);
}

}  // namespace ui::win32
