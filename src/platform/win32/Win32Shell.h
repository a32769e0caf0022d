#pragma once

#include "platform/Shell.h"

namespace platform::win32 {

// ShellExecuteW, on a thread with COM ready for the shell extensions it may start.
class Win32Shell : public Shell {
public:
    bool Execute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                 const std::wstring& directory) const override;
};

}  // namespace platform::win32
