#pragma once

#include <memory>
#include <type_traits>

#include "ui/win32/Win32Headers.h"

namespace ui::win32 {

// Owners of the system's handles, each released the way its kind must be.

struct GdiObjectDeleter {
    void operator()(void* object) const {
        if (object != nullptr) ::DeleteObject(static_cast<HGDIOBJ>(object));
    }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

struct IconDeleter {
    void operator()(HICON icon) const {
        if (icon != nullptr) ::DestroyIcon(icon);
    }
};
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

struct MemoryDcDeleter {
    void operator()(HDC dc) const {
        if (dc != nullptr) ::DeleteDC(dc);
    }
};
using UniqueMemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;

struct ModuleDeleter {
    void operator()(HMODULE module) const {
        if (module != nullptr) ::FreeLibrary(module);
    }
};
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleDeleter>;

template <class Interface>
struct ComReleaser {
    void operator()(Interface* object) const {
        if (object != nullptr) object->Release();
    }
};
using UniqueStream = std::unique_ptr<IStream, ComReleaser<IStream>>;

// A window's device context, given back with ReleaseDC to the same window: of its client area
// (GetDC; null: the screen), or of the whole window, frame included (GetWindowDC).
class WindowDc {
public:
    enum class Area { Client, WholeWindow };

    explicit WindowDc(HWND window, Area area = Area::Client)
        : window_(window), dc_(area == Area::Client ? ::GetDC(window) : ::GetWindowDC(window)) {}
    ~WindowDc() {
        if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// An object selected into a device context for a scope; the one it replaced goes back after.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object)
        : dc_(dc), previous_(object != nullptr ? ::SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (previous_ != nullptr && previous_ != HGDI_ERROR) ::SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace ui::win32
