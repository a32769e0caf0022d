#pragma once

#include <optional>
#include <string>

namespace platform::posix {

// The item of the one program call the Linux shell carries out: Windows' file manager asked to
// show an item selected in its folder, `explorer.exe` (by its name alone or after a folder, as
// C:\Windows\explorer.exe) with `/select,"PATH"` (or `/select,PATH`), program name and switch
// in any case; an unquoted path holds no quotes. Nothing for any other program or parameters, or
// for an empty path.
std::optional<std::wstring> ExplorerSelection(const std::wstring& file,
                                              const std::wstring& parameters);

}  // namespace platform::posix
