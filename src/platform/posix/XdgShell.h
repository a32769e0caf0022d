#pragma once

#include <chrono>

#include "platform/Shell.h"
#include "platform/posix/FileManagerShowItems.h"

namespace platform::posix {

// The desktop's opener: `xdg-open FILE`, found on PATH and started directly, so the file name
// reaches it as one argument whatever characters it holds. xdg-open knows one action, opening,
// and passes no arguments on: any other verb or an empty file is refused, and so are
// parameters, except for the one program call the wizard makes to show a file in its folder,
// `explorer.exe /select,"PATH"` (ExplorerSelect.h). That one goes to the file manager on the
// session bus, which shows the file selected; where none answers within `fileManagerTimeout`
// the file's folder is opened instead. The opener is not waited for; its exit status is
// collected in the background so that it leaves no zombie behind.
class XdgShell : public Shell {
public:
    explicit XdgShell(std::chrono::milliseconds fileManagerTimeout = kFileManagerTimeout)
        : fileManagerTimeout_(fileManagerTimeout) {}

    bool Execute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                 const std::wstring& directory) const override;

private:
    std::chrono::milliseconds fileManagerTimeout_;
};

}  // namespace platform::posix
