#pragma once

#include <string>

namespace platform {

// A line for the developer who watches the program (OutputDebugStringW): a debugger on Windows,
// the system log at debug level on Linux. Never shown to the user.
void WriteDebugOutput(const std::wstring& text);

}  // namespace platform
