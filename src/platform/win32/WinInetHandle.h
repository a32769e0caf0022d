#pragma once

#include <memory>

#include "platform/win32/Win32Api.h"

// WinINet is loaded on first use. Its header declares the functions as DLL imports, and the
// 32-bit linker leaves the import pointer of a delay-loaded function called that way empty: here
// they are declared as plain functions, called through the import library's stubs.
#pragma push_macro("DECLSPEC_IMPORT")
#undef DECLSPEC_IMPORT
#define DECLSPEC_IMPORT
#include <wininet.h>
#pragma pop_macro("DECLSPEC_IMPORT")

namespace platform::win32 {

// Closes a WinINet internet or URL handle when it goes out of scope.
struct WinInetHandleCloser {
    void operator()(HINTERNET handle) const { ::InternetCloseHandle(handle); }
};
using WinInetHandle = std::unique_ptr<void, WinInetHandleCloser>;

}  // namespace platform::win32
