#pragma once

#include "platform/Shell.h"

namespace platform::posix {

// The desktop's opener: `xdg-open FILE`, found on PATH and started directly, so the file name
// reaches it as one argument whatever characters it holds. xdg-open knows one action, opening,
// and passes no arguments on: any other verb, parameters or an empty file are refused. The
// opener is not waited for; its exit status is collected in the background so that it leaves
// no zombie behind.
class XdgShell : public Shell {
public:
    bool Execute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                 const std::wstring& directory) const override;
};

}  // namespace platform::posix
