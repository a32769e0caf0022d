#include "platform/DebugOutput.h"

#include "platform/win32/Win32Api.h"

namespace platform {

void WriteDebugOutput(const std::wstring& text) {
    ::OutputDebugStringW(text.c_str());
}

}  // namespace platform
